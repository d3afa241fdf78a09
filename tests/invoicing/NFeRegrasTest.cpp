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
// Shorthand for the expected amounts, as in M(7.90).
Money M(double v) { return Money::fromDouble(v); }
}  // namespace

TEST(NFeCodeLookupsTest, CodigosDasLinhas)
{
    // The code is trimmed before lookup (" 60 " gives cst60). Unknown ICMS codes and the empty
    // code give cstVazio, while an unknown IPI code ("77") falls back to ipi00.
    EXPECT_EQ(AchaCSTICMS(QStringLiteral("00")), cst00);
    EXPECT_EQ(AchaCSTICMS(QStringLiteral(" 60 ")), cst60);
    for (const char* invalido : {"45", "80", "", "101"}) EXPECT_EQ(AchaCSTICMS(QString::fromLatin1(invalido)), cstVazio);
    EXPECT_EQ(AchaCSOSN(QStringLiteral("900")), csosn900);
    EXPECT_EQ(AchaCSOSN(QStringLiteral("00")), csosnVazio);
    EXPECT_EQ(AchaCSTIPI(QStringLiteral("99")), ipi99);
    EXPECT_EQ(AchaCSTIPI(QStringLiteral("77")), ipi00);
    EXPECT_EQ(AchaCSTPIS(QStringLiteral("05"), QStringLiteral("O"), QStringLiteral("5102")), pis01);
    // PIS and COFINS also depend on the product type and the CFOP: the same "07" with CFOP 5917
    // gives pis07 for type "O" but pis08 for type "L".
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
        // The check does not stop the test, so the returned text is still read back as a note.
        EXPECT_FALSE(arquivo.startsWith(QLatin1String("Erro"))) << arquivo.toStdString();
        return lerNota(arquivo);
    }
    core::AxPgtoRow pagamento(const QString& tipo, double valor, int dias = 0, const QString& ndocto = {})
    {
        core::AxPgtoRow r;
        r.TIPO = tipo;
        r.VALOR = M(valor);
        // dias counts from today; a negative value gives a past date, as used by the trade-bill
        // case.
        r.DATA = ctx().clock().pegaData().addDays(dias);
        r.NDOCTO = ndocto;
        return r;
    }
};

TEST_P(NFeRegrasTest, ItensPrecoDeListaTributosAproximadosEIsbn10)
{
    // With no WHERE clause, every company row gets list-price valuation and prvdicms 0.
    conn().execute(QStringLiteral("UPDATE empresa SET vlnf = 'L', prvdicms = 0"));
    PedidoTeste p = venda(QStringLiteral("000100"));
    p.linha(QStringLiteral("000011"), 1, 10.99, 10.99, QStringLiteral("41"), QStringLiteral("5102"));
    // VALOR is overwritten after linha, and criar's totalizar picks up the new value.
    p.linha(QStringLiteral("000012"), 1, 10, 10, QStringLiteral("41"), QStringLiteral("5102")).VALOR = M(9.996);
    p.linha(QStringLiteral("000013"), 1, 10, 9.99, QStringLiteral("41"), QStringLiteral("5102")).ISBN =
        QStringLiteral("8535902775");
    // The 13.45 % below matches the fixture's product-type rates: ibpt 4.5 plus ibpt_fed 8.95 plus
    // ibpt_mun 0.
    const TNFe n = gerar(p);
    ASSERT_EQ(n.Det.Count(), 3);
    // 10.99 at 13.45 % approximate taxes: 1.478155, cut to 1.47.
    EXPECT_EQ(n.Det[0].Imposto.vTotTrib, M(1.47));
    EXPECT_EQ(n.Det[1].Prod.vDesc, Money());   // 0.004 below the list price: no discount
    // A price of 9.99 on a list of 10.00 leaves a discount of exactly 0.01.
    EXPECT_EQ(n.Det[2].Prod.vDesc, M(0.01));
    // The ISBN-10 becomes its EAN-13 in the barcode and, with NFCOD "ISBN", in the code.
    EXPECT_EQ(n.Det[2].Prod.cEAN, QStringLiteral("9788535902778"));
    EXPECT_EQ(n.Det[2].Prod.cProd, QStringLiteral("9788535902778"));
    // The total is the sum of the items' already-cut values, not the rate applied to the sum of
    // the prices.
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
        // 50.00 tendered less 42.10 gives 7.90 of change; vPag keeps the 50.00 that was tendered.
        EXPECT_EQ(n.pag.vTroco, M(7.90));
    }
    {   // A web-shop order never carries change.
        PedidoTeste p = venda(QStringLiteral("000100"));
        // A non-zero NSite marks a web-shop order: vPag is cut to the note's 42.10 and the
        // presence becomes internet.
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
        // 30 + 30 = 60 falls short of the 2 × 50 = 100 of the note, so the service writes a single
        // cash line of 100.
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
        // The rows are a zero-value single-payment marker dated five days ago, then 50.00 each at
        // +60, +30 and +90 days. Sorted, they become 001 at +30, 002 at +60 and 003 at +90, with a
        // net of 3 × 50 = 150.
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
        // The marker's date is changed in p.pagamentos itself, through the pointers of the
        // in-memory view.
        EXPECT_EQ(p.pagamentos.first().DATA, ctx().clock().pegaData());
        // The flag is set back so it cannot leak into the blocks that follow.
        conn().execute(QStringLiteral("UPDATE empresa SET nfe_br_dp = 0"));
    }
    {
        PedidoTeste p = venda(QStringLiteral("000100"));
        p.args.FPG = QStringLiteral("OU");
        p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("41"), QStringLiteral("5102"));
        // 20 + 30 covers the 50.00 of the note, so both rows are kept. The down payment is written
        // with a decimal comma.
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
        // Operation "9" with CFOP 5152 gives a single zero-value payment row. The tracking code
        // and the order's note follow in that order, each ending with ";".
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

