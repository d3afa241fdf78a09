// Orders turned into NF-e and NFC-e by the invoicing service: the notes validate against the official
// schema once signed, their totals are the sums of their items as written, and their values are the
// order's. Every refusal gives its message and writes no file.

#include "InvoicingFixture.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "orders/StoredOrderLoader.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace zc::test {

using namespace zc::fiscal::xml;

namespace {

// Builds Money from a double.
Money M(double v) { return Money::fromDouble(v); }

// The line's taxes as the order engine leaves them for CST 00 at 18 %.
void icms18(orders::AuxPed& l)
{
    l.BASEICMS = l.VALOR;
    l.ALIQICMS = M(18);
    // Tax is VALOR × 18 / 100 to two places; a VALOR of 99.99 gives 17.9982, stored as 18.00.
    l.VICMS = l.VALOR.mulRate(M(18)).divBy(100).rounded(2);
}

// Sums the items with SomaItens and requires each total to equal its sum, so a total built from
// other numbers fails here.
void expectTotaisIguaisAosItens(const TNFe& n)
{
    const SomaItens s(n);
    const TICMSTot& t = n.Total.ICMSTot;
    EXPECT_EQ(t.vProd, s.vProd);
    EXPECT_EQ(t.vDesc, s.vDesc);
    EXPECT_EQ(t.vFrete, s.vFrete);
    EXPECT_EQ(t.vSeg, s.vSeg);
    EXPECT_EQ(t.vOutro, s.vOutro);
    EXPECT_EQ(t.vBC, s.vBC);
    EXPECT_EQ(t.vICMS, s.vICMS);
    EXPECT_EQ(t.vIPI, s.vIPI);
    EXPECT_EQ(t.vPIS, s.vPIS);
    EXPECT_EQ(t.vCOFINS, s.vCOFINS);
    EXPECT_EQ(t.vTotTrib, s.vTotTrib);
    EXPECT_EQ(t.vICMSUFDest, s.vICMSUFDest);
    // ST totals are compared only under the normal regime, and vST enters vNF only there.
    const bool normal = n.Emit.CRT == crtRegimeNormal;
    if (normal) {
        EXPECT_EQ(t.vBCST, s.vBCST);
        EXPECT_EQ(t.vST, s.vST);
    }
    // Example from the interstate case: vProd 100 + vST 15 gives vNF 115.
    EXPECT_EQ(t.vNF, s.vProd - s.vDesc + s.vFrete + s.vSeg + s.vOutro + s.vIPI + (normal ? s.vST : Money()));
}

// Payments minus change; the NFC-e case's 20 + 30 gives 50.
Money somaPagamentos(const TNFe& n)
{
    Money t;
    for (const TpagCollectionItem& p : n.pag) t += p.vPag;
    return t - n.pag.vTroco;
}

}  // namespace

class CriarXMLTest : public InvoicingTest {};

