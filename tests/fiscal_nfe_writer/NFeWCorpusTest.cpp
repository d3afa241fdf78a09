// Complete notes of the kinds the invoicing service issues, written and validated against the
// official NF-e 4.00 schema.

#include "NFeWTestSupport.h"

#include <gtest/gtest.h>

using namespace nfewtest;

namespace {

// Writes a signed-looking note and returns the schema's messages (empty when valid) and the alerts.
struct Resultado {
    std::string xml;
    std::string erros;
    std::string alertas;
};

// Stamps a fictitious signature, then writes the note once. Schema errors and writer alerts both
// come from that single run. The note is passed by reference because writing fills fields back
// into it, such as the Id, the numeric code and the check digit.
Resultado Escrever(TNFe& nfe)
{
    // With default options an unsigned note gets no Signature group, as the frame tests show. The
    // schema is checked here with one present.
    AssinaturaFicticia(nfe);
    Escrita e(nfe);
    Resultado r;
    // Gerar reads the note at this moment, so any change made to nfe before this line is reflected
    // in the XML.
    r.xml = e.Gerar();
    r.erros = ErrosDoSchema(r.xml);
    // Alerts are joined with newlines into a std::string so the macro below can compare them with
    // "" and print them on failure.
    r.alertas = e.Alertas().join(QLatin1Char('\n')).toStdString();
    return r;
}

// A macro rather than a function, so a failure is reported at the line of the test that used it.
// The XML is streamed into the message so a schema failure shows the whole document. The
// do/while(0) makes it a single statement, even after an if.
#define EXPECT_NOTA_VALIDA(r)                          \
    do {                                               \
        EXPECT_EQ((r).erros, "") << (r).xml;           \
        EXPECT_EQ((r).alertas, "");                    \
    } while (0)

}  // namespace

// In-state sale on credit with one instalment and a bank slip. The invoice's 100 matches the
// single instalment of 100. The complementary text has "&" and ";", which must be escaped for the
// note to pass the schema.
TEST(NFeWCorpusTest, VendaDentroDoEstado)
{
    TNFe nfe = NotaBase();
    nfe.Cobr.Fat.nFat = QStringLiteral("1234");
    nfe.Cobr.Fat.vOrig = M(100);
    nfe.Cobr.Fat.vLiq = M(100);
    TDupCollectionItem& d = nfe.Cobr.Dup.Add();
    d.nDup = QStringLiteral("001");
    d.dVenc = QDateTime(QDate(2024, 6, 10), QTime());
    d.vDup = M(100);
    // The base note's first payment entry is edited in place rather than adding a second one.
    // Paying on term matches the instalment above.
    nfe.pag[0].indPag = ipPrazo;
    nfe.pag[0].tPag = fpBoletoBancario;
    nfe.InfAdic.infCpl = QStringLiteral("Pedido 77; vendedor Ana & cia.");
    const Resultado r = Escrever(nfe);
    EXPECT_NOTA_VALIDA(r);
}

