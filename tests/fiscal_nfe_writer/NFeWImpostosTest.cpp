// The item taxes besides ICMS, the returned IPI and the item observations: one case per form of each
// group, with the exact fragment and the alert it must raise.

#include "NFeWTestSupport.h"

#include <gtest/gtest.h>

using namespace nfewtest;

namespace {

// One row of the tax table: a function given the note and its first item, the tag compared inside
// det, the expected text, an optional alert that must be raised, and the value for
// GerarTagIPIparaNaoTributado.
struct TaxCase {
    const char* nome;
    void (*preparar)(TNFe&, TDetCollectionItem&);
    // Looked up inside the det element of the written note, not the whole document.
    const char* grupo;
    const char* esperado;  // "" when the group must be absent
    // When null, no alert is checked; otherwise the field id and message in alertaMsg must both be
    // found among the writer's alerts.
    const char* alertaId = nullptr;
    const char* alertaMsg = nullptr;
    // Passed to GerarTagIPIparaNaoTributado. Only the "IPI 52 left out by the option" case turns
    // it off, and that drops the IPINT group.
    bool ipiNaoTributado = true;
};

// Model 65 makes the note an NFC-e, which drops IPI entirely and drops a PIS with CST 01 and
// zeros.
void nfce(TNFe& n) { n.Ide.modelo = 65; }
// Fills a service item. With ISSQN present, the item's imposto carries no ICMS group, and IPI is
// written before ISSQN.
void servico(TDetCollectionItem& d)
{
    TISSQN& s = d.Imposto.ISSQN;
    s.vBC = M(100);
    s.vAliq = M(5);
    s.vISSQN = M(5);
    s.cMunFG = 3550308;
    s.cListServ = QStringLiteral("14.01");
    s.indISS = iiExigivel;
    s.indIncentivo = iiNao;
}

// A null esperado skips the fragment comparison; "" expects the group to be absent.
const TaxCase kCasos[] = {
    {"IPI never on an NFC-e",
     [](TNFe& n, TDetCollectionItem& d) { nfce(n); d.Imposto.IPI.CST = ipi50; d.Imposto.IPI.vIPI = M(5); },
     "IPI", ""},
    {"IPI 50 with zeros and a code", [](TNFe&, TDetCollectionItem& d) {
         // With CST 50 and only cEnq set, IPITrib is still written with zero base, rate and value,
         // whereas CST 00 with nothing set writes no IPI at all.
         d.Imposto.IPI.CST = ipi50; d.Imposto.IPI.cEnq = QStringLiteral("999"); },
     "IPI", "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>0.00</vIPI>"
            "</IPITrib></IPI>"},
    {"IPI 52 not taxed", [](TNFe&, TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi52; },
     "IPI", "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>"},
    {"IPI 52 left out by the option", [](TNFe&, TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi52; },
     "IPI", "", nullptr, nullptr, false},
    {"IPI 00 without anything", [](TNFe&, TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi00; }, "IPI", ""},
    {"IPI by unit with producer data", [](TNFe&, TDetCollectionItem& d) {
         TIPI& i = d.Imposto.IPI;
         // CNPJProd, cSelo and qSelo precede cEnq, and the unit form writes qUnid and vUnid
         // instead of vBC and pIPI.
         i.CST = ipi99; i.CNPJProd = QStringLiteral("11444777000161"); i.cSelo = QStringLiteral("SELO1"); i.qSelo = 3;
         i.cEnq = QStringLiteral("101"); i.qUnid = 10; i.vUnid = M(0.5); i.vIPI = M(5); },
     "IPI", "<IPI><CNPJProd>11444777000161</CNPJProd><cSelo>SELO1</cSelo><qSelo>3</qSelo><cEnq>101</cEnq>"
            "<IPITrib><CST>99</CST><qUnid>10.0000</qUnid><vUnid>0.5000</vUnid><vIPI>5.00</vIPI></IPITrib></IPI>"},
    {"IPI with both forms keeps the unit form", [](TNFe&, TDetCollectionItem& d) {
         TIPI& i = d.Imposto.IPI;
         // With both forms set, the unit form wins: vBC and pIPI are dropped and alert O07 is
         // raised.
         i.CST = ipi50; i.vBC = M(100); i.pIPI = M(5); i.qUnid = 10; i.vUnid = M(0.5); i.vIPI = M(5); },
     "IPITrib", "<IPITrib><CST>50</CST><qUnid>10.0000</qUnid><vUnid>0.5000</vUnid><vIPI>5.00</vIPI></IPITrib>",
     "O07", "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"},
    {"II on an import CFOP with zeros", [](TNFe&, TDetCollectionItem& d) { d.Prod.CFOP = QStringLiteral("3102"); },
     "II", "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>"},
    {"II absent on a domestic CFOP", [](TNFe&, TDetCollectionItem&) {}, "II", ""},
    {"PIS 01 of an NFC-e with zeros", [](TNFe& n, TDetCollectionItem& d) { nfce(n); d.Imposto.PIS = TPIS(); },
     "PIS", ""},
    {"PIS 01 of an NF-e with zeros", [](TNFe&, TDetCollectionItem& d) { d.Imposto.PIS = TPIS(); },
     "PIS", "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>"},
    {"PIS 07 of an NFC-e", [](TNFe& n, TDetCollectionItem& d) { nfce(n); d.Imposto.PIS = TPIS(); d.Imposto.PIS.CST = pis07; },
     "PIS", "<PIS><PISNT><CST>07</CST></PISNT></PIS>"},
    {"PIS 99 of an NFC-e with zeros",
     [](TNFe& n, TDetCollectionItem& d) { nfce(n); d.Imposto.PIS = TPIS(); d.Imposto.PIS.CST = pis99; },
     "PIS", "<PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>"},
    {"PIS 03 by quantity", [](TNFe&, TDetCollectionItem& d) {
         // PIS is reset to defaults first, so only the quantity fields set here are present.
         d.Imposto.PIS = TPIS(); d.Imposto.PIS.CST = pis03; d.Imposto.PIS.qBCProd = 2; d.Imposto.PIS.vAliqProd = M(0.1);
         d.Imposto.PIS.vPIS = M(0.2); },
     "PIS", "<PIS><PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.20</vPIS>"
            "</PISQtde></PIS>"},
    {"PIS other with both forms", [](TNFe&, TDetCollectionItem& d) {
         // PIS is not reset here, so vPIS 0.99 comes from the base note. The base vBC and pPIS are
         // dropped in favour of the quantity form, and alert Q05 is raised.
         d.Imposto.PIS.CST = pis49; d.Imposto.PIS.qBCProd = 2; d.Imposto.PIS.vAliqProd = M(0.1); },
     "PISOutr", "<PISOutr><CST>49</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.99</vPIS></PISOutr>",
     "Q05", "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"},
    {"COFINS 02", [](TNFe&, TDetCollectionItem& d) { d.Imposto.COFINS.CST = cof02; },
     "COFINS", "<COFINS><COFINSAliq><CST>02</CST><vBC>60.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>4.56</vCOFINS>"
               "</COFINSAliq></COFINS>"},
    {"COFINS other by quantity", [](TNFe&, TDetCollectionItem& d) {
         // Reset first. The COFINS 02 case above keeps the base note's values instead: 60.00 at
         // 7.6% gives 4.56.
         d.Imposto.COFINS = TCOFINS(); d.Imposto.COFINS.CST = cof99; d.Imposto.COFINS.qBCProd = 3;
         d.Imposto.COFINS.vAliqProd = M(0.2); d.Imposto.COFINS.vCOFINS = M(0.6); },
     "COFINS", "<COFINS><COFINSOutr><CST>99</CST><qBCProd>3.0000</qBCProd><vAliqProd>0.2000</vAliqProd>"
               "<vCOFINS>0.60</vCOFINS></COFINSOutr></COFINS>"},
    {"PIS ST by rate with its indicator", [](TNFe&, TDetCollectionItem& d) {
         // The model fields vBc and pPis map to the vBC and pPIS tags, and ispPISSTCompoe is
         // written as indSomaPISST 1.
         TPISST& p = d.Imposto.PISST; p.vBc = M(100); p.pPis = M(1.65); p.vPIS = M(1.65); p.indSomaPISST = ispPISSTCompoe; },
     "PISST", "<PISST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS><indSomaPISST>1</indSomaPISST></PISST>"},
    {"PIS ST with only a value", [](TNFe&, TDetCollectionItem& d) { d.Imposto.PISST.vPIS = M(1); }, "PISST", ""},
    {"PIS ST with both forms writes two groups", [](TNFe&, TDetCollectionItem& d) {
         // esperado is null because the two PISST groups are compared in their own test; only the
         // R01 alert is checked here.
         TPISST& p = d.Imposto.PISST; p.vBc = M(100); p.pPis = M(1); p.qBCProd = 2; p.vAliqProd = M(0.5); p.vPIS = M(1); },
     "imposto", nullptr, "R01",
     "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"},
    {"COFINS ST by quantity", [](TNFe&, TDetCollectionItem& d) {
         // iscCOFINSSTNaoCompoe is written as indSomaCOFINSST 0.
         TCOFINSST& c = d.Imposto.COFINSST; c.qBCProd = 2; c.vAliqProd = M(0.5); c.vCOFINS = M(1);
         c.indSomaCOFINSST = iscCOFINSSTNaoCompoe; },
     "COFINSST", "<COFINSST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vCOFINS>1.00</vCOFINS>"
                 "<indSomaCOFINSST>0</indSomaCOFINSST></COFINSST>"},
    {"service item: IPI before ISSQN, no ICMS", [](TNFe&, TDetCollectionItem& d) {
         // ipi53 with no cEnq still gets cEnq 999 in IPINT. PIS and COFINS come from the base
         // note: 60.00 at 1.65% is 0.99, and at 7.6% is 4.56.
         servico(d); d.Imposto.IPI.CST = ipi53; },
     "imposto", "<imposto><IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI><ISSQN><vBC>100.00</vBC>"
                "<vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG><cListServ>14.01</cListServ>"
                "<indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN><PIS><PISAliq><CST>01</CST><vBC>60.00</vBC>"
                "<pPIS>1.6500</pPIS><vPIS>0.99</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>60.00</vBC>"
                "<pCOFINS>7.6000</pCOFINS><vCOFINS>4.56</vCOFINS></COFINSAliq></COFINS></imposto>"},
    {"ISSQN service code without the point", [](TNFe&, TDetCollectionItem& d) {
         // The four-character code is still written, and alert U06 reports it as shorter than the
         // minimum.
         servico(d); d.Imposto.ISSQN.cListServ = QStringLiteral("1401"); d.Imposto.ISSQN.cMunFG = 1234567; },
     "cListServ", "<cListServ>1401</cListServ>", "U06", "Tamanho menor que o mínimo permitido"},
    {"ISSQN bad municipality", [](TNFe&, TDetCollectionItem& d) { servico(d); d.Imposto.ISSQN.cMunFG = 3550309; },
     "cMunFG", "<cMunFG>3550309</cMunFG>", "U05", "Conteúdo inválido"},
    {"ICMS shared with the destination", [](TNFe&, TDetCollectionItem& d) {
         // vICMSUFRemet is never set, yet it is written as 0.00; pICMSInter keeps two decimals
         // while the other rates keep four.
         TICMSUFDest& u = d.Imposto.ICMSUFDest; u.vBCUFDest = M(100); u.vBCFCPUFDest = M(100); u.pFCPUFDest = M(2);
         u.pICMSUFDest = M(18); u.pICMSInter = M(12); u.pICMSInterPart = M(100); u.vFCPUFDest = M(2);
         u.vICMSUFDest = M(6); },
     "ICMSUFDest", "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest>"
                   "<pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
                   "<pICMSInterPart>100.0000</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest>"
                   "<vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"},
    {"ICMS shared before 4.00", [](TNFe& n, TDetCollectionItem& d) {
         // Under 3.10, vBCFCPUFDest is left out, while the other amounts are written as zeros.
         n.infNFe.Versao = 3.10; d.Imposto.ICMSUFDest.pICMSInterPart = M(40); d.Imposto.ICMSUFDest.pICMSInter = M(4); },
     "ICMSUFDest", "<ICMSUFDest><vBCUFDest>0.00</vBCUFDest><pFCPUFDest>0.0000</pFCPUFDest>"
                   "<pICMSUFDest>0.0000</pICMSUFDest><pICMSInter>4.00</pICMSInter><pICMSInterPart>40.0000</pICMSInterPart>"
                   "<vFCPUFDest>0.00</vFCPUFDest><vICMSUFDest>0.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet>"
                   "</ICMSUFDest>"},
    {"returned IPI", [](TNFe&, TDetCollectionItem& d) { d.pDevol = M(100); d.vIPIDevol = M(3.5); },
     "impostoDevol", "<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>3.50</vIPIDevol></IPI></impostoDevol>"},
    {"item observation with a long field name", [](TNFe&, TDetCollectionItem& d) {
         // The quotes and the ampersand are escaped inside the attribute, and the over-long name
         // raises VA03.
         d.obsCont.xCampo = QStringLiteral("Campo \"longo\" & largo"); d.obsCont.xTexto = QStringLiteral("Texto"); },
     "obsItem", "<obsItem><obsCont xCampo=\"Campo &quot;longo&quot; &amp; largo\"><xTexto>Texto</xTexto></obsCont></obsItem>",
     "VA03", "Tamanho maior que o máximo permitido"},
    {"fiscal observation without a field name", [](TNFe&, TDetCollectionItem& d) {
         // An empty xCampo is still written as an empty attribute, and it raises VA06.
         d.obsFisco.xTexto = QStringLiteral("Lote 12"); },
     "obsItem", "<obsItem><obsFisco xCampo=\"\"><xTexto>Lote 12</xTexto></obsFisco></obsItem>",
     "VA06", "Nenhum valor informado"},
};

}  // namespace

