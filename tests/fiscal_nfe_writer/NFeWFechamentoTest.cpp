// The closing groups: totals, transport, billing, payment, intermediary, additional information,
// export, purchase, sugar cane and the technical responsible.

#include "NFeWTestSupport.h"

#include "fiscal/xml/DFeUtil.h"

#include <gtest/gtest.h>

using namespace nfewtest;

namespace {

// One table row has six parts. The name is shown in the trace, and the function alters a fresh
// base note. The element is the one whose first occurrence Grupo extracts, followed by the text
// expected for it. Last come an optional alert id and message that must be raised.
struct FechamentoCase {
    const char* nome;
    // A plain function pointer. The table's captureless lambdas convert to it.
    void (*preparar)(TNFe&);
    const char* grupo;
    // A null value skips the text comparison, and the row then checks only its alert.
    const char* esperado;  // "" when the group must be absent
    // Null in most rows, which then check no alert.
    const char* alertaId = nullptr;
    const char* alertaMsg = nullptr;
};


// Rows whose function does nothing show what the base note writes by itself. Its totals have a
// base of 100, ICMS of 18, PIS of 1.65 and COFINS of 7.60. It writes modFrete 9 and an infRespTec
// group, and no ISSQNtot or cobr group. Monophasic quantities are rounded to two decimals, so
// 12.3456 becomes 12.35.
const FechamentoCase kCasos[] = {
    {"totals of a goods note", [](TNFe&) {}, "ICMSTot",
     "<ICMSTot><vBC>100.00</vBC><vICMS>18.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
     "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>100.00</vProd><vFrete>0.00</vFrete>"
     "<vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>1.65</vPIS>"
     "<vCOFINS>7.60</vCOFINS><vOutro>0.00</vOutro><vNF>100.00</vNF></ICMSTot>"},
    {"monophasic quantities with two decimals", [](TNFe& n) { n.Total.ICMSTot.qBCMono = 12.3456; }, "qBCMono",
     "<qBCMono>12.35</qBCMono>"},
    {"no service totals", [](TNFe&) {}, "ISSQNtot", ""},
    {"service totals need the date", [](TNFe& n) { n.Total.ISSQNtot.vServ = M(50); n.Total.ISSQNtot.cRegTrib = RTISSNenhum; },
     "ISSQNtot", "<ISSQNtot><vServ>50.00</vServ><dCompet/></ISSQNtot>", "W22a", "Nenhum valor informado"},
    {"retained taxes", [](TNFe& n) { n.Total.retTrib.vIRRF = M(1.5); }, "retTrib",
     "<retTrib><vIRRF>1.50</vIRRF></retTrib>"},
    {"freight only", [](TNFe&) {}, "transp", "<transp><modFrete>9</modFrete></transp>"},
    {"carrier with a name only", [](TNFe& n) { n.Transp.Transporta.xNome = QStringLiteral("Transportes Exemplo"); },
     "transporta", "<transporta><xNome>Transportes Exemplo</xNome></transporta>"},
    {"carrier registration and bad state", [](TNFe& n) {
         // The IE loses its punctuation and is written as digits only. The unknown state "XX" is
         // still written but raises alert X10. The group has no name here because none was set.
         n.Transp.Transporta.IE = QStringLiteral("110.042.490-114"); n.Transp.Transporta.UF = QStringLiteral("XX"); },
     "transporta", "<transporta><IE>110042490114</IE><UF>XX</UF></transporta>", "X10", "Conteúdo inválido"},
    {"retained transport ICMS with the municipality only", [](TNFe& n) { n.Transp.retTransp.cMunFG = 3550308; },
     "retTransp", "<retTransp><vServ>0.00</vServ><vBCRet>0.00</vBCRet><pICMSRet>0.00</pICMSRet><vICMSRet>0.00</vICMSRet>"
                  "<CFOP/><cMunFG>3550308</cMunFG></retTransp>"},
    {"six trailers", [](TNFe& n) {
         // Six trailers, one over the limit of five. The first is still written and alert X22
         // reports the excess.
         for (int i = 0; i < 6; ++i) n.Transp.Reboque.Add().placa = QStringLiteral("ABC1D23"); },
     "reboque", "<reboque><placa>ABC1D23</placa></reboque>", "X22", "Máximo 5"},
    {"volume with zero count and weights", [](TNFe& n) {
         // qVol is never set and is written as 0. pesoB gets three decimals (12.500), and the
         // unset pesoL is omitted.
         TVolCollectionItem& v = n.Transp.Vol.Add(); v.esp = QStringLiteral("CAIXA"); v.pesoB = 12.5;
         v.Lacres.Add().nLacre = QStringLiteral("L-1"); },
     "vol", "<vol><qVol>0</qVol><esp>CAIXA</esp><pesoB>12.500</pesoB><lacres><nLacre>L-1</nLacre></lacres></vol>"},
    {"no billing", [](TNFe&) {}, "cobr", ""},
    {"instalments only", [](TNFe& n) {
         // With only an instalment, cobr has no fat group. dVenc is written as a date without a
         // time.
         TDupCollectionItem& d = n.Cobr.Dup.Add(); d.nDup = QStringLiteral("001");
         d.dVenc = QDateTime(QDate(2024, 6, 10), QTime()); d.vDup = M(100); },
     "cobr", "<cobr><dup><nDup>001</nDup><dVenc>2024-06-10</dVenc><vDup>100.00</vDup></dup></cobr>"},
    {"invoice fields required in 4.00", [](TNFe& n) { n.Cobr.Fat.nFat = QStringLiteral("1234"); n.Cobr.Fat.vOrig = M(100);
         // Only nFat, vOrig and vLiq are set, yet vDesc appears as 0.00. The default writer treats
         // these fields as required. The test body below turns that switch off.
         n.Cobr.Fat.vLiq = M(100); },
     "fat", "<fat><nFat>1234</nFat><vOrig>100.00</vOrig><vDesc>0.00</vDesc><vLiq>100.00</vLiq></fat>"},
    {"121 instalments", [](TNFe& n) { for (int i = 0; i < 121; ++i) n.Cobr.Dup.Add().vDup = M(1); }, "cobr", nullptr,
     "Y07", "Máximo 120"},
    {"empty payment list", [](TNFe& n) { n.pag.Clear(); }, "pag", "<pag></pag>"},
    {"card brand without integration", [](TNFe& n) { n.pag[0].tBand = bcVisa; n.pag[0].cAut = QStringLiteral("123"); },
     "pag", "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>100.00</vPag></detPag></pag>"},
    {"card with change", [](TNFe& n) {
         // Integrated card payment. The card group carries tpIntegra 1, the CNPJ, the brand and
         // the authorization, and vTroco follows all detPag entries. By contrast, the row above
         // shows that a brand without tpIntegra writes no card group.
         TpagCollectionItem& p = n.pag[0]; p.tPag = fpCartaoCredito; p.tpIntegra = tiPagIntegrado;
         p.CNPJ = QStringLiteral("11444777000161"); p.tBand = bcMasterCard; p.cAut = QStringLiteral("A1B2"); n.pag.vTroco = M(5); },
     "pag", "<pag><detPag><indPag>0</indPag><tPag>03</tPag><vPag>100.00</vPag><card><tpIntegra>1</tpIntegra>"
            "<CNPJ>11444777000161</CNPJ><tBand>02</tBand><cAut>A1B2</cAut></card></detPag><vTroco>5.00</vTroco></pag>"},
    {"payment state without its CNPJ", [](TNFe& n) { n.pag[0].UFPag = QStringLiteral("SP"); }, "detPag",
     "<detPag><indPag>0</indPag><tPag>01</tPag><vPag>100.00</vPag><CNPJPag/><UFPag>SP</UFPag></detPag>", "YA03c",
     "Nenhum valor informado"},
    {"intermediary without CNPJ", [](TNFe& n) { n.infIntermed.idCadIntTran = QStringLiteral("loja-exemplo"); },
     "infIntermed", "<infIntermed><CNPJ/><idCadIntTran>loja-exemplo</idCadIntTran></infIntermed>", "YB02",
     "Nenhum valor informado"},
    {"complementary text only", [](TNFe& n) { n.InfAdic.infCpl = QStringLiteral("Pedido 77"); }, "infAdic",
     "<infAdic><infCpl>Pedido 77</infCpl></infAdic>"},
    {"blank complementary text", [](TNFe& n) { n.InfAdic.infCpl = QStringLiteral("   "); }, "infAdic", ""},
    {"observation field names", [](TNFe& n) {
         // The trailing spaces in "Vendedor " and "Regime " are trimmed when written as the xCampo
         // attribute. indProc is written as 0.
         TobsContCollectionItem& c = n.InfAdic.obsCont.Add(); c.xCampo = QStringLiteral("Vendedor "); c.xTexto = QStringLiteral("Ana");
         TobsFiscoCollectionItem& f = n.InfAdic.obsFisco.Add(); f.xCampo = QStringLiteral("Regime "); f.xTexto = QStringLiteral("X");
         TprocRefCollectionItem& p = n.InfAdic.procRef.Add(); p.nProc = QStringLiteral("P1"); p.indProc = ipSEFAZ; },
     "infAdic", "<infAdic><obsCont xCampo=\"Vendedor\"><xTexto>Ana</xTexto></obsCont><obsFisco xCampo=\"Regime\">"
                "<xTexto>X</xTexto></obsFisco><procRef><nProc>P1</nProc><indProc>0</indProc></procRef></infAdic>"},
    {"eleven taxpayer observations", [](TNFe& n) {
         // Eleven taxpayer observations, one over the limit of ten. Only alert Z04 is checked.
         for (int i = 0; i < 11; ++i) { TobsContCollectionItem& c = n.InfAdic.obsCont.Add(); c.xCampo = QStringLiteral("C"); c.xTexto = QStringLiteral("T"); } },
     "infAdic", nullptr, "Z04", "Máximo 10"},
    {"export without its place of exit", [](TNFe& n) { n.exporta.xLocDespacho = QStringLiteral("Campinas"); }, "exporta", ""},
    {"purchase", [](TNFe& n) { n.compra.xPed = QStringLiteral("PO-9"); }, "compra", "<compra><xPed>PO-9</xPed></compra>"},
    {"sugar cane with 31 days", [](TNFe& n) {
         n.cana.safra = QStringLiteral("2023/2024"); n.cana.ref = QStringLiteral("05/2024");
         // Thirty-one days is the most allowed. qtde is written with ten decimals, so 1.5 becomes
         // 1.5000000000.
         for (int d = 1; d <= 31; ++d) { TForDiaCollectionItem& f = n.cana.fordia.Add(); f.dia = d; f.qtde = 1.5; } },
     "forDia", "<forDia dia=\"1\"><qtde>1.5000000000</qtde></forDia>"},
    {"sugar cane with 32 days", [](TNFe& n) {
         n.cana.safra = QStringLiteral("2023/2024"); n.cana.ref = QStringLiteral("05/2024");
         // Thirty-two days is one over the limit of 31. Only alert ZC04 is checked.
         for (int d = 1; d <= 32; ++d) n.cana.fordia.Add().dia = d; },
     "cana", nullptr, "ZC04", "Máximo 31"},
    {"technical responsible without CSRT", [](TNFe&) {}, "infRespTec",
     "<infRespTec><CNPJ>23000000000197</CNPJ><xContato>Suporte Zelcora</xContato><email>suporte@zelcora.com.br</email>"
     "<fone>1140040000</fone></infRespTec>"},
};

}  // namespace

