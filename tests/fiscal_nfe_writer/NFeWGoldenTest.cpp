// The writer's output, byte for byte, for a wide spread of notes: every item tax group and variant,
// NFC-e, older layouts, processed and signed notes, texts with accents, escapes and control
// characters, optional groups present and absent, and the generator's options. The texts are kept in
// golden/: a change to any byte written (or to any alert raised) shows here, so work on the writer's
// speed cannot change what it writes unnoticed.
//
// To record the texts again after an intended change of output:
//   ZC_NFEW_GOLDEN_RECORD=1 zc_fiscal_nfe_writer_tests --gtest_filter='NFeWGoldenTest.*'

#include "NFeWTestSupport.h"

#include "fiscal/xml/NFeR.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

using namespace nfewtest;

namespace {

// kGolden holds the digest lists and the full note text; kCorpus holds the seed XML files that the
// read-and-rewrite test feeds to the reader.
const QString kGolden = QStringLiteral(ZC_NFEW_GOLDEN_DIR);
const QString kCorpus = QStringLiteral(ZC_NFEW_CORPUS_DIR);

// Any value of the variable, even an empty one, switches all three tests to recording: they write
// their files and return without comparing anything.
bool Gravando() { return qEnvironmentVariableIsSet("ZC_NFEW_GOLDEN_RECORD"); }

// What one note leaves behind: its text and its alerts, one per line after a separator line.
std::string Saida(TNFeW& w)
{
    // The return value of GerarXml is ignored, so a note the writer refuses still leaves whatever
    // text the generator holds plus its alerts, and refusals are pinned by the golden files just
    // as accepted notes are.
    w.GerarXml();
    std::string s = w.Gerador().xml();
    // The separator keeps the alerts apart from the XML, so the same alert added or removed
    // changes the digest even when the XML bytes are equal.
    s += "\n--- alertas ---\n";
    s += w.Gerador().ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
    return s;
}

// Sets the time zone by hand so that date-times are written with a fixed offset whatever zone the
// machine runs in. It returns the writer, so it can be chained as Saida(Preparar(w)).
TNFeW& Preparar(TNFeW& w)
{
    w.TimeZoneConf.ModoDeteccao = tzManual;
    w.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    return w;
}

// A fixed numeric code keeps the access key (and so every byte) the same from run to run.
constexpr int kCodigo = 48542192;

// ---- Pseudo-random notes ----

const char* const kTextos[] = {
    "Livraria", "&", "<", ">", "\"", "'", "Ação", "Educac\u0327a\u0303o", "\n", "\r\n", "\t", "\x01", "\x1f",
    "\x7f", "\xc2\x85", "\U0001F4DA", "€", "“aspas”", " ", "  ", "ß", "ñ", "Ω", "中文", "x\u0301", "São Paulo",
    "Nº", "100%", "a;b", "|", "]]>", "&amp;", "&#x41;", "Gramática & Redação — vol. 2", "9788535902778",
    "Memórias Póstumas de Brás Cubas", "Çà ÿ Ð þ ×÷", "\u00a0nbsp\u00a0", "¼½¾", "ﬁ ligadura", "Ａ largo",
};

// Each note is drawn from a seeded std::mt19937, whose sequence the standard fixes, so a seed
// gives the same note on every platform. Every call consumes numbers, so adding, removing or
// reordering a draw in SortearItem, NotaSorteada or SaidaSorteada shifts every later value and
// changes the recorded digests.
class Sorteio {
public:
    explicit Sorteio(unsigned semente) : m_rng(semente) {}
    // Returns m_rng() % n, so n must not be zero; the slight modulo bias does not matter here.
    unsigned N(unsigned n) { return unsigned(m_rng() % n); }
    // True with odds of about 1 in em. For example, Chance(4) is true when the draw modulo 4 is 0.
    bool Chance(unsigned em) { return N(em) == 0; }
    // One text in six is empty. Otherwise it joins 1 to maxPedacos pieces: Texto(2) gives N(2)+1,
    // that is 1 or 2 pieces, and Texto(1) gives exactly one piece or nothing.
    QString Texto(int maxPedacos = 4)
    {
        if (Chance(6)) return QString();
        QString s;
        const int n = 1 + int(N(unsigned(maxPedacos)));
        for (int i = 0; i < n; ++i) s += QString::fromUtf8(kTextos[N(sizeof kTextos / sizeof *kTextos)]);
        return s;
    }
    // Raw money values include zero, negatives, one-unit amounts and very large magnitudes, so the
    // writer's formatting and range handling are exercised at both ends.
    zc::Money Valor()
    {
        static const int64_t kBrutos[] = {0,        1,          5000,          10000,        123456,     -10000,
                                          99999999, 1234567890, 999999999999LL, 25,          55,         -1,
                                          5,        15,         12345678901234LL, 180000, 16500, 760000};
        return zc::Money::fromRaw(kBrutos[N(sizeof kBrutos / sizeof *kBrutos)]);
    }
    // The doubles include values with no exact binary form (1.005, 2.675, 0.1 + 0.2), very small
    // and very large ones, and a negative, so rounding to the layout's decimals shows in the
    // output.
    double Real()
    {
        static const double kReais[] = {0,       1,        2.5,          0.3333333333, 1234.56789, 1e-5,
                                        0.00005, 2.675,    1.005,        35.9,         -2.5,       123456789.123,
                                        0.125,   99.99995, 1e15,         7.00000005,   0.1 + 0.2,  5.55555555555};
        return kReais[N(sizeof kReais / sizeof *kReais)];
    }
    // A money field left at zero half of the time.
    zc::Money Talvez() { return Chance(2) ? Valor() : zc::Money(); }

private:
    std::mt19937 m_rng;
};

// Overwrites parts of an item already built by ItemLivro. Fields drawn with Chance keep
// ItemLivro's value when the draw fails, so each item mixes fixed and random content.
void SortearItem(TDetCollectionItem& d, Sorteio& s, int nItem)
{
    TProd& p = d.Prod;
    if (s.Chance(3)) p.xProd = s.Texto();
    if (s.Chance(5)) p.cProd = s.Texto(2);
    if (s.Chance(5)) p.cEAN = s.Chance(2) ? QString() : QStringLiteral("7891234567895");
    p.qCom = s.Real();
    p.vUnCom = s.Real();
    // Half of the time the taxable quantity repeats the commercial one, covering both the equal
    // and the differing case.
    p.qTrib = s.Chance(2) ? p.qCom : s.Real();
    p.vUnTrib = s.Real();
    p.vProd = s.Valor();
    p.vFrete = s.Talvez();
    p.vSeg = s.Talvez();
    p.vDesc = s.Talvez();
    p.vOutro = s.Talvez();
    // Casts 0 or 1 to the enum.
    p.IndTot = TfscIndicadorTotal(s.N(2));
    if (s.Chance(3)) p.CEST = QStringLiteral("2803800");
    if (s.Chance(4)) p.indEscala = TfscIndEscala(s.N(3));
    if (s.Chance(4)) p.cBenef = QStringLiteral("SP123456");
    if (s.Chance(4)) p.xPed = s.Texto(2);
    if (s.Chance(4)) p.nItemPed = QStringLiteral("12a");
    if (s.Chance(6)) p.nFCI = QStringLiteral("B01F70AF-10BF-4B1F-848C-65FF57F616FE");
    if (s.Chance(6)) p.EXTIPI = QStringLiteral("01");
    if (s.Chance(6)) p.NVE.Add().NVE = QStringLiteral("AA0001");
    if (s.Chance(6)) {
        TCredPresumidoCollectionItem& c = p.CredPresumido.Add();
        c.cCredPresumido = QStringLiteral("SP000001");
        c.pCredPresumido = s.Real();
        c.vCredPresumido = s.Real();
    }
    if (s.Chance(6)) {
        TDICollectionItem& di = p.DI.Add();
        di.nDi = QStringLiteral("2401234567");
        di.xLocDesemb = s.Texto(2);
        di.UFDesemb = QStringLiteral("SP");
        di.tpViaTransp = TfscTipoViaTransp(s.N(3));
        di.vAFRMM = s.Talvez();
        di.tpIntermedio = TfscTipoIntermedio(s.N(3));
        di.cExportador = QStringLiteral("EXP-1");
        TAdiCollectionItem& a = di.adi.Add();
        a.nAdicao = 1;
        a.nSeqAdi = 1;
        a.cFabricante = QStringLiteral("FAB-1");
        a.vDescDI = s.Talvez();
    }
    if (s.Chance(6)) {
        TdetExportCollectionItem& e = p.detExport.Add();
        e.nDraw = QStringLiteral("20240000001");
        e.nRE = QStringLiteral("240000000001");
        e.chNFe = QStringLiteral("35240511222333000181550010000012341485421921");
        e.qExport = s.Real();
    }
    if (s.Chance(5)) {
        TRastroCollectionItem& r = p.rastro.Add();
        r.nLote = s.Texto(2);
        r.qLote = s.Real();
        r.cAgreg = QStringLiteral("123");
    }
    // At most one specific product group per item: draws 0 to 3 pick medicine, weapon, fuel or
    // vehicle, and 4 to 7, half the draws, add none.
    switch (s.N(8)) {
    case 0: {
        TmedCollectionItem& m = p.med.Add();
        m.cProdANVISA = QStringLiteral("1234567890123");
        m.xMotivoIsencao = s.Texto(2);
        m.vPMC = s.Valor();
        break;
    }
    case 1: {
        TarmaCollectionItem& a = p.arma.Add();
        a.tpArma = TfscTipoArma(s.N(2));
        a.nSerie = QStringLiteral("S123");
        a.nCano = QStringLiteral("C456");
        a.descr = s.Texto();
        break;
    }
    case 2:
        p.comb.cProdANP = 210203001;
        p.comb.descANP = s.Texto(2);
        p.comb.pGLP = s.Talvez();
        p.comb.UFcons = QStringLiteral("SP");
        p.comb.CODIF = QStringLiteral("123");
        p.comb.qTemp = s.Real();
        p.comb.CIDE.qBCProd = s.Real();
        p.comb.CIDE.vAliqProd = s.Valor();
        p.comb.CIDE.vCIDE = s.Valor();
        p.comb.encerrante.nBico = 1;
        p.comb.encerrante.nTanque = 2;
        p.comb.encerrante.vEncIni = s.Real();
        p.comb.encerrante.vEncFin = s.Real();
        p.comb.pBio = s.Talvez();
        if (s.Chance(2)) {
            TorigCombCollectionItem& o = p.comb.origComb.Add();
            o.cUFOrig = 35;
            o.pOrig = s.Valor();
        }
        break;
    case 3:
        p.veicProd.chassi = QStringLiteral("9BWZZZ377VT004251");
        p.veicProd.cCor = QStringLiteral("1");
        p.veicProd.xCor = s.Texto(2);
        p.veicProd.pot = QStringLiteral("100");
        p.veicProd.anoMod = 2024;
        p.veicProd.anoFab = 2023;
        p.veicProd.VIN = QStringLiteral("R");
        p.veicProd.condVeic = TfscCondicaoVeiculo(s.N(3));
        break;
    default:
        break;
    }
    if (s.Chance(5)) p.nRECOPI = QStringLiteral("20240510123456789012");

    TImposto& imp = d.Imposto;
    imp.vTotTrib = s.Talvez();
    TICMS& i = imp.ICMS;
    i.orig = TfscOrigemMercadoria(s.N(11));
    // CST and CSOSN are both filled with an integer from 0 up to the named last value, cast to the
    // enum, whatever CRT the note gets, so the writer's choice between them is what the output
    // records.
    i.CST = TfscCSTIcms(s.N(cst74 + 1));
    i.CSOSN = TfscCSOSNIcms(s.N(csosn900 + 1));
    i.modBC = TfscDeterminacaoBaseIcms(s.N(4));
    i.modBCST = TfscDeterminacaoBaseIcmsST(s.N(6));
    i.motDesICMS = TfscMotivoDesoneracaoICMS(s.N(8));
    i.motDesICMSST = TfscMotivoDesoneracaoICMS(s.N(8));
    // Each listed money field gets its own Talvez draw in list order, so inserting a member here
    // shifts all later draws.
    for (zc::Money TICMS::*m :
         {&TICMS::pRedBC, &TICMS::vBC, &TICMS::pICMS, &TICMS::vICMS, &TICMS::pMVAST, &TICMS::pRedBCST, &TICMS::vBCST,
          &TICMS::pICMSST, &TICMS::vICMSST, &TICMS::pBCOp, &TICMS::vBCSTRet, &TICMS::vICMSSTRet, &TICMS::pCredSN,
          &TICMS::vCredICMSSN, &TICMS::vBCSTDest, &TICMS::vICMSSTDest, &TICMS::vICMSDeson, &TICMS::vICMSOp,
          &TICMS::pDif, &TICMS::vICMSDif, &TICMS::vBCFCP, &TICMS::pFCP, &TICMS::vFCP, &TICMS::vBCFCPST,
          &TICMS::pFCPST, &TICMS::vFCPST, &TICMS::vBCFCPSTRet, &TICMS::pFCPSTRet, &TICMS::vFCPSTRet, &TICMS::pST,
          &TICMS::pRedBCEfet, &TICMS::vBCEfet, &TICMS::pICMSEfet, &TICMS::vICMSEfet, &TICMS::vICMSSubstituto,
          &TICMS::vICMSSTDeson, &TICMS::pFCPDif, &TICMS::vFCPDif, &TICMS::vFCPEfet, &TICMS::adRemICMS,
          &TICMS::vICMSMono, &TICMS::adRemICMSReten, &TICMS::vICMSMonoReten, &TICMS::pRedAdRem, &TICMS::vICMSMonoOp,
          &TICMS::vICMSMonoDif, &TICMS::adRemICMSRet, &TICMS::vICMSMonoRet})
        i.*m = s.Talvez();
    // These quantities stay zero unless a half chance fires, leaving the monophase groups mostly
    // with zero bases.
    i.qBCMono = s.Chance(2) ? s.Real() : 0;
    i.qBCMonoReten = s.Chance(2) ? s.Real() : 0;
    i.qBCMonoRet = s.Chance(2) ? s.Real() : 0;
    if (s.Chance(3)) i.UFST = QStringLiteral("RJ");
    if (s.Chance(4)) i.cBenefRBC = QStringLiteral("SP654321");

    TIPI& ipi = imp.IPI;
    // As with ICMS, the CST is cast from any integer in 0 up to ipi55.
    ipi.CST = TfscCstIpi(s.N(ipi55 + 1));
    ipi.cEnq = s.Chance(2) ? QStringLiteral("999") : QString();
    if (s.Chance(4)) ipi.CNPJProd = QStringLiteral("11444777000161");
    ipi.vBC = s.Talvez();
    ipi.pIPI = s.Talvez();
    ipi.vIPI = s.Talvez();
    ipi.qUnid = s.Chance(3) ? s.Real() : 0;
    ipi.vUnid = s.Talvez();
    if (s.Chance(4)) {
        imp.II.vBc = s.Valor();
        imp.II.vDespAdu = s.Talvez();
        imp.II.vII = s.Talvez();
        imp.II.vIOF = s.Talvez();
    }
    // PIS and COFINS are always filled, each with its CST cast from 0 up to the last named value
    // and quantity fields zero two times in three.
    imp.PIS.CST = TfscCstPis(s.N(pis99 + 1));
    imp.PIS.vBC = s.Talvez();
    imp.PIS.pPIS = s.Talvez();
    imp.PIS.vPIS = s.Talvez();
    imp.PIS.qBCProd = s.Chance(3) ? s.Real() : 0;
    imp.PIS.vAliqProd = s.Chance(3) ? s.Valor() : zc::Money();
    imp.COFINS.CST = TfscCstCofins(s.N(cof99 + 1));
    imp.COFINS.vBC = s.Talvez();
    imp.COFINS.pCOFINS = s.Talvez();
    imp.COFINS.vCOFINS = s.Talvez();
    imp.COFINS.qBCProd = s.Chance(3) ? s.Real() : 0;
    imp.COFINS.vAliqProd = s.Chance(3) ? s.Valor() : zc::Money();
    // PIS-ST and COFINS-ST are filled together in one item in four.
    if (s.Chance(4)) {
        imp.PISST.vBc = s.Talvez();
        imp.PISST.pPis = s.Talvez();
        imp.PISST.qBCProd = s.Chance(2) ? s.Real() : 0;
        imp.PISST.vAliqProd = s.Talvez();
        imp.PISST.vPIS = s.Valor();
        imp.PISST.indSomaPISST = TIndSomaPISST(s.N(3));
        imp.COFINSST.vBC = s.Talvez();
        imp.COFINSST.pCOFINS = s.Talvez();
        imp.COFINSST.vCOFINS = s.Valor();
        imp.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST(s.N(3));
    }
    // ISSQN is filled in one item in six, alongside the ICMS fields already drawn.
    if (s.Chance(6)) {
        TISSQN& q = imp.ISSQN;
        q.cSitTrib = TfscISSQNcSitTrib(s.N(5));
        q.cListServ = s.Chance(2) ? QStringLiteral("14.01") : QString();
        q.vBC = s.Valor();
        q.vAliq = s.Valor();
        q.vISSQN = s.Valor();
        q.cMunFG = s.Chance(2) ? 3550308 : 1234;
        q.vDeducao = s.Talvez();
        q.vISSRet = s.Talvez();
        q.indISS = TfscindISS(s.N(7));
        q.cServico = QStringLiteral("1401");
        q.nProcesso = s.Texto(2);
        q.indIncentivo = TfscindIncentivo(s.N(2));
    }
    if (s.Chance(4)) {
        TICMSUFDest& u = imp.ICMSUFDest;
        u.vBCUFDest = s.Valor();
        u.vBCFCPUFDest = s.Talvez();
        u.pFCPUFDest = s.Talvez();
        u.pICMSUFDest = s.Valor();
        u.pICMSInter = s.Valor();
        // A fixed raw share, unlike the drawn rates around it.
        u.pICMSInterPart = zc::Money::fromRaw(1000000);
        u.vFCPUFDest = s.Talvez();
        u.vICMSUFDest = s.Valor();
        u.vICMSUFRemet = s.Talvez();
    }
    // Devolution values appear in one item in eight.
    if (s.Chance(8)) {
        d.pDevol = s.Valor();
        d.vIPIDevol = s.Valor();
    }
    if (s.Chance(3)) d.infAdProd = s.Texto(6);
    if (s.Chance(6)) {
        d.obsCont.xCampo = s.Texto(1);
        d.obsCont.xTexto = s.Texto();
    }
    if (s.Chance(8)) {
        d.obsFisco.xCampo = QStringLiteral("Campo");
        d.obsFisco.xTexto = s.Texto();
    }
    // The item number is assigned after all draws, so the item keeps its position k whatever
    // ItemLivro set.
    p.nItem = nItem;
}

// Model 65 is drawn about one note in four; the rest use 55.
TNFe NotaSorteada(Sorteio& s)
{
    const int modelo = s.Chance(4) ? 65 : 55;
    TNFe n = NotaBase(modelo);
    // N(16) maps 0 to 2.00, 1 to 3.00, 2 and 3 to 3.10, and 4 to 15 to 4.00, so three notes in
    // four use layout 4.00.
    const unsigned versao = s.N(16);
    n.infNFe.Versao = versao == 0 ? 2.00 : versao == 1 ? 3.00 : versao < 4 ? 3.10 : 4.00;
    // The numeric code is fixed so the access key, and with it every byte, is the same on every
    // run.
    n.Ide.cNF = kCodigo;
    n.Ide.tpAmb = TfscTipoAmbiente(s.N(2));
    n.Ide.tpEmis = s.Chance(6) ? teContingencia : teNormal;
    n.Ide.finNFe = TfscFinalidadeNFe(s.N(4));
    n.Ide.idDest = TfscDestinoOperacao(s.N(3));
    if (s.Chance(4)) n.Ide.dSaiEnt = QDateTime(QDate(2024, 5, 11), QTime(8, 0, 0));
    if (s.Chance(3)) n.Ide.natOp = s.Texto();
    n.Emit.CRT = TfscCRT(s.N(4));
    if (s.Chance(3)) n.Emit.xNome = s.Texto();
    if (s.Chance(4)) n.Emit.EnderEmit.xCpl = s.Texto();
    if (s.Chance(4)) {
        n.Dest.CNPJCPF = s.Chance(2) ? QStringLiteral("52998224725") : QString();
        n.Dest.xNome = s.Texto();
        n.Dest.EnderDest.xLgr = s.Texto();
        n.Dest.EnderDest.UF = s.Chance(3) ? QStringLiteral("EX") : QStringLiteral("RJ");
        n.Dest.indIEDest = TfscindIEDest(s.N(3));
    }
    if (s.Chance(6)) {
        n.Retirada.CNPJCPF = QStringLiteral("11444777000161");
        n.Retirada.xLgr = s.Texto();
        n.Retirada.nro = QStringLiteral("1");
        n.Retirada.xBairro = QStringLiteral("Centro");
        n.Retirada.cMun = 3550308;
        n.Retirada.xMun = QStringLiteral("São Paulo");
        n.Retirada.UF = QStringLiteral("SP");
    }
    if (s.Chance(6)) n.autXML.Add().CNPJCPF = QStringLiteral("52998224725");

    // One to four items. Det is cleared first so NotaBase's items are replaced; item k starts from
    // ItemLivro(k, 10.0 * k + 0.5), for example 20.5 for k = 2, before SortearItem changes it.
    const int itens = 1 + int(s.N(4));
    n.Det.Clear();
    for (int k = 1; k <= itens; ++k) {
        TDetCollectionItem& d = n.Det.Add();
        d = ItemLivro(k, 10.0 * k + 0.5);
        SortearItem(d, s, k);
    }

    // Totals are drawn independently of the items, not summed from them.
    TICMSTot& t = n.Total.ICMSTot;
    t.vBC = s.Valor();
    t.vICMS = s.Talvez();
    t.vST = s.Talvez();
    t.vFCP = s.Talvez();
    t.vProd = s.Valor();
    t.vNF = s.Valor();
    t.vTotTrib = s.Talvez();

    n.Transp.modFrete = TfscModalidadeFrete(s.N(6));
    if (s.Chance(3)) {
        n.Transp.Transporta.CNPJCPF = QStringLiteral("11444777000161");
        n.Transp.Transporta.xNome = s.Texto();
        n.Transp.Transporta.xEnder = s.Texto();
        n.Transp.veicTransp.placa = QStringLiteral("ABC1D23");
        n.Transp.veicTransp.UF = QStringLiteral("SP");
        TVolCollectionItem& v = n.Transp.Vol.Add();
        v.qVol = 2;
        v.esp = s.Texto(1);
        v.pesoL = s.Real();
        v.pesoB = s.Real();
        if (s.Chance(2)) v.Lacres.Add().nLacre = s.Texto(1);
    }
    if (s.Chance(3)) {
        n.Cobr.Fat.nFat = QStringLiteral("1234");
        n.Cobr.Fat.vOrig = s.Valor();
        n.Cobr.Fat.vDesc = s.Talvez();
        n.Cobr.Fat.vLiq = s.Valor();
        // Three installments numbered 001, 002 and 003 through "00%1", each due in a later month.
        for (int k = 1; k <= 3; ++k) {
            TDupCollectionItem& dup = n.Cobr.Dup.Add();
            dup.nDup = QStringLiteral("00%1").arg(k);
            dup.dVenc = QDateTime(QDate(2024, 5 + k, 10), QTime());
            dup.vDup = s.Valor();
        }
    }
    // The first payment entry is changed in place, relying on NotaBase to provide one.
    n.pag[0].tPag = TfscFormaPagamento(s.N(8));
    n.pag[0].vPag = s.Valor();
    if (s.Chance(3)) n.pag.vTroco = s.Talvez();
    if (s.Chance(2)) n.InfAdic.infCpl = s.Texto(10);
    if (s.Chance(4)) n.InfAdic.infAdFisco = s.Texto();
    if (s.Chance(4)) {
        TobsContCollectionItem& o = n.InfAdic.obsCont.Add();
        o.xCampo = s.Texto(1);
        o.xTexto = s.Texto();
    }
    if (s.Chance(5)) {
        n.exporta.UFSaidaPais = QStringLiteral("SP");
        n.exporta.xLocExporta = s.Texto(2);
    }
    if (s.Chance(5)) n.compra.xPed = s.Texto(2);
    // A QR code and consultation URL are set only for model 65, half of those.
    if (modelo == 65 && s.Chance(2)) {
        n.infNFeSupl.qrCode = s.Chance(2) ? QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=1|2|1|1|ABC")
                                          : QStringLiteral("chNFe=1&nVersao=100");
        n.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    }
    // Half of the notes carry the fictitious signature.
    if (s.Chance(2)) AssinaturaFicticia(n);
    // One note in six gets a protocol, wrapping the output as a processed note.
    if (s.Chance(6)) {
        TProcNFe& p = n.procNFe;
        p.tpAmb = taProducao;
        p.verAplic = QStringLiteral("SP_NFE_PL009_V4");
        p.chNFe = QStringLiteral("35240511222333000181550010000012341485421921");
        p.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(10, 31, 5));
        p.nProt = QStringLiteral("135240000000001");
        p.digVal = QStringLiteral("Zm9vYmFy");
        p.cStat = 100;
        p.xMotivo = s.Texto(3);
    }
    return n;
}