// Sale to a final consumer of another state: ICMS with tax substitution and the share of the
// destination state (DIFAL), carrier, vehicle, volumes and instalments.
TEST(NFeWCorpusTest, VendaInterestadualComSTEDifal)
{
    TNFe nfe = NotaBase();
    // An interstate destination and a final consumer together are the case in which this test
    // expects the ICMSUFDest group.
    nfe.Ide.idDest = doInterestadual;
    nfe.Ide.indFinal = cfConsumidorFinal;
    nfe.Ide.dSaiEnt = QDateTime(QDate(2024, 5, 10), QTime(14, 0, 0));
    TDest& dest = nfe.Dest;
    dest.CNPJCPF = QStringLiteral("52998224725");
    dest.xNome = QStringLiteral("Maria da Silva");
    dest.EnderDest.xLgr = QStringLiteral("Rua do Ouvidor");
    dest.EnderDest.cMun = 3304557;
    dest.EnderDest.xMun = QStringLiteral("Rio de Janeiro");
    dest.EnderDest.UF = QStringLiteral("RJ");
    dest.EnderDest.CEP = 20040030;
    // The recipient is a non-contributor, so no IE is set for it.
    dest.indIEDest = inNaoContribuinte;
    // Every item gets the same tax scheme. The totals set after the loop assume the base note's
    // items add up to an ICMS base of 100. For example, vICMS = 100 × 0.12 = 12 matches t.vICMS.
    for (TDetCollectionItem& det : nfe.Det) {
        det.Prod.CFOP = QStringLiteral("6403");
        det.Prod.CEST = QStringLiteral("28.038.00");
        TICMS& i = det.Imposto.ICMS;
        i.CST = cst10;
        i.pICMS = M(12);
        i.vICMS = M(i.vBC.toDouble() * 0.12);
        i.modBCST = dbisMargemValorAgregado;
        i.pMVAST = M(35);
        // The ST base is the own base marked up by the 35% margin: 100 × 1.35 = 135, which matches
        // t.vBCST.
        i.vBCST = M(i.vBC.toDouble() * 1.35);
        i.pICMSST = M(20);
        // ST owed is the ST rate on the marked-up base minus the ICMS of the operation itself: 135
        // × 0.20 − 12 = 27 − 12 = 15, which matches t.vST.
        i.vICMSST = M(i.vBCST.toDouble() * 0.20 - i.vICMS.toDouble());
        i.vBCFCPST = i.vBCST;
        i.pFCPST = M(2);
        // The poverty-fund ST is 2% of the ST base: 135 × 0.02 = 2.7, which matches t.vFCPST.
        i.vFCPST = M(i.vBCST.toDouble() * 0.02);
        TICMSUFDest& u = det.Imposto.ICMSUFDest;
        u.vBCUFDest = i.vBC;
        u.vBCFCPUFDest = i.vBC;
        u.pFCPUFDest = M(2);
        u.pICMSUFDest = M(20);
        u.pICMSInter = M(12);
        // The whole interstate difference goes to the destination state (share 100).
        u.pICMSInterPart = M(100);
        u.vFCPUFDest = M(i.vBC.toDouble() * 0.02);
        // The destination's share is the gap between the internal and interstate rates, (20 − 12)%
        // of the base: 8 for a base of 100. The fund at 2% gives 2.
        u.vICMSUFDest = M(i.vBC.toDouble() * 0.08);
        // Approximate tax burden of 30% of the product value, which gives the total vTotTrib of
        // 30.
        det.Imposto.vTotTrib = M(det.Prod.vProd.toDouble() * 0.3);
    }
    TICMSTot& t = nfe.Total.ICMSTot;
    t.vICMS = M(12);
    t.vBCST = M(135);
    t.vST = M(15);
    t.vFCPST = M(2.7);
    t.vFCPUFDest = M(2);
    t.vICMSUFDest = M(8);
    // vNF adds the ST and its fund to the goods: 100 + 15 + 2.7 = 117.7. The two instalments of
    // 58.85 and the payment below sum to the same amount.
    t.vNF = M(117.7);
    t.vTotTrib = M(30);
    TTransp& tr = nfe.Transp;
    tr.modFrete = mfContaEmitente;
    tr.Transporta.CNPJCPF = QStringLiteral("11444777000161");
    tr.Transporta.xNome = QStringLiteral("Transportes Exemplo");
    tr.Transporta.IE = QStringLiteral("110.042.490.114");
    tr.Transporta.xEnder = QStringLiteral("Rua A, 1");
    tr.Transporta.xMun = QStringLiteral("São Paulo");
    tr.Transporta.UF = QStringLiteral("SP");
    tr.veicTransp.placa = QStringLiteral("ABC1D23");
    tr.veicTransp.UF = QStringLiteral("SP");
    // One trailer and one seal per volume exercise the repeated subgroups inside transp.
    tr.Reboque.Add().placa = QStringLiteral("XYZ9K87");
    TVolCollectionItem& v = tr.Vol.Add();
    v.qVol = 2;
    v.esp = QStringLiteral("CAIXA");
    v.pesoL = 3.2;
    v.pesoB = 3.5;
    v.Lacres.Add().nLacre = QStringLiteral("LACRE-1");
    // Two instalments, numbered "001" and "002" by arg(i), due one month apart.
    for (int i = 1; i <= 2; ++i) {
        TDupCollectionItem& d = nfe.Cobr.Dup.Add();
        d.nDup = QStringLiteral("00%1").arg(i);
        d.dVenc = QDateTime(QDate(2024, 5 + i, 10), QTime());
        d.vDup = M(58.85);
    }
    nfe.pag[0].indPag = ipPrazo;
    nfe.pag[0].tPag = fpBoletoBancario;
    nfe.pag[0].vPag = M(117.7);
    const Resultado r = Escrever(nfe);
    EXPECT_NOTA_VALIDA(r);
    // Beyond validity, the output must contain both the destination-share group and the ICMS10
    // group chosen by CST 10.
    EXPECT_NE(r.xml.find("<ICMSUFDest>"), std::string::npos);
    EXPECT_NE(r.xml.find("<ICMS10>"), std::string::npos);
}

