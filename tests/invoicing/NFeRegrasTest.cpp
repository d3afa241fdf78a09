// The rules of the invoicing service at their edges: code lookups, the list-price discount, the tax
// burden cut to the cent, payments with change, several methods and trade bills, the additional
// information and the note folder of the company.

#include "InvoicingFixture.h"

#include "invoicing/NFeCodeLookups.h"

#include <QDir>

namespace zc::test {

using namespace zc::fiscal::xml;
using namespace zc::invoicing;

namespace {
Money M(double v) { return Money::fromDouble(v); }
}  // namespace

TEST(NFeCodeLookupsTest, CodigosDasLinhas)
{
    EXPECT_EQ(AchaCSTICMS(QStringLiteral("00")), cst00);
    EXPECT_EQ(AchaCSTICMS(QStringLiteral(" 60 ")), cst60);
    for (const char* invalido : {"45", "80", "", "101"}) EXPECT_EQ(AchaCSTICMS(QString::fromLatin1(invalido)), cstVazio);
    EXPECT_EQ(AchaCSOSN(QStringLiteral("900")), csosn900);
    EXPECT_EQ(AchaCSOSN(QStringLiteral("00")), csosnVazio);
    EXPECT_EQ(AchaCSTIPI(QStringLiteral("99")), ipi99);
    EXPECT_EQ(AchaCSTIPI(QStringLiteral("77")), ipi00);
    EXPECT_EQ(AchaCSTPIS(QStringLiteral("05"), QStringLiteral("O"), QStringLiteral("5102")), pis01);
    EXPECT_EQ(AchaCSTPIS(QStringLiteral("07"), QStringLiteral("O"), QStringLiteral("5917")), pis07);
    EXPECT_EQ(AchaCSTPIS(QStringLiteral("07"), QStringLiteral("L"), QStringLiteral("5917")), pis08);
    EXPECT_EQ(AchaCSTCOFINS(QStringLiteral("07"), QStringLiteral("L"), QStringLiteral("6910")), cof49);
    EXPECT_EQ(AchaCSTCOFINS(QStringLiteral("06"), QStringLiteral("L"), QStringLiteral("5102")), cof06);
    EXPECT_EQ(AchaOrig(QStringLiteral("1")), oeEstrangeiraImportacaoDireta);
    EXPECT_EQ(AchaOrig(QStringLiteral("2")), oeEstrangeiraAdquiridaBrasil);
    EXPECT_EQ(AchaOrig(QStringLiteral("3")), oeNacional);
}

class NFeRegrasTest : public InvoicingTest {
protected:
    TNFe gerar(PedidoTeste& p)
    {
        const QString arquivo = criar(p);
        EXPECT_FALSE(arquivo.startsWith(QLatin1String("Erro"))) << arquivo.toStdString();
        return lerNota(arquivo);
    }
    core::AxPgtoRow pagamento(const QString& tipo, double valor, int dias = 0, const QString& ndocto = {})
    {
        core::AxPgtoRow r;
        r.TIPO = tipo;
        r.VALOR = M(valor);
        r.DATA = ctx().clock().pegaData().addDays(dias);
        r.NDOCTO = ndocto;
        return r;
    }
};

TEST_P(NFeRegrasTest, ItensPrecoDeListaTributosAproximadosEIsbn10)
{
    conn().execute(QStringLiteral("UPDATE empresa SET vlnf = 'L', prvdicms = 0"));
    PedidoTeste p = venda(QStringLiteral("000100"));
    p.linha(QStringLiteral("000011"), 1, 10.99, 10.99, QStringLiteral("41"), QStringLiteral("5102"));
    p.linha(QStringLiteral("000012"), 1, 10, 10, QStringLiteral("41"), QStringLiteral("5102")).VALOR = M(9.996);
    p.linha(QStringLiteral("000013"), 1, 10, 9.99, QStringLiteral("41"), QStringLiteral("5102")).ISBN =
        QStringLiteral("8535902775");
    const TNFe n = gerar(p);
    ASSERT_EQ(n.Det.Count(), 3);
    // 10.99 at 13.45 % approximate taxes: 1.478155, cut to 1.47.
    EXPECT_EQ(n.Det[0].Imposto.vTotTrib, M(1.47));
    EXPECT_EQ(n.Det[1].Prod.vDesc, Money());   // 0.004 below the list price: no discount
    EXPECT_EQ(n.Det[2].Prod.vDesc, M(0.01));
    // The ISBN-10 becomes its EAN-13 in the barcode and, with NFCOD "ISBN", in the code.
    EXPECT_EQ(n.Det[2].Prod.cEAN, QStringLiteral("9788535902778"));
    EXPECT_EQ(n.Det[2].Prod.cProd, QStringLiteral("9788535902778"));
    EXPECT_EQ(n.Total.ICMSTot.vTotTrib, n.Det[0].Imposto.vTotTrib + n.Det[1].Imposto.vTotTrib + n.Det[2].Imposto.vTotTrib);
}

TEST_P(NFeRegrasTest, PagamentosTrocoVariasFormasEDuplicatas)
{
    {   // Cash 50.00 on 42.10: the change is stated.
        PedidoTeste p = venda(QStringLiteral("000100"));
        p.linha(QStringLiteral("000011"), 1, 42.10, 42.10, QStringLiteral("41"), QStringLiteral("5102"));
        p.pagamentos << pagamento(QStringLiteral("R$"), 50);
        const TNFe n = gerar(p);
        ASSERT_EQ(n.pag.Count(), 1);
        EXPECT_EQ(n.pag[0].vPag, M(50));
        EXPECT_EQ(n.pag.vTroco, M(7.90));
    }
    {   // A web-shop order never carries change.
        PedidoTeste p = venda(QStringLiteral("000100"));
        p.args.NSite = 12;
        p.linha(QStringLiteral("000011"), 1, 42.10, 42.10, QStringLiteral("41"), QStringLiteral("5102"));
        p.pagamentos << pagamento(QStringLiteral("R$"), 50);
        const TNFe n = gerar(p);
        EXPECT_EQ(n.pag[0].vPag, M(42.10));
        EXPECT_EQ(n.pag.vTroco, Money());
        EXPECT_EQ(n.Ide.indPres, pcInternet);
    }
    {   // Several methods that do not add up to the note: one cash line of the total.
        PedidoTeste p = venda(QStringLiteral("000100"));
        p.args.FPG = QStringLiteral("OU");
        p.linha(QStringLiteral("000011"), 2, 50, 50, QStringLiteral("41"), QStringLiteral("5102"));
        p.pagamentos << pagamento(QStringLiteral("R$"), 30) << pagamento(QStringLiteral("CC"), 30);
        const TNFe n = gerar(p);
        ASSERT_EQ(n.pag.Count(), 1);
        EXPECT_EQ(n.pag[0].tPag, fpDinheiro);
        EXPECT_EQ(n.pag[0].vPag, M(100));
    }
    {   // Trade bills: the single-payment row is left out, the others numbered in date order; a
        // past due date moves to today; a down payment is code 99 and "Sinal" in the text.
        conn().execute(QStringLiteral("UPDATE empresa SET nfe_br_dp = 1"));
        PedidoTeste p = venda(QStringLiteral("000100"));
        p.args.FPG = QStringLiteral("BR");
        p.linha(QStringLiteral("000011"), 3, 50, 50, QStringLiteral("41"), QStringLiteral("5102"));
        p.pagamentos << pagamento(QStringLiteral("BR"), 0, -5, core::kParcelaUnica())
                     << pagamento(QStringLiteral("BR"), 50, 60) << pagamento(QStringLiteral("BR"), 50, 30)
                     << pagamento(QStringLiteral("BR"), 50, 90);
        const TNFe n = gerar(p);
        EXPECT_EQ(n.pag[0].tPag, fpDuplicataMercantil);
        EXPECT_EQ(n.Cobr.Fat.nFat, QStringLiteral("1001"));
        EXPECT_EQ(n.Cobr.Fat.vLiq, M(150));
        ASSERT_EQ(n.Cobr.Dup.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(n.Cobr.Dup[i].nDup, QStringLiteral("00%1").arg(i + 1));
            EXPECT_EQ(n.Cobr.Dup[i].dVenc.date(), ctx().clock().pegaData().addDays(30 * (i + 1)));
        }
        EXPECT_EQ(p.pagamentos.first().DATA, ctx().clock().pegaData());
        conn().execute(QStringLiteral("UPDATE empresa SET nfe_br_dp = 0"));
    }
    {
        PedidoTeste p = venda(QStringLiteral("000100"));
        p.args.FPG = QStringLiteral("OU");
        p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("41"), QStringLiteral("5102"));
        p.pagamentos << pagamento(QStringLiteral("SN"), 20) << pagamento(QStringLiteral("R$"), 30);
        const TNFe n = gerar(p);
        ASSERT_EQ(n.pag.Count(), 2);
        EXPECT_EQ(n.pag[0].tPag, fpOutro);
        EXPECT_TRUE(n.InfAdic.infCpl.contains(QStringLiteral("Sinal 20,00"))) << n.InfAdic.infCpl.toStdString();
    }
}