// All output for one seed. The writer options are drawn from the same Sorteio after the note, so
// they depend on every draw made while building the note.
std::string SaidaSorteada(unsigned semente)
{
    Sorteio s(semente);
    TNFe nfe = NotaSorteada(s);
    TNFeW w(nfe);
    Preparar(w);
    TGeradorOpcoes& o = w.Gerador().Opcoes();
    // Accent and space removal are each on three times in four; indentation, a line-break string,
    // decimal suppression and the long empty-tag form are rarer.
    o.RetirarAcentos = !s.Chance(4);
    o.RetirarEspacos = !s.Chance(4);
    o.IdentarXML = s.Chance(8);
    if (s.Chance(8)) o.QuebraLinha = QStringLiteral("\n");
    if (s.Chance(10)) o.SuprimirDecimais = true;
    if (s.Chance(10)) o.TagVaziaNoFormatoResumido = false;
    w.Opcoes().GerarTagIPIparaNaoTributado = !s.Chance(4);
    w.Opcoes().GerarTagAssinatura = TfscTagAssinatura(s.N(4));
    // The technical responsible code is set in one case in four.
    if (s.Chance(4)) {
        w.IdCSRT = 1;
        w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    }
    std::string saida = Saida(w);
    // The same writer again on a changed document: nothing of the first note may leak into the second.
    if (s.Chance(4)) {
        // Changes the note the writer was built from and writes again with the same writer. The
        // digest then pins what the second write produces after this change.
        nfe.Det[0].Prod.xProd = QStringLiteral("Segunda escrita & cia");
        saida += "\n--- segunda ---\n" + Saida(w);
    }
    return saida;
}