// Goods returned by a customer: an entry note that references the sale's key, with the returned IPI.
TEST(NFeWCorpusTest, DevolucaoComChaveReferenciada)
{
    // The sale is written first only so that Gerar fills its Id, giving a real access key to
    // reference.
    TNFe venda = NotaBase();
    Escrita ev(venda);
    ev.Gerar();

    TNFe nfe = NotaBase();
    nfe.Ide.natOp = QStringLiteral("Devolução de venda");
    nfe.Ide.tpNF = tnEntrada;
    nfe.Ide.finNFe = fnDevolucao;
    nfe.Ide.nNF = 1300;
    // mid(3) drops the "NFe" prefix of the Id, leaving the bare access key.
    nfe.Ide.NFref.Add().refNFe = venda.infNFe.ID.mid(3);
    for (TDetCollectionItem& det : nfe.Det) {
        det.Prod.CFOP = QStringLiteral("1202");
        // Full return at 100 percent with a returned IPI of zero. The IPI is set to CST 99 with a
        // generic enquadramento code.
        det.pDevol = M(100);
        det.vIPIDevol = M(0);
        det.Imposto.IPI.CST = ipi99;
        det.Imposto.IPI.cEnq = QStringLiteral("999");
    }
    // A return carries no payment: the "without payment" type and a value of zero.
    nfe.pag[0].tPag = fpSemPagamento;
    nfe.pag[0].vPag = M(0);
    const Resultado r = Escrever(nfe);
    EXPECT_NOTA_VALIDA(r);
    // The reference must appear as a refNFe holding exactly the bare key of the sale.
    EXPECT_NE(r.xml.find("<NFref><refNFe>" + venda.infNFe.ID.mid(3).toStdString() + "</refNFe></NFref>"),
              std::string::npos);
}

TEST(NFeWCorpusTest, Exportacao)
{
    TNFe nfe = NotaBase();
    nfe.Ide.idDest = doExterior;
    // The helper fills a foreign recipient. The assertion below expects its address to be written
    // with UF EX.
    DestinatarioNoExterior(nfe.Dest);
    for (TDetCollectionItem& det : nfe.Det) {
        det.Prod.CFOP = QStringLiteral("7102");
        // Replaced by a default-constructed group so none of the base note's taxed ICMS values
        // remain. Only CST 41 is then set.
        det.Imposto.ICMS = TICMS();
        det.Imposto.ICMS.CST = cst41;
        // Adds one export detail per item and leaves its drawback number empty.
        det.Prod.detExport.Add().nDraw.clear();
    }
    // The items now carry no ICMS, so the base and tax in the totals are zeroed to match.
    nfe.Total.ICMSTot.vBC = M(0);
    nfe.Total.ICMSTot.vICMS = M(0);
    nfe.exporta.UFSaidaPais = QStringLiteral("SP");
    nfe.exporta.xLocExporta = QStringLiteral("Porto de Santos");
    nfe.exporta.xLocDespacho = QStringLiteral("Recinto Alfandegado Campinas");
    nfe.pag[0].tPag = fpTransfBancario;
    const Resultado r = Escrever(nfe);
    EXPECT_NOTA_VALIDA(r);  // the country is one of the layout's table
    EXPECT_NE(r.xml.find("<UF>EX</UF>"), std::string::npos);
}