TEST(NFeWFechamentoTest, GruposDeFechamento)
{
    for (const FechamentoCase& c : kCasos) {
        SCOPED_TRACE(c.nome);
        // A fresh base note per row, so no row's change carries into the next.
        TNFe nfe = NotaBase();
        c.preparar(nfe);
        Escrita e(nfe);
        const std::string xml = e.Gerar();
        // An empty esperado requires that Grupo finds no such element.
        if (c.esperado) EXPECT_EQ(Grupo(xml, c.grupo), c.esperado);
        // TemAlerta must match both the id and the message. On failure, every alert raised is
        // printed.
        if (c.alertaId)
            EXPECT_TRUE(TemAlerta(e.Alertas(), QString::fromLatin1(c.alertaId), QString::fromUtf8(c.alertaMsg)))
                << e.Alertas().join(QLatin1Char('\n')).toStdString();
    }
    // Without the required switch, a zero discount is left out.
    TNFe nfe = NotaBase();
    // Only nFat is set. With the switch off, the unset vOrig, vDesc and vLiq are all left out of
    // fat.
    nfe.Cobr.Fat.nFat = QStringLiteral("1234");
    Escrita e(nfe);
    // Options are changed on this writer after construction and before Gerar, and affect only this
    // writer.
    e.w.Opcoes().CamposFatObrigatorios = false;
    EXPECT_EQ(Grupo(e.Gerar(), "fat"), "<fat><nFat>1234</nFat></fat>");
}