// Changing this count changes the number of lines in sorteadas.sha256, and the comparison fails on
// the line count until the file is recorded again.
constexpr unsigned kSorteadas = 400;

// ---- Golden files ----

QByteArray Ler(const QString& caminho)
{
    // A file that cannot be opened reads as empty, so callers treat a missing file and an empty
    // one the same.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Gravar(const QString& caminho, const QByteArray& dados)
{
    // Creates the directory first so recording works on a fresh checkout.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // ASSERT in a void helper returns only from Gravar. The failure is recorded, and the caller's
    // own return follows anyway.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(dados);
}

QByteArray Resumo(const std::string& s)
{
    // Hex SHA-256 of the exact bytes, so any byte change in text or alerts changes the line.
    return QCryptographicHash::hash(QByteArrayView(s.data(), qsizetype(s.size())), QCryptographicHash::Sha256).toHex();
}

// Compares (or records) the digest list of a family of notes: one line "name digest" each.
void ConferirResumos(const QString& arquivo, const std::vector<std::pair<std::string, std::string>>& saidas)
{
    QByteArray lista;
    // Each entry becomes "name digest" followed by a newline, in the order of saidas.
    for (const auto& [nome, saida] : saidas) lista += QByteArray::fromStdString(nome) + ' ' + Resumo(saida) + '\n';
    const QString caminho = kGolden + QLatin1Char('/') + arquivo;
    if (Gravando()) {
        Gravar(caminho, lista);
        return;
    }
    const QByteArray esperado = Ler(caminho);
    // Fails at once when the golden file is absent or empty, instead of reporting every note as
    // changed.
    ASSERT_FALSE(esperado.isEmpty()) << "sem o arquivo " << caminho.toStdString();
    const QList<QByteArray> linhas = esperado.split('\n');
    // Every line ends with a newline, so split yields one trailing empty element. For example, 400
    // lines give 401 pieces, hence the minus one.
    ASSERT_EQ(linhas.size() - 1, qsizetype(saidas.size())) << arquivo.toStdString();
    int diferentes = 0;
    for (size_t k = 0; k < saidas.size(); ++k) {
        const QByteArray linha = QByteArray::fromStdString(saidas[k].first) + ' ' + Resumo(saidas[k].second);
        // Lines are compared by position, so reordering or renaming notes fails even when the
        // digests are unchanged.
        if (linhas[qsizetype(k)] == linha) continue;
        // Only the first three changed notes print their full output to keep the log readable; all
        // of them are counted.
        if (++diferentes <= 3)
            ADD_FAILURE() << "a nota " << saidas[k].first << " mudou; agora:\n" << saidas[k].second;
    }
    EXPECT_EQ(diferentes, 0);
}

}  // namespace

