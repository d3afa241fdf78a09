// The INI text form of a note: every section written from a filled note reads back to the same
// model, the older key names and the defaults of the reader, and unreadable values that leave the
// note (and the container) untouched with a message naming section and key.

#include "NFeWTestSupport.h"

#include "fiscal/nfe/NFeIni.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "platform/crypto/SecretBox.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace zc::fiscal::nfe;
using nfewtest::M;

namespace {

// Each fixture owns a fresh temporary directory holding both the SecretBox key file and the save
// folder, so the writing side and the reading side never share files. Because dir is declared
// before nfe, it exists when the constructor builds its paths and is destroyed only after nfe.
struct ComponenteIni {
    QTemporaryDir dir;
    std::unique_ptr<TRIRiNFe> nfe;
    ComponenteIni() {
        // The key file lives inside the temporary directory, so it is created anew for each
        // fixture and removed with it.
        auto box = std::make_shared<zc::crypto::SecretBox>(dir.filePath(QStringLiteral("zelcora.key")));
        nfe = std::make_unique<TRIRiNFe>(box);
        // Pointing PathSalvar into the temporary directory keeps anything the component saves
        // during GerarXML or loading under this fixture's directory.
        nfe->Configuracoes().Arquivos.PathSalvar = dir.filePath(QStringLiteral("Docs"));
    }
    // The reference points into nfe's container, so it is valid only while this fixture lives.
    TNotasFiscais& notas() { return nfe->NotasFiscais(); }
};

// Hours, minutes and seconds default to zero, so Dia(2024, 5, 1) is midnight of that day in local
// time.
QDateTime Dia(int a, int m, int d, int h = 0, int mi = 0, int s = 0) { return QDateTime(QDate(a, m, d), QTime(h, mi, s)); }

// What the text form does not carry, made equal on both sides.
void SoOQueOIniLeva(TNFe& n) {
    // Every field reset here is reset on both the expected and the read note, so the comparison
    // skips the signature, the protocol, hSaiEnt, cDV and the CSRT values.
    n.signature = {};
    n.procNFe = {};
    n.Ide.hSaiEnt = {};
    n.Ide.cDV = 0;
    n.infRespTec.idCSRT = 0;
    n.infRespTec.hashCSRT.clear();
    // The one-element list only gives a pointer alias. The group is rebuilt from its own fields
    // with its second member left default, which drops that member on both sides.
    for (auto* l : {&n.Retirada}) *l = TRetirada{l->CNPJCPF, {}, l->xLgr, l->nro, l->xCpl, l->xBairro, l->cMun, l->xMun, l->UF};
    for (auto* l : {&n.Entrega}) *l = TEntrega{l->CNPJCPF, {}, l->xLgr, l->nro, l->xCpl, l->xBairro, l->cMun, l->xMun, l->UF};
    // Per item, indISSRet and vBCProd are dropped the same way, whatever the filler put there.
    for (TDetCollectionItem& d : n.Det) {
        d.Imposto.ISSQN.indISSRet = {};
        d.Imposto.COFINS.vBCProd = {};
    }
}

// Returns the names of the differing groups, each followed by a space, so an empty string means
// equal. A failure such as "Ide Det " points straight at the groups that diverged.
std::string Diferencas(const TNFe& a, const TNFe& b) {
    std::string s;
    const auto c = [&s](bool igual, const char* grupo) {
        if (!igual) s += std::string(grupo) + " ";
    };
    c(a.infNFe == b.infNFe, "infNFe");
    c(a.Ide == b.Ide, "Ide");
    c(a.Emit == b.Emit, "Emit");
    c(a.Avulsa == b.Avulsa, "Avulsa");
    c(a.Dest == b.Dest, "Dest");
    c(a.Retirada == b.Retirada, "Retirada");
    c(a.Entrega == b.Entrega, "Entrega");
    c(a.autXML == b.autXML, "autXML");
    // Items are paired only up to the shorter list, and a length mismatch is reported separately
    // as Det.Count. The whole-item check after Prod and Imposto catches differences in item fields
    // outside those two groups.
    for (int i = 0; i < std::min(a.Det.Count(), b.Det.Count()); ++i) {
        c(a.Det[i].Prod == b.Det[i].Prod, "Det.Prod");
        c(a.Det[i].Imposto == b.Det[i].Imposto, "Det.Imposto");
        c(a.Det[i] == b.Det[i], "Det");
    }
    c(a.Det.Count() == b.Det.Count(), "Det.Count");
    c(a.Total == b.Total, "Total");
    c(a.Transp == b.Transp, "Transp");
    c(a.Cobr == b.Cobr, "Cobr");
    c(a.pag == b.pag, "pag");
    c(a.infIntermed == b.infIntermed, "infIntermed");
    c(a.InfAdic == b.InfAdic, "InfAdic");
    c(a.exporta == b.exporta, "exporta");
    c(a.compra == b.compra, "compra");
    c(a.cana == b.cana, "cana");
    c(a.infNFeSupl == b.infNFeSupl, "infNFeSupl");
    c(a.infRespTec == b.infRespTec, "infRespTec");
    return s;
}

// A case pairs a trace name with a filler that adds groups on top of NotaBase before the note is
// generated.
struct Caso {
    const char* nome;
    std::function<void(TNFe&)> preencher;
};

// The nota-base case has an empty filler, so it checks the base note alone. Each other case fills
// one area of the model.
const Caso kCasos[] = {
    {"nota-base", [](TNFe&) {}},
    {"referencias-de-cada-tipo",
     [](TNFe& n) {
         // Each New() appends an item and returns a reference to it. Five references are added,
         // each using a different kind of reference field, so every kind of reference section is
         // written and read back.
         n.Ide.NFref.New().refNFe = QStringLiteral("35240511222333000181550010000012341202405176");
         TNFrefCollectionItem& nf = n.Ide.NFref.New();
         nf.RefNF = {35, QStringLiteral("2405"), QStringLiteral("11222333000181"), 1, 2, 345};
         TNFrefCollectionItem& p = n.Ide.NFref.New();
         p.RefNFP = {41, QStringLiteral("2404"), QStringLiteral("12345678909"), QStringLiteral("ISENTO"), QStringLiteral("04"), 1, 77};
         n.Ide.NFref.New().refCTe = QStringLiteral("35240511222333000181570010000000011000000011");
         TNFrefCollectionItem& e = n.Ide.NFref.New();
         e.RefECF = {ECFModRef2D, QStringLiteral("001"), QStringLiteral("000123")};
         // The contingency date-time and a justification with accents and digits must come back
         // unchanged.
         n.Ide.dhCont = Dia(2024, 5, 10, 9, 0, 0);
         n.Ide.xJust = QStringLiteral("Sem comunicação com a SEFAZ desde as 8h");
     }},
    {"avulsa-retirada-entrega-autxml",
     [](TNFe& n) {
         n.Avulsa = {QStringLiteral("11222333000181"), QStringLiteral("SEFAZ"), QStringLiteral("123"), QStringLiteral("FISCAL"),
                     QStringLiteral("1133334444"), QStringLiteral("SP"), QStringLiteral("9876"), Dia(2024, 5, 1), M(12.5),
                     QStringLiteral("POSTO"), Dia(2024, 5, 2)};
         n.Retirada.CNPJCPF = QStringLiteral("11222333000181");
         n.Retirada.xLgr = QStringLiteral("RUA A");
         n.Retirada.nro = QStringLiteral("1");
         n.Retirada.xBairro = QStringLiteral("CENTRO");
         n.Retirada.cMun = 3550308;
         n.Retirada.xMun = QStringLiteral("SAO PAULO");
         n.Retirada.UF = QStringLiteral("SP");
         // Only two fields of Entrega are set, so the rest must come back empty rather than take a
         // reader default.
         n.Entrega.CNPJCPF = QStringLiteral("12345678909");
         n.Entrega.xLgr = QStringLiteral("RUA B");
         // Two authorised entries: one with 14 digits and one with 11, both held in CNPJCPF.
         n.autXML.New().CNPJCPF = QStringLiteral("11222333000181");
         n.autXML.New().CNPJCPF = QStringLiteral("12345678909");
     }},
    {"listas-do-item",
     [](TNFe& n) {
         // This relies on NotaBase having at least one item.
         TDetCollectionItem& d = n.Det[0];
         TProd& p = d.Prod;
         p.NVE.New().NVE = QStringLiteral("AA0001");
         p.rastro.New() = {QStringLiteral("L1"), 3.5, Dia(2024, 1, 2), Dia(2026, 1, 2), QStringLiteral("AG")};
         TDICollectionItem& di = p.DI.New();
         di.nDi = QStringLiteral("DI-1");
         di.dDi = Dia(2024, 3, 1);
         di.xLocDesemb = QStringLiteral("SANTOS");
         di.UFDesemb = QStringLiteral("SP");
         di.dDesemb = Dia(2024, 3, 5);
         di.tpViaTransp = tvMaritima;
         di.vAFRMM = M(10.25);
         di.tpIntermedio = tiContaOrdem;
         di.CNPJ = QStringLiteral("11222333000181");
         di.UFTerceiro = QStringLiteral("RJ");
         di.cExportador = QStringLiteral("EXP");
         di.adi.New() = {1, 1, QStringLiteral("FAB"), M(1.5), QStringLiteral("D1")};
         // The second addition has a zero and an empty field, so values at their defaults must
         // also survive the round trip.
         di.adi.New() = {1, 2, QStringLiteral("FAB2"), M(0), QString()};
         p.detExport.New() = {QStringLiteral("DRAW1"), QStringLiteral("RE1"), QStringLiteral("CH1"), 2};
         // Empty and zero fields between filled ones check that the writer keeps positions and the
         // reader does not shift later values.
         p.med.New() = {QStringLiteral("1234567890123"), QStringLiteral("ISENTO"), {}, 0, {}, {}, M(99.9)};
         p.arma.New() = {taUsoRestrito, QStringLiteral("S1"), QStringLiteral("C1"), QStringLiteral("PISTOLA")};
         p.CredPresumido.New() = {QStringLiteral("CP1"), 1.5, 2.25};
         d.pDevol = M(50);
         d.vIPIDevol = M(3.3);
         d.obsCont = {QStringLiteral("LOTE"), QStringLiteral("123")};
         d.obsFisco = {QStringLiteral("FISCO"), QStringLiteral("ABC")};
         p.veicProd.chassi = QStringLiteral("9BWZZZ377VT004251");
         p.veicProd.tpOP = toVendaDireta;
         p.veicProd.anoMod = 2024;
         p.veicProd.condVeic = cvInacabado;
         p.veicProd.tpRest = 9;
     }},
    {"combustivel-e-impostos",
     [](TNFe& n) {
         // This case fills the fuel group and every tax group of the first item, including groups
         // that a real sale would not combine.
         TDetCollectionItem& d = n.Det[0];
         TComb& c = d.Prod.comb;
         c.cProdANP = 210203001;
         c.descANP = QStringLiteral("GLP");
         c.pGLP = M(60);
         c.UFcons = QStringLiteral("SP");
         c.qTemp = 1.2345;
         c.origComb.New() = {iiImportado, 35, M(100)};
         c.CIDE = {10.5, M(0.1), M(1.05)};
         c.encerrante = {1, 2, 3, 1000.5, 1010.25};
         c.ICMS = {M(10), M(1.8), M(0), M(0)};
         c.ICMSInter = {M(5), M(0.6)};
         c.ICMSCons = {M(4), M(0.5), QStringLiteral("RJ")};
         TImposto& im = d.Imposto;
         im.ICMS.CST = cst10;
         im.ICMS.vBC = M(100);
         im.ICMS.pICMS = M(18);
         im.ICMS.vICMS = M(18);
         im.ICMS.modBCST = dbisMargemValorAgregado;
         im.ICMS.pMVAST = M(40);
         im.ICMS.vBCST = M(140);
         im.ICMS.UFST = QStringLiteral("SP");
         // Nine values are given in the aggregate's member order. Most are distinct, so a swapped
         // key on write or read shows up as a difference.
         im.ICMSUFDest = {M(100), M(100), M(2), M(18), M(12), M(100), M(2), M(4), M(2)};
         im.IPI.cEnq = QStringLiteral("999");
         im.IPI.CST = ipi50;
         im.IPI.vBC = M(100);
         im.IPI.pIPI = M(5);
         im.IPI.vIPI = M(5);
         im.IPI.qSelo = 3;
         im.II = {M(100), M(10), M(11), M(1)};
         im.PIS.CST = pis99;
         im.PIS.vBC = M(100);
         im.PIS.pPIS = M(1.65);
         im.PIS.qBCProd = 2;
         im.PIS.vAliqProd = M(0.5);
         im.PIS.vPIS = M(1.65);
         im.PISST = {M(10), M(1), 0, M(0), M(0.1), ispPISSTCompoe};
         im.COFINS.CST = cof01;
         im.COFINS.vBC = M(100);
         im.COFINS.pCOFINS = M(7.6);
         im.COFINS.vCOFINS = M(7.6);
         im.COFINSST.vBC = M(10);
         im.COFINSST.vCOFINS = M(0.76);
         im.ISSQN.vBC = M(100);
         im.ISSQN.vAliq = M(5);
         im.ISSQN.vISSQN = M(5);
         im.ISSQN.cMunFG = 3550308;
         im.ISSQN.cListServ = QStringLiteral("14.01");
         im.ISSQN.indISS = iiExigivel;
         im.ISSQN.cPais = 1058;
     }},
    {"fechamento",
     [](TNFe& n) {
         n.Total.ISSQNtot.vServ = M(10);
         n.Total.ISSQNtot.dCompet = Dia(2024, 5, 1);
         n.Total.retTrib.vRetPIS = M(0.65);
         n.Transp.modFrete = mfContaDestinatario;
         n.Transp.Transporta = {QStringLiteral("11222333000181"), QStringLiteral("TRANSPORTES"), QStringLiteral("ISENTO"),
                                QStringLiteral("RUA C"), QStringLiteral("SANTOS"), QStringLiteral("SP")};
         n.Transp.retTransp.cMunFG = 3548500;
         n.Transp.veicTransp = {QStringLiteral("ABC1D23"), QStringLiteral("SP"), QStringLiteral("RNTC1")};
         n.Transp.Reboque.New() = {QStringLiteral("XYZ9A87"), QStringLiteral("PR"), QString()};
         TVolCollectionItem& v = n.Transp.Vol.New();
         v.qVol = 2;
         v.esp = QStringLiteral("CAIXA");
         v.pesoB = 12.5;
         v.Lacres.New().nLacre = QStringLiteral("L-1");
         v.Lacres.New().nLacre = QStringLiteral("L-2");
         n.Cobr.Fat = {QStringLiteral("F1"), M(100), M(0), M(100)};
         // The list is cleared before adding, so it holds exactly these two duplicates whatever
         // NotaBase put in it. The same applies to pag below.
         n.Cobr.Dup.Clear();
         n.Cobr.Dup.New() = {QStringLiteral("001"), Dia(2024, 6, 10), M(50)};
         n.Cobr.Dup.New() = {QStringLiteral("002"), Dia(2024, 7, 10), M(50)};
         n.pag.Clear();
         TpagCollectionItem& p1 = n.pag.New();
         p1.tPag = fpCartaoCredito;
         p1.vPag = M(60);
         p1.tBand = bcElo;
         p1.cAut = QStringLiteral("A1");
         p1.tpIntegra = tiPagIntegrado;
         TpagCollectionItem& p2 = n.pag.New();
         p2.tPag = fpDinheiro;
         p2.vPag = M(50);
         p2.dPag = Dia(2024, 5, 10);
         // vTroco belongs to the payment list as a whole, not to an item. The legacy-key test
         // shows where it is written.
         n.pag.vTroco = M(10);
         n.infIntermed = {QStringLiteral("11222333000181"), QStringLiteral("LOJA1")};
         n.InfAdic.infAdFisco = QStringLiteral("FISCO");
         // The C++ escape gives a literal backslash sequence here. Together with the CRLF, it must
         // come back byte for byte and must not produce the blank line checked below.
         n.InfAdic.infCpl = QStringLiteral("primeira linha\r\nsegunda linha com \\x41 literal");
         n.InfAdic.obsCont.New() = {QStringLiteral("PEDIDO"), QStringLiteral("5555")};
         n.InfAdic.obsFisco.New() = {QStringLiteral("F"), QStringLiteral("X")};
         n.InfAdic.procRef.New() = {QStringLiteral("P1"), ipJusticaFederal, taTermoAcordo};
         // The three trailing empty strings must stay empty after the round trip.
         n.exporta = {QStringLiteral("SP"), QStringLiteral("SANTOS"), QString(), QString(), QString()};
         n.compra = {QStringLiteral("E1"), QStringLiteral("P1"), QStringLiteral("C1")};
         n.cana.safra = QStringLiteral("2023/2024");
         n.cana.qTotMes = 1.5;
         n.cana.fordia.New() = {1, 2.5};
         n.cana.deduc.New() = {QStringLiteral("FRETE"), M(3)};
         // Both texts hold characters such as '?', '=' and '|', which the INI line must carry
         // without splitting.
         n.infNFeSupl = {QStringLiteral("https://qr/?p=1|2"), QStringLiteral("https://consulta")};
         n.infRespTec = {QStringLiteral("11222333000181"), QStringLiteral("SUPORTE"), QStringLiteral("s@x.com"), QStringLiteral("11999999999")};
     }},
};

}  // namespace