// A sale saved through the counter form's save service: the note is built inside the save, once the
// order has its number, as the issuing road does; it lands in the month folder under its key, and
// each item carries the quantities and values of the stored line.
TEST_P(CriarXMLTest, VendaGravadaPeloBalcaoViraNotaValidaComOsValoresDasLinhas)
{
    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    PedidoTeste p = venda(QStringLiteral("000100"));
    icms18(p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102")));
    icms18(p.linha(QStringLiteral("000012"), 3, 40, 33.3333, QStringLiteral("00"), QStringLiteral("5102")));
    p.totalizar();
    // Consistent with 2 × 45 = 90 plus 3 × 33.3333 = 99.9999 coming to 100.
    ASSERT_EQ(p.ctr.TOTALNF, M(190));

    p.args.Vendedor = QStringLiteral("VEND1");
    int nped = 0;
    // Returns the written file's path and sets nped to the number the save gave the order.
    const QString arquivo = gravarVenda(p, nped);
    ASSERT_FALSE(arquivo.isEmpty());

    // The note goes in a yyyyMM folder of its emission date.
    const QString mes = p.args.DtEmissao.toString(QStringLiteral("yyyyMM"));
    ASSERT_TRUE(arquivo.startsWith(pastaNFe() + QLatin1Char('/') + mes + QLatin1Char('/'))) << arquivo;
    ASSERT_TRUE(arquivo.endsWith(QLatin1String("-nfe.xml")));
    // An empty result means signing and schema validation raised nothing.
    EXPECT_EQ(assinarEValidar(arquivo), "");
    const TNFe n = lerNota(arquivo);
    // The file name is the note's ID without its first three characters, plus "-nfe.xml".
    EXPECT_EQ(QFileInfo(arquivo).fileName(), n.infNFe.ID.mid(3) + QStringLiteral("-nfe.xml"));
    EXPECT_NE(n.Ide.cNF, nped);  // the numeric code is drawn, not the order number
    expectTotaisIguaisAosItens(n);
    EXPECT_EQ(n.Total.ICMSTot.vNF, M(190));
    EXPECT_EQ(somaPagamentos(n), n.Total.ICMSTot.vNF);

    // Ordered by nreg so the rows pair with the note's items in the order they were saved.
    db::Query q(conn(), QStringLiteral("SELECT nbook, qtde, prunit, vlvenda, baseicms, vicms FROM movcli WHERE nped = :n "
                                       "ORDER BY nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    int i = 0;
    while (q.next()) {
        // Guards the index before reading an item, so an extra stored row fails instead of
        // overrunning.
        ASSERT_LT(i, n.Det.Count());
        const TDetCollectionItem& d = n.Det[i++];
        EXPECT_EQ(d.Prod.qCom, q.toInt(QStringLiteral("qtde")));
        EXPECT_EQ(d.Prod.vProd, q.money(QStringLiteral("vlvenda")));
        EXPECT_EQ(d.Imposto.ICMS.vBC, q.money(QStringLiteral("baseicms")));
        EXPECT_EQ(d.Imposto.ICMS.vICMS, q.money(QStringLiteral("vicms")));
        EXPECT_EQ(d.Prod.cProd, QStringLiteral("9788535902778"));  // NFCOD "ISBN"
    }
    // Exactly two stored lines were read.
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(n.InfAdic.infCpl.startsWith(QStringLiteral("Lei 12741/2012 vl aprox tributos: ")));
}

// The kinds of note the counter issues; each validates, adds up and carries what makes it that kind.
TEST_P(CriarXMLTest, CadaTipoDeNotaValidaESomaOsItens)
{
    // nome labels the trace; montar shapes the order (and may write rows); conferir checks what
    // makes the note that kind.
    struct Caso {
        const char* nome;
        std::function<void(db::Connection&, PedidoTeste&)> montar;
        std::function<void(const TNFe&)> conferir;
    };
    const std::vector<Caso> casos = {
        {"interestadual com ST e DIFAL",
         [](db::Connection&, PedidoTeste& p) {
             // Client 000200 makes the note interstate (idDest checked below).
             p.args.ClienteFornecedor = p.ctr.CLIFORN = QStringLiteral("000200");
             p.args.CFOP = QStringLiteral("6403");
             p.args.FPG = p.ctr.FPG = QStringLiteral("BR");
             p.args.Transportadora = QStringLiteral("T0001");
             p.args.FreteCta = QStringLiteral("1");
             p.args.Especie = QStringLiteral("CAIXA");
             p.args.QtCompl = 2;
             p.args.Peso = QStringLiteral("3,5");
             p.args.PLiq = QStringLiteral("três");
             orders::AuxPed& l = p.linha(QStringLiteral("000011"), 2, 50, 50, QStringLiteral("10"), QStringLiteral("6403"));
             l.BASEICMS = M(100);
             l.ALIQICMS = M(12);
             l.VICMS = M(12);
             // ST base 135 and ST value 15 are set as the order engine leaves them; vST 15 is the
             // total checked below.
             l.BASEICMSST = M(135);
             l.ALIQICMSST = M(20);
             l.VST = M(15);
             l.MVA = M(35);
             // Two bank slips of 57.5, due in 30 and 60 days, add up to vNF 115, so the payment
             // check in the loop holds.
             for (int i = 0; i < 2; ++i) {
                 core::AxPgtoRow r;
                 r.TIPO = QStringLiteral("BR");
                 r.DATA = QDate::currentDate().addDays(30 * (i + 1));
                 r.VALOR = M(57.5);
                 p.pagamentos << r;
             }
         },
         [](const TNFe& n) {
             EXPECT_EQ(n.Ide.idDest, doInterestadual);
             EXPECT_EQ(n.Ide.indFinal, cfConsumidorFinal);
             EXPECT_EQ(n.Total.ICMSTot.vST, M(15));
             EXPECT_EQ(n.Total.ICMSTot.vNF, M(115));
             const TICMSUFDest& u = n.Det[0].Imposto.ICMSUFDest;
             EXPECT_EQ(u.pICMSUFDest, M(20));
             EXPECT_EQ(u.pICMSInter, M(12));
             EXPECT_EQ(u.pICMSInterPart, M(100));
             // 8 is the base 100 times the 20 − 12 rate difference, with the full 100 % share to
             // the destination.
             EXPECT_EQ(u.vICMSUFDest, M(8));
             EXPECT_EQ(n.pag[0].tPag, fpBoletoBancario);
             EXPECT_EQ(n.Transp.modFrete, mfContaEmitente);
             EXPECT_EQ(n.Transp.Transporta.CNPJCPF, QStringLiteral("11444777000161"));
             ASSERT_EQ(n.Transp.Vol.Count(), 1);
             EXPECT_DOUBLE_EQ(n.Transp.Vol[0].pesoB, 3.5);
             EXPECT_DOUBLE_EQ(n.Transp.Vol[0].pesoL, 0);  // "três" is no number: left out
         }},
        {"devolução com chave referenciada",
         [](db::Connection& db, PedidoTeste& p) {
             // Prior sale 500 with note 900, whose stored xml file name holds the key that has to
             // be referenced.
             db.execute(QStringLiteral("INSERT INTO ctr (nped, op, cliforn, tipo, es, filial, nf, serie, tpnf) VALUES "
                                       "(500, '2', '000100', 'C', 'S', '001', 900, '1', 'NE')"));
             db.execute(QStringLiteral("INSERT INTO movcli (nreg, nped, nbook, qtde) VALUES (9000, 500, '000011', 5)"));
             db.execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, cliforn, xml, uf, "
                                       "dtemissao) VALUES (500, 900, '1', 'NE', '001', 'S', '000100', :x, 'SP', :d)"),
                        {{QStringLiteral(":x"), QStringLiteral("35240511222333000181550010000009001123456780-nfe.xml")},
                         {QStringLiteral(":d"), QDateTime(QDate(2024, 5, 10), QTime(10, 0))}});
             p.args.Op = QStringLiteral("4");
             p.args.NaturezaOperacao = QStringLiteral("DEVOLUÇÃO DE VENDA");
             p.args.CFOP = QStringLiteral("1202");
             for (int i = 0; i < 2; ++i) {
                 orders::AuxPed& l = p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("00"), QStringLiteral("1202"));
                 l.NREGANT = 9000;
             }
         },
         [](const TNFe& n) {
             EXPECT_EQ(n.Ide.finNFe, fnDevolucao);
             EXPECT_EQ(n.Ide.tpNF, tnEntrada);
             ASSERT_EQ(n.Ide.NFref.Count(), 1);  // two items of the same note reference its key once
             // The reference is the stored file name without its "-nfe.xml" ending.
             EXPECT_EQ(n.Ide.NFref[0].refNFe, QStringLiteral("35240511222333000181550010000009001123456780"));
             ASSERT_EQ(n.pag.Count(), 1);
             // A return note has no payment, so the loop below skips the payment sum for it.
             EXPECT_EQ(n.pag[0].tPag, fpSemPagamento);
         }},
        {"exportação",
         [](db::Connection&, PedidoTeste& p) {
             // Client 000300 leads to an exterior destination.
             p.args.ClienteFornecedor = p.ctr.CLIFORN = QStringLiteral("000300");
             p.args.CFOP = QStringLiteral("7102");
             p.args.UFEmb = QStringLiteral("SP");
             p.args.LocEmb = QStringLiteral("Porto de Santos");
             p.linha(QStringLiteral("000011"), 10, 50, 50, QStringLiteral("41"), QStringLiteral("7102"));
         },
         [](const TNFe& n) {
             EXPECT_EQ(n.Ide.idDest, doExterior);
             EXPECT_EQ(n.Dest.EnderDest.UF, QStringLiteral("EX"));
             EXPECT_EQ(n.Dest.EnderDest.cPais, 2496);
             EXPECT_EQ(n.exporta.xLocExporta, QStringLiteral("Porto de Santos"));
             const TProd& pr = n.Det[0].Prod;
             EXPECT_EQ(pr.uTrib, QStringLiteral("KG"));
             EXPECT_DOUBLE_EQ(pr.qTrib, 4.0);  // ten books of 400 g
             EXPECT_EQ(n.Det[0].Imposto.IPI.cEnq, QStringLiteral("001"));
         }},
        {"NFC-e com dinheiro e cartão",
         [](db::Connection&, PedidoTeste& p) {
             p.args.TPNF = QStringLiteral("NC");
             p.args.ClienteFornecedor = p.ctr.CLIFORN = QStringLiteral("000001");
             p.args.FPG = p.ctr.FPG = QStringLiteral("OU");
             // Items of 30 and 20 are paid with 20 in cash and 30 by card, so payments equal vNF
             // 50.
             icms18(p.linha(QStringLiteral("000013"), 1, 30, 30, QStringLiteral("00"), QStringLiteral("5102")));
             icms18(p.linha(QStringLiteral("000014"), 1, 20, 20, QStringLiteral("00"), QStringLiteral("5102")));
             core::AxPgtoRow r;
             r.TIPO = QStringLiteral("R$");
             r.DATA = QDate::currentDate();
             r.VALOR = M(20);
             p.pagamentos << r;
             r.TIPO = QStringLiteral("CC");
             r.VALOR = M(30);
             p.pagamentos << r;
         },
         [](const TNFe& n) {
             EXPECT_EQ(n.Ide.modelo, 65);
             EXPECT_EQ(n.Ide.tpImp, tiNFCe);
             ASSERT_EQ(n.pag.Count(), 2);
             EXPECT_EQ(n.pag[0].tPag, fpDinheiro);
             EXPECT_EQ(n.pag[1].tPag, fpCartaoCredito);
             EXPECT_EQ(n.pag[1].tBand, bcVisa);
             EXPECT_EQ(n.pag[1].CNPJ, QStringLiteral("11444777000161"));
             EXPECT_EQ(n.Transp.modFrete, mfSemFrete);
             EXPECT_TRUE(n.InfAdic.infCpl.startsWith(QStringLiteral("Vendedor: VEND1 Pedido: 77;"))) << n.InfAdic.infCpl;
         }},
        {"Simples Nacional",
         [](db::Connection& db, PedidoTeste& p) {
             // Switches the company to CRT 1; the loop resets it to 3 before the next case.
             db.execute(QStringLiteral("UPDATE empresa SET crt = 1"));
             orders::AuxPed& l = p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("101"), QStringLiteral("5102"));
             l.BASEICMS = M(50);
             l.ALIQICMS = M(1.25);
             // 50 × 1.25 % = 0.625, kept as 0.63, which must show up as the note's credit while
             // the ICMS total stays zero.
             l.VICMS = M(0.63);
         },
         [](const TNFe& n) {
             EXPECT_EQ(n.Emit.CRT, crtSimplesNacional);
             EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, csosn101);
             EXPECT_EQ(n.Det[0].Imposto.ICMS.vCredICMSSN, M(0.63));
             EXPECT_EQ(n.Total.ICMSTot.vICMS, Money());
         }},
        {"MEI",
         [](db::Connection& db, PedidoTeste& p) {
             db.execute(QStringLiteral("UPDATE empresa SET crt = 4"));
             p.linha(QStringLiteral("000012"), 1, 40, 40, QStringLiteral("102"), QStringLiteral("5102"));
         },
         [](const TNFe& n) {
             EXPECT_EQ(n.Emit.CRT, crtMEI);
             EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, csosn102);
         }},
        {"preço de lista com quatro decimais",
         [](db::Connection& db, PedidoTeste& p) {
             // Changes vlnf and prvdicms only for this case; the loop sets vlnf back to 'V'.
             db.execute(QStringLiteral("UPDATE empresa SET vlnf = 'L', prvdicms = 0"));
             for (const char* nbook : {"000013", "000014", "000015"})
                 p.linha(QString::fromLatin1(nbook), 1, 10.005, 9, QStringLiteral("40"), QStringLiteral("5102"));
         },
         [](const TNFe& n) {
             // 10.005 per item is written 10.01; the total is the sum of what the items say.
             EXPECT_EQ(n.Det[0].Prod.vProd, M(10.01));
             EXPECT_EQ(n.Det[0].Prod.vDesc, M(1.01));
             // Three items of 10.01 give 30.03; minus 3 × 1.01 discount that leaves vNF 27, three
             // times the unit price 9.
             EXPECT_EQ(n.Total.ICMSTot.vProd, M(30.03));
             EXPECT_EQ(n.Total.ICMSTot.vNF, M(27));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database and some change empresa, so each starts from CRT 3 and vlnf
        // 'V'.
        conn().execute(QStringLiteral("UPDATE empresa SET crt = 3, vlnf = 'V'"));
        PedidoTeste p = venda(QStringLiteral("000100"));
        c.montar(conn(), p);
        const QString arquivo = criar(p);
        // criar returns either the path or an error text starting with "Erro".
        ASSERT_FALSE(arquivo.startsWith(QLatin1String("Erro"))) << arquivo.toStdString();
        EXPECT_EQ(assinarEValidar(arquivo), "");
        const TNFe n = lerNota(arquivo);
        expectTotaisIguaisAosItens(n);
        // When payment is fpSemPagamento, the payment sum is not compared with vNF.
        if (n.pag[0].tPag != fpSemPagamento) EXPECT_EQ(somaPagamentos(n), n.Total.ICMSTot.vNF);
        c.conferir(n);
    }
}