TEST(NFeWCorpusTest, NFCeComCartaoEDinheiro)
{
    TNFe nfe = NotaBase(65);
    // Preliminary write only to learn the access key that the QR code must embed. The next write
    // keeps the same key, because a second run keeps the drawn code.
    Escrita previa(nfe);
    previa.Gerar();
    // The QR code is the key followed by pipe-separated fields and 40 'f' characters.
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") + previa.w.ChaveNFe()
                            + QStringLiteral("|2|1|1|") + QString(40, QLatin1Char('f'));
    nfe.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    // The base payment is removed so that the two added below are the only payments.
    nfe.pag.Clear();
    TpagCollectionItem& cartao = nfe.pag.Add();
    cartao.indPag = ipVista;
    cartao.tPag = fpCartaoDebito;
    cartao.vPag = M(60);
    cartao.tpIntegra = tiPagNaoIntegrado;
    cartao.tBand = bcElo;
    cartao.cAut = QStringLiteral("AUT123");
    TpagCollectionItem& dinheiro = nfe.pag.Add();
    dinheiro.tPag = fpDinheiro;
    dinheiro.vPag = M(50);
    // 60 on card plus 50 in cash is 110 paid, so 10 is given back as change.
    nfe.pag.vTroco = M(10);
    const Resultado r = Escrever(nfe);
    EXPECT_NOTA_VALIDA(r);
    // This NFC-e identifies no consumer, so no dest group may be written.
    EXPECT_EQ(r.xml.find("<dest>"), std::string::npos);
    EXPECT_NE(r.xml.find("<vTroco>10.00</vTroco>"), std::string::npos);
}

// The same sale from issuers of each regime: the simple regime (and the individual micro-entrepreneur)
// write CSOSN groups, the simple regime past its limit and the regular regime write CST groups.
TEST(NFeWCorpusTest, NotasDeCadaRegime)
{
    // One row per regime: the CRT code, the CSOSN and the CST put on every item, and the opening
    // tag of the ICMS group expected in the XML.
    struct Regime {
        TfscCRT crt;
        TfscCSOSNIcms csosn;
        TfscCSTIcms cst;
        const char* grupo;
    };
    // Each row sets both a CSOSN and a CST. The regime decides which one the writer uses, and the
    // schema check confirms that only one ICMS group is written.
    const Regime regimes[] = {
        {crtSimplesNacional, csosn102, cst00, "<ICMSSN102>"},
        {crtSimplesNacional, csosn101, cst00, "<ICMSSN101>"},
        {crtMEI, csosn102, cst00, "<ICMSSN102>"},
        {crtSimplesExcessoReceita, csosnVazio, cst00, "<ICMS00>"},
        {crtRegimeNormal, csosnVazio, cst20, "<ICMS20>"},
    };
    for (const Regime& reg : regimes) {
        // The regime is traced as its integer value, so a failure names the row.
        SCOPED_TRACE(int(reg.crt));
        TNFe nfe = NotaBase();
        nfe.Emit.CRT = reg.crt;
        for (TDetCollectionItem& det : nfe.Det) {
            det.Imposto.ICMS.CSOSN = reg.csosn;
            det.Imposto.ICMS.CST = reg.cst;
            // The base reduction and the simple-regime credit are set on every row whether or not
            // the chosen group has those fields.
            det.Imposto.ICMS.pRedBC = M(10);
            det.Imposto.ICMS.pCredSN = M(1.25);
            // The credit is 1.25% of the product value, for example 1.25 for an item of 100.
            det.Imposto.ICMS.vCredICMSSN = M(det.Prod.vProd.toDouble() * 0.0125);
        }
        const Resultado r = Escrever(nfe);
        EXPECT_NOTA_VALIDA(r);
        EXPECT_NE(r.xml.find(reg.grupo), std::string::npos);
    }
}

// A note that breaks the schema is reported with the schema's own message.
TEST(NFeWCorpusTest, NotaForaDoSchemaTrazAMensagemDoSchema)
{
    TNFe nfe = NotaBase();
    nfe.Det[0].Prod.NCM = QStringLiteral("4901");  // four digits: no NCM of the layout
    const Resultado r = Escrever(nfe);
    // The schema's message names both the element and the failed pattern facet.
    EXPECT_NE(r.erros.find("NCM"), std::string::npos) << r.erros;
    EXPECT_NE(r.erros.find("pattern"), std::string::npos) << r.erros;

    // A schema path that does not exist yields exactly one "not found" message, never an empty
    // list that would read as valid.
    const QStringList semSchema = ValidateXmlAgainstSchema(QByteArray::fromStdString(r.xml), QStringLiteral("/nao/existe.xsd"));
    ASSERT_EQ(semSchema.size(), 1);
    EXPECT_TRUE(semSchema.first().contains(QStringLiteral("não encontrado")));
    QStringList malFormado;
    // The element x is never closed, so validation fails before the schema applies. The first
    // message starts with "XML inválido".
    EXPECT_FALSE(SchemaNFe().Validate("<NFe><x></NFe>", &malFormado));
    EXPECT_TRUE(malFormado.first().startsWith(QStringLiteral("XML inválido"))) << malFormado.join(QLatin1Char('\n')).toStdString();
}