// Each seed's output is digested under the name sorteada-N, so a failure names the seed to replay.
TEST(NFeWGoldenTest, NotasSorteadasIguaisAoGravado)
{
    std::vector<std::pair<std::string, std::string>> saidas;
    for (unsigned semente = 1; semente <= kSorteadas; ++semente)
        saidas.emplace_back("sorteada-" + std::to_string(semente), SaidaSorteada(semente));
    ConferirResumos(QStringLiteral("sorteadas.sha256"), saidas);
}

// Notes read from the fuzzing seeds and written again: layouts and groups nobody typed by hand.
TEST(NFeWGoldenTest, NotasLidasEReescritasIguaisAoGravado)
{
    // Sorted by name, so a recording lists seeds in alphabetical order.
    QStringList nomes = QDir(kCorpus).entryList(QDir::Files, QDir::Name);
    if (!Gravando()) {
        // Only the seeds recorded: the corpus grows with every fuzzing session.
        nomes.clear();
        // In comparison mode the seed names come from the text before the first space of each
        // non-empty line, in recorded order, so files added to the corpus later are ignored.
        for (const QByteArray& linha : Ler(kGolden + QStringLiteral("/lidas.sha256")).split('\n'))
            if (!linha.isEmpty()) nomes << QString::fromLatin1(linha.left(linha.indexOf(' ')));
        ASSERT_FALSE(nomes.isEmpty());
    }
    std::vector<std::pair<std::string, std::string>> saidas;
    for (const QString& nome : nomes) {
        const QByteArray xml = Ler(kCorpus + QLatin1Char('/') + nome);
        // A seed named in the golden list but absent from the corpus fails here.
        ASSERT_FALSE(xml.isEmpty()) << nome.toStdString();
        TNFe nfe;
        TNFeR r(nfe);
        // A seed the reader rejects is skipped. When recording, it never enters the list; when
        // comparing, a seed that now throws leaves fewer outputs and the line-count check fails.
        try {
            r.LerXml(std::string_view(xml.constData(), size_t(xml.size())));
        } catch (const std::exception&) {
            continue;  // a seed the reader refuses has nothing to write
        }
        // The read note's own code is replaced so the access key does not vary with the seed.
        nfe.Ide.cNF = kCodigo;
        TNFeW w(nfe);
        saidas.emplace_back(nome.toStdString(), Saida(Preparar(w)));
    }
    ConferirResumos(QStringLiteral("lidas.sha256"), saidas);
}