// Each case runs in its own pair of fixtures, so state never leaks from one case to the next.
TEST(NFeIniTest, CadaSecaoVoltaComoFoiEscrita) {
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        ComponenteIni origem;
        NotaFiscal& n = origem.notas().Add();
        n.NFe = nfewtest::NotaBase();
        caso.preencher(n.NFe);
        // GerarXML runs before GerarIni because GerarIni throws for a note that has no valid key
        // yet, as the last test shows.
        n.GerarXML();
        const QString ini = origem.notas().GerarIni();
        ASSERT_FALSE(ini.isEmpty());
        // Even with a multi-line infCpl, the written text contains no empty line.
        EXPECT_FALSE(ini.contains(QStringLiteral("\r\n\r\n")));

        ComponenteIni destino;
        // A separate fixture reads the text, so the result depends only on the INI and not on the
        // origin's note.
        ASSERT_TRUE(destino.notas().LoadFromIni(ini));
        // Both are copies, so clearing fields for the comparison leaves the container's note
        // intact for the second GerarIni below.
        TNFe esperado = n.NFe, lido = destino.notas().Items(0).NFe;
        SoOQueOIniLeva(esperado);
        SoOQueOIniLeva(lido);
        EXPECT_EQ(Diferencas(esperado, lido), "") << ini.toStdString();
        // Written again, the text is the same.
        EXPECT_EQ(destino.notas().GerarIni(), ini);
    }
}

