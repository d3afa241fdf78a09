// The product group and its specific sub-groups.

#include "NFeWTestSupport.h"

#include <gtest/gtest.h>

using namespace nfewtest;

namespace {

// Checks how the writer emits an item's product group and its sub-groups. Each table case starts
// from a fresh base note, changes only the first item's product, writes the note and cuts out the
// first prod element. It then either searches that element for the expected text or cuts the named
// sub-group from it and compares exactly, and checks one alert when the case names one. Two more
// tests cover blank GTINs, rewritten in the model itself without an alert, and one item past the
// limit of 990, which is still written.
struct ProdCase {
    const char* nome;
    void (*preparar)(TProd&);
    const char* grupo;
    const char* esperado;
    const char* alertaId = nullptr;
    const char* alertaMsg = nullptr;
};

// Expected text is compared exactly with the sub-group, except for grupo "prod", where it only has
// to occur inside the product group. An empty expected text means the sub-group must be absent,
// because Grupo returns an empty string then.
const ProdCase kCasos[] = {
    {"no GTIN from 4.00", [](TProd& p) { p.cEAN.clear(); p.cEANTrib = QStringLiteral("  "); }, "cEANTrib",
     "<cEANTrib>SEM GTIN</cEANTrib>"},
    {"bad GTIN", [](TProd& p) { p.cEAN = QStringLiteral("9788535902779"); }, "cEAN", "<cEAN>9788535902779</cEAN>",
     "I03", "Dígito verificador do GTIN inválido"},
    {"NCM of seven digits", [](TProd& p) { p.NCM = QStringLiteral("4901990"); }, "NCM", "<NCM>4901990</NCM>", "I05",
     "Conteúdo inválido"},
    {"CEST with points and its companions", [](TProd& p) {
         // The points are dropped from CEST on output, and indEscala and CNPJFab are written only
         // because a CEST is present, as the next case shows.
         p.CEST = QStringLiteral("12.345.67"); p.indEscala = ieRelevante; p.CNPJFab = QStringLiteral("11444777000161");
         p.cBenef = QStringLiteral("SP123456"); },
     "prod", "<NCM>49019900</NCM><CEST>1234567</CEST><indEscala>S</indEscala><CNPJFab>11444777000161</CNPJFab>"
             "<cBenef>SP123456</cBenef><CFOP>"},
    {"no CEST: no scale, no maker, benefit kept", [](TProd& p) {
         // Without CEST the scale flag and maker are left out while cBenef stays, so NCM runs
         // straight into cBenef.
         p.indEscala = ieRelevante; p.CNPJFab = QStringLiteral("11444777000161"); p.cBenef = QStringLiteral("SP123456"); },
     "prod", "<NCM>49019900</NCM><cBenef>SP123456</cBenef><CFOP>"},
    {"two medicines in 4.00", [](TProd& p) {
         // Only the first written med is compared, because Grupo stops at the first match; the
         // second occurrence raises K01.
         for (int i = 0; i < 2; ++i) { TmedCollectionItem& m = p.med.Add(); m.cProdANVISA = QStringLiteral("1234567890123"); m.vPMC = M(10); } },
     "med", "<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>10.00</vPMC></med>", "K01",
     "Número de ocorrências maior que o máximo permitido - Máximo 1"},
    {"medicine code of six characters", [](TProd& p) { p.med.Add().cProdANVISA = QStringLiteral("123456"); }, "med",
     "<med><cProdANVISA>123456</cProdANVISA><vPMC>0.00</vPMC></med>", "K01a", "Valor inválido."},
    {"liquefied gas at 100 percent", [](TProd& p) {
         // pGLP takes two decimals and pGNn four; pGNi, never set, is still written as zero.
         p.comb.cProdANP = 210203001; p.comb.descANP = QStringLiteral("GLP"); p.comb.pGLP = M(100); p.comb.pGNn = M(40.5);
         p.comb.vPart = M(3); p.comb.UFcons = QStringLiteral("SP"); },
     "comb", "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>40.5000</pGNn>"
             "<pGNi>0.0000</pGNi><vPart>3.00</vPart><UFCons>SP</UFCons></comb>"},
    {"fuel without ANP code", [](TProd& p) { p.comb.descANP = QStringLiteral("GASOLINA"); }, "comb", ""},
    {"fuel with pump readings and origin", [](TProd& p) {
         // Pump readings take three decimals and pOrig four; pBio is set to zero yet is absent
         // from the expected group.
         TComb& c = p.comb; c.cProdANP = 320102001; c.descANP = QStringLiteral("GASOLINA C COMUM");
         c.UFcons = QStringLiteral("SP"); c.encerrante.nBico = 1; c.encerrante.nTanque = 2; c.encerrante.vEncIni = 1000.5;
         c.encerrante.vEncFin = 1040.25; c.pBio = M(0); TorigCombCollectionItem& o = c.origComb.Add();
         o.indImport = iiNacional; o.cUFOrig = 35; o.pOrig = M(100); },
     "comb", "<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA C COMUM</descANP><UFCons>SP</UFCons>"
             "<encerrante><nBico>1</nBico><nTanque>2</nTanque><vEncIni>1000.500</vEncIni><vEncFin>1040.250</vEncFin>"
             "</encerrante><origComb><indImport>0</indImport><cUFOrig>35</cUFOrig><pOrig>100.0000</pOrig></origComb></comb>"},
    {"import declaration", [](TProd& p) {
         // Dates come out without time, and tag names differ from the fields (nDi is written nDI,
         // nSeqAdi is written nSeqAdic).
         TDICollectionItem& di = p.DI.Add(); di.nDi = QStringLiteral("2412345678"); di.dDi = QDateTime(QDate(2024, 5, 2), QTime());
         di.xLocDesemb = QStringLiteral("Santos"); di.UFDesemb = QStringLiteral("SP");
         di.dDesemb = QDateTime(QDate(2024, 5, 3), QTime()); di.tpViaTransp = tvMaritima; di.vAFRMM = M(0);
         di.tpIntermedio = tiContaPropria; di.cExportador = QStringLiteral("EXP01");
         TAdiCollectionItem& a = di.adi.Add(); a.nAdicao = 1; a.nSeqAdi = 1; a.cFabricante = QStringLiteral("FAB01"); },
     "DI", "<DI><nDI>2412345678</nDI><dDI>2024-05-02</dDI><xLocDesemb>Santos</xLocDesemb><UFDesemb>SP</UFDesemb>"
           "<dDesemb>2024-05-03</dDesemb><tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM><tpIntermedio>1</tpIntermedio>"
           "<cExportador>EXP01</cExportador><adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB01</cFabricante>"
           "</adi></DI>"},
    {"batch", [](TProd& p) {
         TRastroCollectionItem& r = p.rastro.Add(); r.nLote = QStringLiteral("L1"); r.qLote = 2.5;
         r.dFab = QDateTime(QDate(2024, 1, 1), QTime()); r.dVal = QDateTime(QDate(2026, 1, 1), QTime()); },
     "rastro", "<rastro><nLote>L1</nLote><qLote>2.500</qLote><dFab>2024-01-01</dFab><dVal>2026-01-01</dVal></rastro>"},
};

}  // namespace