// The benchmark's note, kept in full so that a change shows as a readable difference.
TEST(NFeWGoldenTest, NotaCompletaIgualAoGravado)
{
    // A fixed seed, so the randomized items of the full note are the same on every run.
    Sorteio s(2024);
    TNFe nfe = NotaBase();
    nfe.Ide.cNF = kCodigo;
    nfe.Det.Clear();
    // Twelve items. Every third gets a name with the XML specials, and every fourth is also
    // randomized; item 12 gets both, and SortearItem may then replace that name.
    for (int k = 1; k <= 12; ++k) {
        TDetCollectionItem& d = nfe.Det.Add();
        d = ItemLivro(k, 19.9 * k);
        if (k % 3 == 0) d.Prod.xProd = QStringLiteral("Gramática & Redação — \"volume\" <%1>").arg(k);
        if (k % 4 == 0) SortearItem(d, s, k);
    }
    nfe.InfAdic.infCpl = QStringLiteral("Pedido 778.\nTributos aproximados conforme a Lei 12.741/2012.");
    AssinaturaFicticia(nfe);
    TNFeW w(nfe);
    // The same technical responsible code as in the random notes, so that group appears in the
    // full note.
    w.IdCSRT = 1;
    w.CSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    const std::string saida = Saida(Preparar(w));
    const QString caminho = kGolden + QStringLiteral("/nota-completa.txt");
    // Records the full text instead of a digest, so a later change appears as a readable
    // difference.
    if (Gravando()) {
        Gravar(caminho, QByteArray::fromStdString(saida));
        return;
    }
    // Compares the whole text, so gtest prints both texts when any byte or alert differs.
    EXPECT_EQ(saida, Ler(caminho).toStdString());
}