// Emission forms of the company's contingency settings, the delivery place, the accountant's download
// and a web-shop sale through an intermediary; every note still validates.
TEST_P(NFeRegrasTest, ContingenciaEntregaContadorEIntermediador)
{
    struct Caso {
        const char* nome;
        int contingencia, contNfce;
        QString tpnf;
        TfscTipoEmissao esperado;
        QString justificativa;
    };
    // contingencia 1 and 2 select SVC and FS-DA for an NF-e, and cont_nfce 1 selects off-line for
    // an NFC-e, which uses the anonymous consumer. The contingency time is present exactly when a
    // justification is.
    const Caso casos[] = {
        {"NF-e normal", 0, 0, QStringLiteral("NE"), teNormal, QString()},
        {"NF-e em SVC de SP", 1, 0, QStringLiteral("NE"), teSVCAN,
         QStringLiteral("INTERNET INSTAVEL OU SITE DA RECEITA EM CONTIGENCIA")},
        {"NF-e em FS-DA", 2, 0, QStringLiteral("NE"), teFSDA,
         QStringLiteral("INTERNET INSTAVEL OU SITE DA RECEITA EM CONTIGENCIA")},
        {"NFC-e off-line", 0, 1, QStringLiteral("NC"), teOffLine, QStringLiteral("ERRO ACESSO WEBSERVICE")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The update has no WHERE clause; it is reset after the loop, so the rest of the test
        // emits in normal form.
        conn().execute(QStringLiteral("UPDATE empresa SET contingencia = :c, cont_nfce = :n"),
                       {{QStringLiteral(":c"), c.contingencia}, {QStringLiteral(":n"), c.contNfce}});
        PedidoTeste p = venda(c.tpnf == QLatin1String("NC") ? QStringLiteral("000001") : QStringLiteral("000100"));
        p.args.TPNF = c.tpnf;
        p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("41"), QStringLiteral("5102"));
        const QString arquivo = criar(p);
        ASSERT_FALSE(arquivo.startsWith(QLatin1String("Erro"))) << arquivo.toStdString();
        EXPECT_EQ(assinarEValidar(arquivo), "");
        const TNFe n = lerNota(arquivo);
        EXPECT_EQ(n.Ide.tpEmis, c.esperado);
        EXPECT_EQ(n.Ide.xJust, c.justificativa);
        EXPECT_EQ(n.Ide.dhCont.isValid(), !c.justificativa.isEmpty());
    }
    conn().execute(QStringLiteral("UPDATE empresa SET contingencia = 0, cont_nfce = 0"));

    // The accountant is flagged for download, so its CNPJ is expected in autXML. The delivery row
    // is for customer '000100'. Method "CL" gets an intermediary CNPJ and becomes the sale's
    // method below.
    conn().execute(QStringLiteral("INSERT INTO contador (codigo, nome, cgc, autxml) VALUES ('1', 'Contábil', "
                                  "'23000000000197', 1)"));
    conn().execute(QStringLiteral("INSERT INTO entrega (tipo, codigo, contatoe, ende, nume, bairroe, cide, ufe, codmune, "
                                  "cepe) VALUES ('C', '000100', 'Portaria', 'Rua B', '20', 'Centro', 'Campinas', 'SP', "
                                  "3509502, '13010-000')"));
    conn().execute(QStringLiteral("UPDATE fpg SET tpag = '18', cnpj_intermediadora = '11444777000161' WHERE codigo = 'CL'"));
    PedidoTeste p = venda(QStringLiteral("000100"));
    p.args.vEntrega = conn().scalar(QStringLiteral("SELECT MAX(nreg) FROM entrega")).toInt();
    p.args.NSite = 345;
    p.args.FPG = QStringLiteral("CL");
    p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("41"), QStringLiteral("5102"));
    const QString arquivo = criar(p);
    ASSERT_FALSE(arquivo.startsWith(QLatin1String("Erro"))) << arquivo.toStdString();
    EXPECT_EQ(assinarEValidar(arquivo), "");
    const TNFe n = lerNota(arquivo);
    ASSERT_EQ(n.autXML.Count(), 1);
    EXPECT_EQ(n.autXML[0].CNPJCPF, QStringLiteral("23000000000197"));
    EXPECT_EQ(n.Entrega.xLgr, QStringLiteral("Rua B"));
    // The postcode text "13010-000" is read back as the number 13010000, without the dash.
    EXPECT_EQ(n.Entrega.CEP, 13010000);
    // NSite 345 makes the sale an internet one, and the intermediary CNPJ of method "CL" sets
    // indIntermed and infIntermed.
    EXPECT_EQ(n.Ide.indPres, pcInternet);
    EXPECT_EQ(n.Ide.indIntermed, iiOperacaoComIntermediador);
    EXPECT_EQ(n.infIntermed.CNPJ, QStringLiteral("11444777000161"));
}

TEST_P(NFeRegrasTest, PastaDasNotasVaziaPassaAPastaDeDadosEFicaNaEmpresa)
{
    // With dirnfe empty, ConfiguraNFe falls back to Dirdados + "NFE" and writes that path back to
    // the company. It uses a subfolder named after the year and month of the date it is given
    // (202502 here) and creates it.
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