TEST_P(NFeRegrasTest, DestinoInformacoesAdicionaisETransferencia)
{
    {   // The anonymous consumer is always inside the state; an observation for the tax authority
        // replaces the complementary information.
        conn().execute(QStringLiteral("UPDATE cliforn SET estado = 'RJ' WHERE codigo = '000001'"));
        PedidoTeste p = venda(QStringLiteral("000001"));
        p.args.ObsFisco = QStringLiteral("Observação ao fisco");
        p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("41"), QStringLiteral("5102"));
        const TNFe n = gerar(p);
        EXPECT_EQ(n.Ide.idDest, doInterna);
        EXPECT_EQ(n.InfAdic.infCpl, QString());
        EXPECT_FALSE(n.InfAdic.infAdFisco.isEmpty());
    }
    {   // A transfer carries no payment; the order's texts follow the tax burden line.
        PedidoTeste p = venda(QStringLiteral("000100"));
        p.args.Op = QStringLiteral("9");
        p.args.Rastreamento = QStringLiteral("AA123456789BR");
        p.args.ObsNF = QStringLiteral("Entregar na portaria");
        p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("41"), QStringLiteral("5152"));
        const TNFe n = gerar(p);
        ASSERT_EQ(n.pag.Count(), 1);
        EXPECT_EQ(n.pag[0].tPag, fpSemPagamento);
        EXPECT_EQ(n.pag[0].vPag, Money());
        EXPECT_TRUE(n.InfAdic.infCpl.contains(QStringLiteral("Rastreamento: AA123456789BR;Entregar na portaria;")))
            << n.InfAdic.infCpl.toStdString();
    }
}

TEST_P(NFeRegrasTest, PastaDasNotasVaziaPassaAPastaDeDadosEFicaNaEmpresa)
{
    conn().execute(QStringLiteral("UPDATE empresa SET dirnfe = NULL"));
    const QDateTime data(QDate(2025, 2, 14), QTime(10, 0));
    nfe().ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("Nota"), data);
    const QString esperado = ctx().session().Dirdados + QStringLiteral("NFE");
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT dirnfe FROM empresa WHERE filial = '001'")).toString(), esperado);
    EXPECT_EQ(nfe().caminhoXML, esperado + QStringLiteral("/202502"));
    EXPECT_TRUE(QDir(nfe().caminhoXML).exists());
}

ZC_DB_TEST_SUITE(NFeRegrasTest);

}  // namespace zc::test