TEST(NFeWItensTest, ProdutoESeusGrupos)
{
    // Each case builds its own note, so one case's changes never reach the next.
    for (const ProdCase& c : kCasos) {
        SCOPED_TRACE(c.nome);
        TNFe nfe = NotaBase();
        c.preparar(nfe.Det[0].Prod);
        Escrita e(nfe);
        const std::string prod = Grupo(e.Gerar(), "prod");
        const std::string esperado = c.esperado;
        // The prod group also holds the sibling fields, so these cases search for a substring
        // instead of comparing exactly.
        if (std::string(c.grupo) == "prod")
            EXPECT_NE(prod.find(esperado), std::string::npos) << prod;
        else
            EXPECT_EQ(Grupo(prod, c.grupo), esperado);
        // Only the named alert is required; other alerts raised by a case do not fail it.
        if (c.alertaId)
            EXPECT_TRUE(TemAlerta(e.Alertas(), QString::fromLatin1(c.alertaId), QString::fromUtf8(c.alertaMsg)))
                << e.Alertas().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(NFeWItensTest, SemGtinFicaNoModeloENcmDeDoisZerosPassa)
{
    TNFe nfe = NotaBase();
    nfe.Det[0].Prod.cEAN.clear();
    nfe.Det[0].Prod.cEANTrib.clear();
    nfe.Det[0].Prod.NCM = QStringLiteral("00");
    Escrita e(nfe);
    e.Gerar();
    // Escrita keeps a reference to nfe, so the writer's rewrite of both fields is visible here
    // after Gerar.
    EXPECT_EQ(nfe.Det[0].Prod.cEAN, QStringLiteral("SEM GTIN"));
    EXPECT_EQ(nfe.Det[0].Prod.cEANTrib, QStringLiteral("SEM GTIN"));
    EXPECT_TRUE(e.Alertas().isEmpty()) << e.Alertas().join(QLatin1Char('\n')).toStdString();
}

TEST(NFeWItensTest, ItensAlemDoLimiteSaoTodosEscritos)
{
    TNFe nfe = NotaBase();
    // The two base items are removed so that numbering runs 1 to 991 without gaps, one above the
    // maximum of 990.
    nfe.Det.Clear();
    for (int i = 1; i <= 991; ++i) nfe.Det.Add() = ItemLivro(i, 1);
    Escrita e(nfe);
    const std::string xml = e.Gerar();
    EXPECT_NE(xml.find("<det nItem=\"991\">"), std::string::npos);
    EXPECT_TRUE(TemAlerta(e.Alertas(), QStringLiteral("H02"),
                          QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 990")));
}