// The text mixes legacy section and key names with omitted keys, and checks which defaults the
// reader fills in.
TEST(NFeIniTest, ChavesAntigasEValoresPadrao) {
    ComponenteIni c;
    // The environment is set before reading. tpAmb is then expected to come from these settings,
    // because the text does not give it.
    c.nfe->Configuracoes().WebServices.Ambiente = taProducao;
    const QString ini = QStringLiteral(
        "; gerado por outro sistema\r\n"
        "[ide]\r\nNaturezaOperacao=VENDA\r\nNumero=77\r\nEmissao=10/05/2024 10:30:00-03:00\r\n"
        "[emit]\r\nCNPJ=11222333000181\r\nRazao=LIVRARIA\r\nUF=SP\r\ncMun=3550308\r\n"
        "[NFref001]\r\nTipo=SAT\r\nrefNFe=35240511222333000181590000000000011000000011\r\n"
        "[NFref002]\r\nTipo=XYZ\r\n"
        "[NFref004]\r\nrefCTe=1\r\n"
        "[autXML001]\r\nCNPJ=11.222.333/0001-81\r\n[autXML02]\r\nCPF=123.456.789-09\r\n"
        "[Produto001]\r\nCodigo=\r\nDescricao=LIVRO\r\nQuantidade=1.234,5\r\nValorUnitario=2\r\nUnidade=UN\r\n"
        "[ICMS001]\r\nCSOSN=102\r\n"
        "[IPI001]\r\nCST=77\r\ncEnq=999\r\n"
        "[PISST001]\r\nvBC=10\r\n[COFINSST001]\r\npCOFINS=1\r\n"
        "[ISSQN001]\r\nValorBase=100\r\nvBC=50\r\ncMunFG=3550308\r\n"
        "[det002]\r\ncProd=2\r\n"
        "[pag001]\r\ntPag=01\r\nvPag=10\r\n[pag002]\r\ntPag=01\r\nvTroco=5\r\n[pag003]\r\ntPag=01\r\nvTroco=0\r\n"
        "[Volume001]\r\nPesoBruto=12,5\r\n"
        "[lacres001001]\r\nnLacre=A\r\n[Lacre001001]\r\nnLacre=B\r\n"
        "[Duplicata001]\r\nNumero=001\r\nDataVencimento=10/06/24\r\n"
        "[compra]\r\nxPed=P9\r\n");
    ASSERT_TRUE(c.notas().LoadFromIni(ini));
    const TNFe& n = c.notas().Items(0).NFe;
    EXPECT_EQ(n.Ide.natOp, QStringLiteral("VENDA"));
    EXPECT_EQ(n.Ide.nNF, 77);
    // modelo, serie, verProc and Versao are absent from the text, so these values are the reader's
    // defaults.
    EXPECT_EQ(n.Ide.modelo, 65);
    EXPECT_EQ(n.Ide.serie, 1);
    EXPECT_EQ(n.Ide.tpAmb, taProducao);
    EXPECT_EQ(n.Ide.verProc, QStringLiteral("RIRiNFe"));
    EXPECT_EQ(n.Ide.dEmi, Dia(2024, 5, 10, 10, 30, 0));
    // The text gives only UF=SP in the emitter section, yet cUF comes back as 35.
    EXPECT_EQ(n.Ide.cUF, 35);
    EXPECT_EQ(n.Ide.cMunFG, 3550308);
    EXPECT_DOUBLE_EQ(n.infNFe.Versao, 4.00);
    ASSERT_EQ(n.Ide.NFref.Count(), 2);  // the missing third ends the list
    EXPECT_EQ(n.Ide.NFref[0].refNFe, QStringLiteral("35240511222333000181590000000000011000000011"));
    // NFref002 has an unknown Tipo. It still takes a slot in the list, but as a default item.
    EXPECT_EQ(n.Ide.NFref[1], TNFrefCollectionItem{});
    // autXML02 is read despite its two-digit suffix, and the dots, slash and dash are stripped
    // from the document numbers.
    ASSERT_EQ(n.autXML.Count(), 2);
    EXPECT_EQ(n.autXML[0].CNPJCPF, QStringLiteral("11222333000181"));
    EXPECT_EQ(n.autXML[1].CNPJCPF, QStringLiteral("12345678909"));
    // The second item comes from a det002 section that holds only cProd.
    ASSERT_EQ(n.Det.Count(), 2);
    const TDetCollectionItem& d = n.Det[0];
    EXPECT_TRUE(d.Prod.cProd.isEmpty());
    // "1.234,5" reads as 1234.5, with the dot as thousands separator and the comma as decimal
    // mark. The taxable quantity, unit and price repeat the commercial ones when their keys are
    // absent.
    EXPECT_DOUBLE_EQ(d.Prod.qCom, 1234.5);
    EXPECT_DOUBLE_EQ(d.Prod.qTrib, 1234.5);
    EXPECT_DOUBLE_EQ(d.Prod.vUnTrib, 2);
    EXPECT_EQ(d.Prod.uTrib, QStringLiteral("UN"));
    // Only CSOSN is given, so CST keeps its default.
    EXPECT_EQ(d.Imposto.ICMS.CSOSN, csosn102);
    EXPECT_EQ(d.Imposto.ICMS.CST, cst00);
    EXPECT_TRUE(d.Imposto.IPI.cEnq.isEmpty());  // unknown CST: nothing else read
    // The PISST value is read from the vBC key into the field spelled vBc.
    EXPECT_EQ(d.Imposto.PISST.vBc, M(10));
    // pCOFINS in the COFINSST section is ignored and leaves the default.
    EXPECT_EQ(d.Imposto.COFINSST.pCOFINS, zc::Money());
    // ISSQN holds both ValorBase=100 and vBC=50, and the legacy key wins.
    EXPECT_EQ(d.Imposto.ISSQN.vBC, M(100));
    EXPECT_EQ(n.Det[1].Prod.cProd, QStringLiteral("2"));
    // All three payment sections become items. vTroco stays 5 from pag002, because pag003's
    // vTroco=0 does not replace it.
    EXPECT_EQ(n.pag.Count(), 3);
    EXPECT_EQ(n.pag.vTroco, M(5));
    ASSERT_EQ(n.Transp.Vol.Count(), 1);
    EXPECT_DOUBLE_EQ(n.Transp.Vol[0].pesoB, 12.5);
    // PesoBruto with a decimal comma reads as 12.5. qVol is absent, so it stays 0.
    EXPECT_EQ(n.Transp.Vol[0].qVol, 0);
    // Only the lacres section is read; the Lacre section with the same numbers adds nothing.
    ASSERT_EQ(n.Transp.Vol[0].Lacres.Count(), 1);
    EXPECT_EQ(n.Transp.Vol[0].Lacres[0].nLacre, QStringLiteral("A"));
    // The two-digit year in DataVencimento is accepted.
    ASSERT_EQ(n.Cobr.Dup.Count(), 1);
    EXPECT_EQ(n.Cobr.Dup[0].nDup, QStringLiteral("001"));
    EXPECT_EQ(n.compra.xPed, QStringLiteral("P9"));
    // The read note has its XML and key; written back, the tag names replace the legacy ones.
    EXPECT_FALSE(c.notas().Items(0).XMLOriginal().isEmpty());
    const QString escrito = c.notas().GerarIni();
    EXPECT_TRUE(escrito.contains(QStringLiteral("\r\nnatOp=VENDA\r\n")));
    EXPECT_FALSE(escrito.contains(QStringLiteral("NaturezaOperacao")));
    // Written back, the change appears once, in pag003. The regex allows no '[' between that
    // header and vTroco=5, so the value lies inside pag003's section.
    EXPECT_TRUE(escrito.contains(QStringLiteral("[pag003]\r\ntPag=01")));
    EXPECT_EQ(escrito.count(QStringLiteral("vTroco=")), 1);
    EXPECT_TRUE(escrito.contains(QRegularExpression(QStringLiteral("\\[pag003\\][^\\[]*vTroco=5"))));
}