TEST(NFeWImpostosTest, GruposPorForma)
{
    for (const TaxCase& c : kCasos) {
        SCOPED_TRACE(c.nome);
        TNFe nfe = NotaBase();
        // Removes the second item, so the det element searched belongs to the prepared item.
        nfe.Det.Delete(1);
        // preparar receives the note for note-level changes, such as model or version, together
        // with the one remaining item.
        c.preparar(nfe, nfe.Det[0]);
        Escrita e(nfe);
        // Set on the writer before Gerar runs, so it affects this case's output.
        e.w.Opcoes().GerarTagIPIparaNaoTributado = c.ipiNaoTributado;
        const std::string xml = e.Gerar();
        const std::string det = Grupo(xml, "det");
        // A non-null esperado of "" passes only when the lookup inside det finds no such group.
        if (c.esperado) EXPECT_EQ(Grupo(det, c.grupo), c.esperado);
        if (c.alertaId)
            EXPECT_TRUE(TemAlerta(e.Alertas(), QString::fromLatin1(c.alertaId), QString::fromUtf8(c.alertaMsg)))
                << e.Alertas().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(NFeWImpostosTest, PISSTComAsDuasFormasEscreveDoisGrupos)
{
    // Both PIS ST forms set on the first item must come out as two consecutive PISST groups: the
    // rate form first, then the quantity form, each repeating vPIS.
    TNFe nfe = NotaBase();
    TPISST& p = nfe.Det[0].Imposto.PISST;
    p.vBc = M(100);
    p.pPis = M(1);
    p.qBCProd = 2;
    p.vAliqProd = M(0.5);
    p.vPIS = M(1);
    Escrita e(nfe);
    const std::string imposto = Grupo(e.Gerar(), "imposto");
    // Searched inside imposto, so the order and adjacency of the two groups are part of the check.
    EXPECT_NE(imposto.find("<PISST><vBC>100.00</vBC><pPIS>1.0000</pPIS><vPIS>1.00</vPIS></PISST>"
                           "<PISST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>1.00</vPIS></PISST>"),
              std::string::npos)
        << imposto;
}

// The only change the tax writers make to the model: an empty IPI framework code becomes "999".
TEST(NFeWImpostosTest, EnquadramentoVazioViraNoveNoveNoveNoModelo)
{
    TNFe nfe = NotaBase();
    // Only the first item gets an IPI CST, so the second item shows whether the write-back reaches
    // items left unset.
    nfe.Det[0].Imposto.IPI.CST = ipi52;
    Escrita e(nfe);
    e.Gerar();
    // Gerar writes "999" into the model's empty cEnq for the item with IPI CST 52, the same code
    // that appears in IPINT.
    EXPECT_EQ(nfe.Det[0].Imposto.IPI.cEnq, QStringLiteral("999"));
    // The second item's code stays empty after writing.
    EXPECT_TRUE(nfe.Det[1].Imposto.IPI.cEnq.isEmpty());
}