// The CSRT hash binds the technical responsible's secret to this note's key.
TEST(NFeWFechamentoTest, HashDoCsrtAcompanhaAChave)
{
    // The same CSRT is used for both notes, so only the access key differs between the two hashes.
    const QString csrt = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    std::string hashes[2];
    for (int i = 0; i < 2; ++i) {
        TNFe nfe = NotaBase();
        // Different note numbers give different keys, so the hashes must differ.
        nfe.Ide.nNF = 1000 + i;
        Escrita e(nfe);
        // The id 1 is written with two digits, as 01.
        e.w.IdCSRT = 1;
        e.w.CSRT = csrt;
        const std::string tec = Grupo(e.Gerar(), "infRespTec");
        // The expected hash is recomputed from the secret and the key of this very write, read
        // after Gerar.
        const std::string esperado = ComputeCsrtHash(csrt, e.w.ChaveNFe()).toStdString();
        EXPECT_NE(tec.find("<idCSRT>01</idCSRT><hashCSRT>" + esperado + "</hashCSRT>"), std::string::npos) << tec;
        hashes[i] = esperado;
        // Signed after the first write. The second Gerar keeps the same key, and its output with
        // idCSRT and hashCSRT must pass the schema.
        AssinaturaFicticia(nfe);
        EXPECT_EQ(ErrosDoSchema(e.Gerar()), "");
    }
    EXPECT_NE(hashes[0], hashes[1]);
}