// Each refusal of the build: its message, and no file anywhere under the notes folder.
TEST_P(CriarXMLTest, RecusasDaoAMensagemENaoGravamArquivo)
{
    struct Caso {
        const char* nome;
        std::function<void(db::Connection&, PedidoTeste&)> montar;
        QString mensagem;  // the whole message, or its beginning when it ends with "…"
    };
    conn().execute(QStringLiteral("INSERT INTO ctr (nped, op, cliforn, tipo, es, filial, nf, serie, tpnf) VALUES "
                                  "(600, '2', '000100', 'C', 'S', '001', 901, '1', 'NE')"));
    conn().execute(QStringLiteral("INSERT INTO movcli (nreg, nped, nbook, qtde) VALUES (9100, 600, '000011', 1)"));
    conn().execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, cliforn, dtemissao) VALUES "
                                  "(600, 901, '1', 'NE', '001', 'S', '000100', :d)"),
                   {{QStringLiteral(":d"), QDateTime(QDate(2024, 3, 7), QTime(9, 0))}});
    const std::vector<Caso> casos = {
        {"CST inválido no regime normal",
         [](db::Connection&, PedidoTeste& p) { p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("45"), QStringLiteral("5102")); },
         QStringLiteral("Erro no item 9788535902778 - Livro 000011\rCST ICMS vazio ou inválido")},
        {"CSOSN inválido no Simples",
         [](db::Connection& db, PedidoTeste& p) {
             db.execute(QStringLiteral("UPDATE empresa SET crt = 1"));
             p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("00"), QStringLiteral("5102"));
         },
         QStringLiteral("Erro no item 9788535902778 - Livro 000011\rCSOSN vazio ou inválido")},
        {"preço unitário zero",
         [](db::Connection&, PedidoTeste& p) { p.linha(QStringLiteral("000012"), 1000, 40, 0, QStringLiteral("00"), QStringLiteral("5102")); },
         QStringLiteral("Erro no item 9788535902778 - Livro 000012\rNão são permitidos valores negativos:\r"
                        "Pr Unit: 0,00   Qtde: 1.000   Desc: 0,00   Valor: 0,00")},
        {"devolução sem nota anterior",
         [](db::Connection&, PedidoTeste& p) {
             p.args.Op = QStringLiteral("4");
             // 12345 matches no stored line, so there is no note to reference.
             p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("00"), QStringLiteral("1202")).NREGANT = 12345;
         },
         QStringLiteral("Erro ao referenciar nota inexistente\rProduto: 000011")},
        {"devolução de NF-e sem chave",
         [](db::Connection&, PedidoTeste& p) {
             p.args.Op = QStringLiteral("4");
             p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("00"), QStringLiteral("1202")).NREGANT = 9100;
         },
         QStringLiteral("Erro ao referenciar nota sem chave preenchida.\rNota a ser referenciada: 901\r"
                        "Cliente/Fornecedor: 000100 - José da Silva\rData da emissão: 07/03/2024")},
        {"forma de pagamento sem código da NF-e",
         [](db::Connection&, PedidoTeste& p) {
             p.args.FPG = QStringLiteral("XX");
             p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("00"), QStringLiteral("5102"));
         },
         QStringLiteral("Erro ao criar o XML da Nota Fiscal\rErro no cadastro da forma de pagamento: XX")},
        {"cliente inexistente",
         [](db::Connection&, PedidoTeste& p) {
             p.args.ClienteFornecedor = QStringLiteral("999999");
             p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("00"), QStringLiteral("5102"));
         },
         QStringLiteral("Erro ao criar o XML da Nota Fiscal:\rConfiguração NFe")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Resets CRT because the Simples case sets it to 1.
        conn().execute(QStringLiteral("UPDATE empresa SET crt = 3"));
        PedidoTeste p = venda(QStringLiteral("000100"));
        c.montar(conn(), p);
        EXPECT_EQ(criar(p), c.mensagem);
        // No XML file anywhere under the notes folder and no note left in the component's list.
        EXPECT_EQ(arquivosXml(), QStringList());
        EXPECT_EQ(nfe().RIRiNFe().NotasFiscais().Count(), 0);
    }
}

// A notes folder that cannot be made (a file stands in its way): the build reports it and leaves no
// note behind.
TEST_P(CriarXMLTest, PastaImpossivelDaErroAoSalvar)
{
    // A plain file at this path makes the dirnfe below it impossible to create.
    const QString bloqueio = tempPath() + QStringLiteral("/arquivo");
    QFile f(bloqueio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    conn().execute(QStringLiteral("UPDATE empresa SET dirnfe = :d"), {{QStringLiteral(":d"), bloqueio + QStringLiteral("/NFE")}});
    PedidoTeste p = venda(QStringLiteral("000100"));
    p.linha(QStringLiteral("000011"), 1, 50, 50, QStringLiteral("41"), QStringLiteral("5102"));
    // The build returns exactly this message, and the component keeps no note.
    EXPECT_EQ(criar(p), QStringLiteral("Erro ao salvar XML da Nota Fiscal"));
    EXPECT_EQ(nfe().RIRiNFe().NotasFiscais().Count(), 0);
}

ZC_DB_TEST_SUITE(CriarXMLTest);

}  // namespace zc::test