TEST(NFeIniTest, TextoOuArquivoInvalidoNaoCarregaNada) {
    ComponenteIni c;
    // The boolean result of LoadFromIni is ignored here. The lambda returns the exception text, or
    // an empty string when nothing was thrown.
    const auto mensagem = [&c](const QString& ini) {
        try {
            c.notas().LoadFromIni(ini);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(mensagem(QString()), QStringLiteral("String INI informada não é válida."));
    EXPECT_EQ(mensagem(QStringLiteral("<a>=[b]")).isEmpty(), true);  // holds "[", "]" and "=": INI text
    // Without '=' the text is taken as a file name, and the message reports that file as missing.
    EXPECT_EQ(mensagem(QStringLiteral("[a]")), QStringLiteral("Arquivo: [a] não encontrado."));
    // Text without brackets is rejected as invalid INI, not looked up as a file.
    EXPECT_EQ(mensagem(QStringLiteral("<NFe>")), QStringLiteral("String INI informada não é válida."));
    // Clearing here removes anything the earlier loads may have added, so each bad text below
    // starts from an empty container.
    c.notas().Clear();

    // A date that is no date, a strict number that is none: the section and key are named, and no
    // note stays in the container.
    struct Ruim {
        // The INI text paired with the fragment that its error message must contain.
        const char* ini;
        const char* trecho;
    } ruins[] = {
        {"[Identificacao]\r\nnNF=1\r\ndhEmi=31/02/2024\r\n", "seção [Identificacao], chave \"dhEmi\""},
        {"[Produto001]\r\ncProd=1\r\n[DI001001]\r\nnDi=1\r\n[LADI001001001]\r\nnAdicao=A\r\n", "seção [LADI001001001], chave \"nAdicao\""},
        {"[Produto001]\r\ncProd=1\r\n[ISSQN001]\r\nvBC=10\r\n", "seção [ISSQN001], chave \"cMunFG\""},
        {"[forDia001]\r\ndia=x\r\n", "seção [forDia001], chave \"dia\""},
        {"[Duplicata001]\r\nnDup=1\r\ndVenc=amanhã\r\n", "seção [Duplicata001], chave \"dVenc\""},
    };
    for (const Ruim& r : ruins) {
        SCOPED_TRACE(r.ini);
        // The second call to mensagem only builds the failure output; it repeats the same failed
        // load.
        EXPECT_TRUE(mensagem(QString::fromUtf8(r.ini)).contains(QString::fromUtf8(r.trecho))) << mensagem(QString::fromUtf8(r.ini)).toStdString();
        // After every failed load, the container holds no note.
        EXPECT_EQ(c.notas().Count(), 0);
    }

    // A note that holds data keeps it whole when a read fails.
    NotaFiscal& n = c.notas().Add();
    n.NFe = nfewtest::NotaBase();
    const TNFe antes = n.NFe;
    // LerArqIni on a note that already holds data throws on the impossible date. The equality
    // check then confirms no field was half-written.
    EXPECT_THROW(n.LerArqIni(QStringLiteral("[Produto001]\r\ncProd=9\r\n[rastro001001]\r\nnLote=1\r\ndFab=99/99/99\r\n")), ERIRiNFeException);
    EXPECT_TRUE(n.NFe == antes);

    // From a file, with a byte-order mark.
    QFile f(c.dir.filePath(QStringLiteral("nota.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The UTF-8 byte-order mark must be skipped so the first section header is recognised. The
    // lowercase "sp" leaves cUF at 0, unlike the uppercase SP in the legacy test.
    f.write("\xEF\xBB\xBF[Identificacao]\r\nnatOp=DEVOLUÇÃO\r\n[Emitente]\r\nUF=sp\r\n");
    f.close();
    c.notas().Clear();
    // The same LoadFromIni call accepts a file path as well as INI text.
    ASSERT_TRUE(c.notas().LoadFromIni(f.fileName()));
    EXPECT_EQ(c.notas().Items(0).NFe.Ide.natOp, QStringLiteral("DEVOLUÇÃO"));
    EXPECT_EQ(c.notas().Items(0).NFe.Ide.cUF, 0);
}

// An empty container yields an empty string without throwing. A note added but never generated
// throws the key error instead.
TEST(NFeIniTest, GerarExigeChaveValida) {
    ComponenteIni c;
    EXPECT_TRUE(c.notas().GerarIni().isEmpty());
    c.notas().Add().NFe = nfewtest::NotaBase();
    try {
        c.notas().GerarIni();
        ADD_FAILURE() << "a note never generated has no key";
    } catch (const ERIRiNFeException& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("NFe Inconsistente para gerar INI. Chave Inválida."));
    }
}
