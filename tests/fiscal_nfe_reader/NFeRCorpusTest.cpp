// Round trip over a corpus of generated notes: write, read into a new model, write again. The two
// texts must be the same, and the model read must equal the model written. The notes hold their
// values in the form the writer writes them (plain ASCII texts, digits only where the layout keeps
// digits), so nothing is lost on the way by design and any difference is a reader or writer fault.

#include "fiscal_nfe_writer/NFeWTestSupport.h"

#include "fiscal/xml/NFeR.h"

#include <gtest/gtest.h>

using namespace nfewtest;

namespace {

// Generating the text also fills fields of the model, such as its Id, so the note is taken by
// non-const reference; some tests call this only to get that Id.
std::string Escrever(TNFe& nfe)
{
    Escrita e(nfe);
    return e.Gerar();
}

// Reads into a fresh default TNFe, so any field the text lacks comes back as the reader's default
// and not as a value left over from the written model.
TNFe Ler(const std::string& xml)
{
    TNFe lida;
    TNFeR r(lida);
    r.LerXml(xml);
    return lida;
}

// The groups of two models that differ, by name, so a failure says where to look.
std::string Diferencas(const TNFe& a, const TNFe& b)
{
    // Each differing group appends its name and a space, so an empty result means every compared
    // group is equal; tests compare with "" so that a failure prints the list.
    std::string out;
    const auto cmp = [&out](bool igual, const std::string& nome) {
        if (!igual) out += nome + " ";
    };
    cmp(a.infNFe == b.infNFe, "infNFe");
    cmp(a.Ide == b.Ide, "Ide");
    cmp(a.Emit == b.Emit, "Emit");
    cmp(a.Avulsa == b.Avulsa, "Avulsa");
    cmp(a.Dest == b.Dest, "Dest");
    cmp(a.Retirada == b.Retirada, "Retirada");
    cmp(a.Entrega == b.Entrega, "Entrega");
    cmp(a.autXML == b.autXML, "autXML");
    cmp(a.Det.Count() == b.Det.Count(), "Det.Count");
    // Items are compared only up to the shorter list. Each item is checked by product, ICMS, IPI,
    // the whole tax group and then the whole item, so the most specific name comes first.
    for (int i = 0; i < std::min(a.Det.Count(), b.Det.Count()); ++i) {
        const std::string n = "Det[" + std::to_string(i) + "].";
        cmp(a.Det[i].Prod == b.Det[i].Prod, n + "Prod");
        cmp(a.Det[i].Imposto.ICMS == b.Det[i].Imposto.ICMS, n + "ICMS");
        cmp(a.Det[i].Imposto.IPI == b.Det[i].Imposto.IPI, n + "IPI");
        cmp(a.Det[i].Imposto == b.Det[i].Imposto, n + "Imposto");
        cmp(a.Det[i] == b.Det[i], n + "item");
        // The loop stops at the first item that leaves out non-empty, or after the first item if
        // an earlier group already differs. This keeps the message short for notes of 500 items.
        if (!out.empty()) break;
    }
    cmp(a.Total == b.Total, "Total");
    cmp(a.Transp == b.Transp, "Transp");
    cmp(a.Cobr == b.Cobr, "Cobr");
    cmp(a.pag == b.pag, "pag");
    cmp(a.infIntermed == b.infIntermed, "infIntermed");
    cmp(a.InfAdic == b.InfAdic, "InfAdic");
    cmp(a.exporta == b.exporta, "exporta");
    cmp(a.compra == b.compra, "compra");
    cmp(a.cana == b.cana, "cana");
    cmp(a.infNFeSupl == b.infNFeSupl, "infNFeSupl");
    cmp(a.signature == b.signature, "signature");
    cmp(a.procNFe == b.procNFe, "procNFe");
    cmp(a.infRespTec == b.infRespTec, "infRespTec");
    return out;
}

// Writes, reads and writes again; the model read must equal the one written (after the writer set
// the key, its check digit and code), and the second text the first.
void IdaEVolta(TNFe nfe, const std::string& nome)
{
    SCOPED_TRACE(nome);
    // nfe is a copy, so the Id and code that the writer sets land only in this local note;
    // comparing it afterwards makes those values part of what must be read back.
    const std::string primeiro = Escrever(nfe);
    TNFe lida = Ler(primeiro);
    EXPECT_EQ(Diferencas(nfe, lida), "") << primeiro;
    // Writing the model that was read must give exactly the first text, character for character.
    EXPECT_EQ(Escrever(lida), primeiro);
    // The first text must also pass schema validation; no errors is reported as an empty string.
    EXPECT_EQ(ErrosDoSchema(primeiro), "") << primeiro;
}

// The base note in the writer's own form of its values.
TNFe NotaCanonica(int modelo = 55, int itens = 2)
{
    TNFe n = NotaBase(modelo);
    // A fixed code makes the key built from it the same on every run.
    n.Ide.cNF = 20240517;
    n.Ide.indPag = ipNenhum;  // layout 4.00 carries it in the payments only
    n.Emit.IE = QStringLiteral("110042490114");
    n.Emit.EnderEmit.fone = QStringLiteral("1133334444");
    n.Emit.EnderEmit.xMun = QStringLiteral("Sao Paulo");
    if (modelo == 65) n.Dest.indIEDest = inNaoContribuinte;  // what the reader sets for a note without dest
    if (modelo == 55) {
        n.Dest.xNome = QStringLiteral("Colegio Santo Exemplo");
        n.Dest.EnderDest.xMun = QStringLiteral("Sao Paulo");
    }
    // The base items are replaced by the generated ones. The totals and the first payment are then
    // set to the sum of their vProd, so the note stays consistent for any item count.
    n.Det.Clear();
    zc::Money total;
    for (int i = 1; i <= itens; ++i) {
        // The second argument runs from 10 to 46 as i grows: i = 1 gives 11, i = 36 gives 46 and i
        // = 37 wraps to 10.
        TDetCollectionItem item = ItemLivro(i, 10 + i % 37);
        item.Prod.xProd = QStringLiteral("Memorias Postumas de Bras Cubas vol %1").arg(i);
        // What the reader gives for the ICMS values that ICMS00 does not carry.
        item.Imposto.ICMS.modBCST = dbisNenhum;
        item.Imposto.ICMS.motDesICMS = mdiNenhum;
        item.Imposto.ICMS.motDesICMSST = mdiNenhum;
        total += item.Prod.vProd;
        n.Det.Add() = item;
    }
    n.Total.ICMSTot.vProd = total;
    n.Total.ICMSTot.vNF = total;
    // Relies on the base note already having a first payment.
    n.pag[0].vPag = total;
    AssinaturaFicticia(n);
    return n;
}

// A valid access key of another note, for references.
QString ChaveDeOutraNota()
{
    // A different nNF makes this key different from the key of the note under test.
    TNFe outra = NotaBase();
    outra.Ide.nNF = 999;
    // Written only so that the writer computes the Id; mid(3) drops the "NFe" prefix and leaves
    // the bare access key.
    Escrever(outra);
    return outra.infNFe.ID.mid(3);
}

// Every ICMS value of an item filled; CanonizarICMS then keeps only what the variant writes.
void PreencherICMS(TICMS& i, TfscCSTIcms cst, TfscCSOSNIcms csosn)
{
    // Each call of v returns a new value, raw 11200, 21200, 31200 and so on in list order. A value
    // read into the wrong field would therefore show up as a difference.
    int k = 1;
    const auto v = [&k] { return zc::Money::fromRaw(10000 * (k++) + 1200); };
    // Resets the record first, so fields that are not listed keep their defaults.
    i = TICMS();
    i.orig = oeEstrangeiraAdquiridaBrasil;
    i.CST = cst;
    i.CSOSN = csosn;
    i.modBC = dbiValorOperacao;
    i.modBCST = dbisMargemValorAgregado;
    i.motDesICMS = mdiOutros;
    i.motDesICMSST = mdiOutros;
    i.motRedAdRem = motOutros;
    i.indDeduzDeson = tieSim;
    i.UFST = QStringLiteral("RJ");
    i.cBenefRBC = QStringLiteral("SP123456");
    for (zc::Money* m : {&i.pRedBC, &i.vBC, &i.pICMS, &i.vICMS, &i.pMVAST, &i.pRedBCST, &i.vBCST, &i.pICMSST,
                         &i.vICMSST, &i.pBCOp, &i.vBCSTRet, &i.vICMSSTRet, &i.pCredSN, &i.vCredICMSSN,
                         &i.vBCSTDest, &i.vICMSSTDest, &i.vICMSDeson, &i.vICMSOp, &i.pDif, &i.vICMSDif,
                         &i.vBCFCP, &i.pFCP, &i.vFCP, &i.vBCFCPST, &i.pFCPST, &i.vFCPST, &i.vBCFCPSTRet,
                         &i.pFCPSTRet, &i.vFCPSTRet, &i.pST, &i.pRedBCEfet, &i.vBCEfet, &i.pICMSEfet,
                         &i.vICMSEfet, &i.vICMSSubstituto, &i.vICMSSTDeson, &i.pFCPDif, &i.vFCPDif,
                         &i.vFCPEfet, &i.adRemICMS, &i.vICMSMono, &i.adRemICMSReten, &i.vICMSMonoReten,
                         &i.pRedAdRem, &i.vICMSMonoOp, &i.vICMSMonoDif, &i.adRemICMSRet, &i.vICMSMonoRet})
        *m = v();
    // Fractional quantities such as 7.125 check that their decimals survive the round trip.
    i.qBCMono = 12.5;
    i.qBCMonoReten = 3.25;
    i.qBCMonoRet = 7.125;
}

// Member pointers of the ICMS values, to find those a variant does not write.
template <class T>
using Membro = T TICMS::*;
// Must list the same Money fields that PreencherICMS fills, so that every filled value is probed.
const Membro<zc::Money> kMoney[] = {
    &TICMS::pRedBC, &TICMS::vBC, &TICMS::pICMS, &TICMS::vICMS, &TICMS::pMVAST, &TICMS::pRedBCST, &TICMS::vBCST,
    &TICMS::pICMSST, &TICMS::vICMSST, &TICMS::pBCOp, &TICMS::vBCSTRet, &TICMS::vICMSSTRet, &TICMS::pCredSN,
    &TICMS::vCredICMSSN, &TICMS::vBCSTDest, &TICMS::vICMSSTDest, &TICMS::vICMSDeson, &TICMS::vICMSOp,
    &TICMS::pDif, &TICMS::vICMSDif, &TICMS::vBCFCP, &TICMS::pFCP, &TICMS::vFCP, &TICMS::vBCFCPST, &TICMS::pFCPST,
    &TICMS::vFCPST, &TICMS::vBCFCPSTRet, &TICMS::pFCPSTRet, &TICMS::vFCPSTRet, &TICMS::pST, &TICMS::pRedBCEfet,
    &TICMS::vBCEfet, &TICMS::pICMSEfet, &TICMS::vICMSEfet, &TICMS::vICMSSubstituto, &TICMS::vICMSSTDeson,
    &TICMS::pFCPDif, &TICMS::vFCPDif, &TICMS::vFCPEfet, &TICMS::adRemICMS, &TICMS::vICMSMono,
    &TICMS::adRemICMSReten, &TICMS::vICMSMonoReten, &TICMS::pRedAdRem, &TICMS::vICMSMonoOp,
    &TICMS::vICMSMonoDif, &TICMS::adRemICMSRet, &TICMS::vICMSMonoRet};
// The non-Money fields that PreencherICMS fills, probed with their own mutations.
const Membro<double> kReais[] = {&TICMS::qBCMono, &TICMS::qBCMonoReten, &TICMS::qBCMonoRet};
const Membro<QString> kTextos[] = {&TICMS::UFST, &TICMS::cBenefRBC};

// A value the writer does not write must come back as the reader's default; one it writes must come
// back unchanged. Which is which is found by changing the value and looking whether the text changes.
template <class T, class Mudar>
void Canonizar(TNFe& nfe, const TNFe& lida, const std::string& texto, Membro<T> m, Mudar mudar, const char* nome)
{
    // Only the first item of the read model is used: every item was filled the same way.
    const T lido = lida.Det[0].Imposto.ICMS.*m;
    // Read back equal: the value was either written, or it was not written but already equals the
    // reader's default. Either way nothing needs to change.
    if (lido == nfe.Det[0].Imposto.ICMS.*m) return;
    TNFe sonda = nfe;
    // The field is changed on every item of a copy, which is then written. If the text changes,
    // the field is written, so a different read value is a reader fault and is reported.
    for (TDetCollectionItem& d : sonda.Det) mudar(d.Imposto.ICMS.*m);
    if (Escrever(sonda) != texto) {
        ADD_FAILURE() << "valor escrito e não lido de volta: " << nome;
        return;
    }
    // The field is not written for this variant, so the expected note takes the reader's value.
    // For example, a Money field filled with raw 101200 that the variant leaves out reads back as
    // the default; adding 3 units leaves the text unchanged, so nfe adopts that default.
    for (TDetCollectionItem& d : nfe.Det) d.Imposto.ICMS.*m = lido;
}

void CanonizarICMS(TNFe& nfe)
{
    // Written and read once. A probe only adopts values that leave the text unchanged, so texto
    // stays the text of nfe throughout and later probes can compare with it.
    const std::string texto = Escrever(nfe);
    const TNFe lida = Ler(texto);
    for (auto m : kMoney)
        Canonizar<zc::Money>(nfe, lida, texto, m, [](zc::Money& x) { x += zc::Money::fromUnits(3); }, "Money");
    for (auto m : kReais) Canonizar<double>(nfe, lida, texto, m, [](double& x) { x += 3; }, "double");
    for (auto m : kTextos) Canonizar<QString>(nfe, lida, texto, m, [](QString& x) { x = QStringLiteral("MG"); }, "texto");
    Canonizar<TfscDeterminacaoBaseIcms>(nfe, lida, texto, &TICMS::modBC,
                                        [](TfscDeterminacaoBaseIcms& x) { x = dbiPauta; }, "modBC");
    Canonizar<TfscDeterminacaoBaseIcmsST>(nfe, lida, texto, &TICMS::modBCST,
                                          [](TfscDeterminacaoBaseIcmsST& x) { x = dbisPauta; }, "modBCST");
    Canonizar<TfscMotivoDesoneracaoICMS>(nfe, lida, texto, &TICMS::motDesICMS,
                                         [](TfscMotivoDesoneracaoICMS& x) { x = mdiTaxi; }, "motDesICMS");
    Canonizar<TfscMotivoDesoneracaoICMS>(nfe, lida, texto, &TICMS::motDesICMSST,
                                         [](TfscMotivoDesoneracaoICMS& x) { x = mdiTaxi; }, "motDesICMSST");
    Canonizar<TmotRedAdRem>(nfe, lida, texto, &TICMS::motRedAdRem, [](TmotRedAdRem& x) { x = motTranspColetivo; },
                            "motRedAdRem");
    Canonizar<TIndicadorEx>(nfe, lida, texto, &TICMS::indDeduzDeson, [](TIndicadorEx& x) { x = tieNao; },
                            "indDeduzDeson");
    Canonizar<TfscOrigemMercadoria>(nfe, lida, texto, &TICMS::orig, [](TfscOrigemMercadoria& x) { x = oeNacional; },
                                    "orig");
    Canonizar<TfscCSOSNIcms>(nfe, lida, texto, &TICMS::CSOSN, [](TfscCSOSNIcms& x) { x = csosn900; }, "CSOSN");
    Canonizar<TfscCSTIcms>(nfe, lida, texto, &TICMS::CST, [](TfscCSTIcms& x) { x = cst00; }, "CST");
}

// One row of the table: the regime, the CST or CSOSN, and the group tag the text is expected to
// hold.
struct VarianteICMS {
    TfscCRT crt;
    TfscCSTIcms cst;
    TfscCSOSNIcms csosn;
    const char* grupo;
};

}  // namespace

// Each tax regime and every ICMS variant the writer writes, in a note of two items.
TEST(NFeRCorpusTest, CadaRegimeECadaVarianteDeICMS)
{
    // Several rows share a group: CST 40, 41 and 50 all give ICMS40, and CSOSN 102, 103, 300 and
    // 400 all give ICMSSN102. The excess-revenue regime uses a CST row, while MEI uses a CSOSN
    // row.
    const VarianteICMS kVariantes[] = {
        {crtRegimeNormal, cst00, csosnVazio, "ICMS00"},   {crtRegimeNormal, cst02, csosnVazio, "ICMS02"},
        {crtRegimeNormal, cst10, csosnVazio, "ICMS10"},   {crtRegimeNormal, cst15, csosnVazio, "ICMS15"},
        {crtRegimeNormal, cst20, csosnVazio, "ICMS20"},   {crtRegimeNormal, cst30, csosnVazio, "ICMS30"},
        {crtRegimeNormal, cst40, csosnVazio, "ICMS40"},   {crtRegimeNormal, cst41, csosnVazio, "ICMS40"},
        {crtRegimeNormal, cst50, csosnVazio, "ICMS40"},   {crtRegimeNormal, cst51, csosnVazio, "ICMS51"},
        {crtRegimeNormal, cst53, csosnVazio, "ICMS53"},   {crtRegimeNormal, cst60, csosnVazio, "ICMS60"},
        {crtRegimeNormal, cst61, csosnVazio, "ICMS61"},   {crtRegimeNormal, cst70, csosnVazio, "ICMS70"},
        {crtRegimeNormal, cst90, csosnVazio, "ICMS90"},   {crtRegimeNormal, cstPart10, csosnVazio, "ICMSPart"},
        {crtRegimeNormal, cstPart90, csosnVazio, "ICMSPart"}, {crtRegimeNormal, cstRep41, csosnVazio, "ICMSST"},
        {crtRegimeNormal, cstRep60, csosnVazio, "ICMSST"},
        {crtSimplesExcessoReceita, cst00, csosnVazio, "ICMS00"},
        {crtSimplesNacional, cstVazio, csosn101, "ICMSSN101"}, {crtSimplesNacional, cstVazio, csosn102, "ICMSSN102"},
        {crtSimplesNacional, cstVazio, csosn103, "ICMSSN102"}, {crtSimplesNacional, cstVazio, csosn201, "ICMSSN201"},
        {crtSimplesNacional, cstVazio, csosn202, "ICMSSN202"}, {crtSimplesNacional, cstVazio, csosn203, "ICMSSN202"},
        {crtSimplesNacional, cstVazio, csosn300, "ICMSSN102"}, {crtSimplesNacional, cstVazio, csosn400, "ICMSSN102"},
        {crtSimplesNacional, cstVazio, csosn500, "ICMSSN500"}, {crtSimplesNacional, cstVazio, csosn900, "ICMSSN900"},
        {crtMEI, cstVazio, csosn102, "ICMSSN102"},
    };
    for (const VarianteICMS& v : kVariantes) {
        TNFe nfe = NotaCanonica();
        nfe.Emit.CRT = v.crt;
        // Every item gets the same fully filled ICMS; CanonizarICMS then reduces it to what this
        // variant carries through a round trip.
        for (TDetCollectionItem& d : nfe.Det) PreencherICMS(d.Imposto.ICMS, v.cst, v.csosn);
        CanonizarICMS(nfe);
        const std::string nome = std::string(v.grupo) + " CRT " + std::to_string(int(v.crt)) + " CST "
                                 + CSTIcmsToStr(v.cst).toStdString() + " CSOSN " + CSOSNIcmsToStr(v.csosn).toStdString();
        // Checks that the writer chose the expected group tag, so a variant that falls into
        // another group fails even if its round trip matches.
        EXPECT_NE(Escrever(nfe).find("<" + std::string(v.grupo) + ">"), std::string::npos) << nome;
        IdaEVolta(nfe, nome);
    }
}

TEST(NFeRCorpusTest, NotasDe1_50E500Itens)
{
    // The totals and payment of NotaCanonica follow the item count, so each size is a consistent
    // note.
    for (int itens : {1, 50, 500}) IdaEVolta(NotaCanonica(55, itens), std::to_string(itens) + " itens");
}

TEST(NFeRCorpusTest, NFCeComCartaoTrocoEQRCode)
{
    TNFe nfe = NotaCanonica(65);
    // Written once only to get the Id computed, since the QR code text embeds the bare key.
    Escrever(nfe);
    // The QR text is the bare key plus fixed fields and 40 filler characters; it only has to come
    // back unchanged.
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=") + nfe.infNFe.ID.mid(3)
                            + QStringLiteral("|2|1|1|") + QString(40, QLatin1Char('f'));
    nfe.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    const zc::Money total = nfe.Total.ICMSTot.vNF;
    nfe.pag.Clear();
    TpagCollectionItem& cartao = nfe.pag.Add();
    cartao.indPag = ipVista;
    cartao.tPag = fpCartaoCredito;
    // The card pays the total minus 5 and cash pays 15, so the payments add up to the total plus
    // 10, which is the change set in vTroco.
    cartao.vPag = total - M(5);
    cartao.tpIntegra = tiPagIntegrado;
    cartao.CNPJ = QStringLiteral("11444777000161");
    cartao.tBand = bcMasterCard;
    cartao.cAut = QStringLiteral("AUT998877");
    TpagCollectionItem& dinheiro = nfe.pag.Add();
    dinheiro.indPag = ipVista;
    dinheiro.tPag = fpDinheiro;
    dinheiro.vPag = M(15);
    nfe.pag.vTroco = M(10);
    IdaEVolta(nfe, "NFC-e");
}

// A consumer abroad at the counter: no street and no document, only the state "EX" and the
// country. The note names the recipient by an empty idEstrangeiro, and reading it keeps it foreign.
TEST(NFeRCorpusTest, NFCeAConsumidorNoExteriorSemEnderecoNemDocumento)
{
    TNFe nfe = NotaCanonica(65);
    // Resetting Dest drops the name and address that NotaCanonica set; only the contributor
    // indicator, the state and the country code are kept.
    nfe.Dest = TDest();
    nfe.Dest.indIEDest = inNaoContribuinte;
    nfe.Dest.EnderDest.UF = QStringLiteral("EX");
    nfe.Dest.EnderDest.cPais = 2496;
    const std::string primeiro = Escrever(nfe);
    // Matching the whole dest element pins down that no address, UF or country is written there.
    EXPECT_NE(primeiro.find("<dest><idEstrangeiro/><indIEDest>9</indIEDest></dest>"), std::string::npos) << primeiro;
    TNFe lida = Ler(primeiro);
    EXPECT_EQ(lida.Dest.EnderDest.UF, QStringLiteral("EX"));
    // Rewriting the model that was read must reproduce the text, including the empty idEstrangeiro
    // element.
    EXPECT_EQ(Escrever(lida), primeiro);
}

// Texts that look like markup or references are the user's text: written escaped, read back as typed.
TEST(NFeRCorpusTest, TextosComReferenciasLiteraisVoltamComoDigitados)
{
    TNFe nfe = NotaCanonica();
    // The values already hold entity-like text, so the writer must escape each ampersand; for
    // example "&lt;" is written as "&amp;lt;" and read back as "&lt;", not as "<".
    nfe.Emit.xFant = QStringLiteral("P&D &lt;Livros&gt; &amp;amp; &#x41; Cia");
    nfe.Det[0].Prod.xProd = QStringLiteral("Manual de HTML: &quot;tags&quot; e &#39;entidades&#39;");
    IdaEVolta(nfe, "referências literais");
}

TEST(NFeRCorpusTest, ExportacaoComDetalheDeExportacao)
{
    TNFe nfe = NotaCanonica();
    // The destination abroad makes this an export note; items, place fields and totals below
    // follow from that.
    nfe.Ide.idDest = doExterior;
    DestinatarioNoExterior(nfe.Dest);
    // As the writer resolves a place abroad.
    nfe.Dest.EnderDest.cMun = 9999999;
    nfe.Dest.EnderDest.xMun = QStringLiteral("EXTERIOR");
    nfe.Dest.EnderDest.UF = QStringLiteral("EX");
    for (TDetCollectionItem& det : nfe.Det) {
        det.Prod.CFOP = QStringLiteral("7102");
        det.Imposto.ICMS = TICMS();
        det.Imposto.ICMS.CST = cst41;
        det.Imposto.ICMS.modBC = dbiNenhum;
        det.Imposto.ICMS.modBCST = dbisNenhum;
        det.Imposto.ICMS.motDesICMS = mdiNenhum;
        det.Imposto.ICMS.motDesICMSST = mdiNenhum;
        TdetExportCollectionItem& e = det.Prod.detExport.Add();
        // Registration numbers are checked against the current year.
        const QString ano = QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0'));
        const QString draw = ano + QStringLiteral("123456");
        int soma = 0;
        // The check digit weights the eight digits 2 to 9 from right to left. For "00123456" this
        // gives 6·2+5·3+4·4+3·5+2·6+1·7+0·8+0·9 = 77, and 77 mod 11 = 0, so the digit is 0. A
        // remainder below 2 gives 0; otherwise the digit is 11 minus the remainder.
        for (int k = 0; k < 8; ++k) soma += draw.at(7 - k).digitValue() * (2 + k);
        const int resto = soma % 11;
        e.nDraw = draw + QString::number(resto < 2 ? 0 : 11 - resto);
        // nRE also starts with the two-digit year, followed by a fixed sequence.
        e.nRE = ano + QStringLiteral("1234567001");
        // Each export detail refers to a valid key of another note.
        e.chNFe = ChaveDeOutraNota();
        e.qExport = 1;
    }
    // CST 41 carries no ICMS base or tax, so these totals are set to zero to match the items.
    nfe.Total.ICMSTot.vBC = M(0);
    nfe.Total.ICMSTot.vICMS = M(0);
    nfe.exporta.UFSaidaPais = QStringLiteral("SP");
    nfe.exporta.xLocExporta = QStringLiteral("Porto de Santos");
    nfe.exporta.xLocDespacho = QStringLiteral("Recinto Alfandegado Campinas");
    nfe.pag[0].tPag = fpTransfBancario;
    // A separate write checks that the writer raised no alerts, so the round trip below runs on a
    // note the writer accepts.
    Escrita e(nfe);
    e.Gerar();
    EXPECT_TRUE(e.Alertas().isEmpty()) << e.Alertas().join(QLatin1Char('\n')).toStdString();
    IdaEVolta(nfe, "exportação");
}

// A customer's return: an entry note referencing the sale by key, a paper note, a producer's note
// and a fiscal coupon, with the returned share and its IPI.
TEST(NFeRCorpusTest, DevolucaoComDocumentosReferenciados)
{
    TNFe nfe = NotaCanonica();
    nfe.Ide.natOp = QStringLiteral("Devolucao de venda");
    // An entry note whose purpose is a return, which the references and the returned IPI below
    // belong to.
    nfe.Ide.tpNF = tnEntrada;
    nfe.Ide.finNFe = fnDevolucao;
    nfe.Ide.NFref.Add().refNFe = ChaveDeOutraNota();
    // Each Add makes a new reference, one per kind: an access key, a paper note, a producer's note
    // and an ECF coupon.
    TRefNF& papel = nfe.Ide.NFref.Add().RefNF;
    papel.cUF = 35;
    papel.AAMM = QStringLiteral("2403");
    papel.CNPJ = QStringLiteral("11444777000161");
    papel.modelo = 1;
    papel.serie = 2;
    papel.nNF = 4567;
    TRefNFP& produtor = nfe.Ide.NFref.Add().RefNFP;
    produtor.cUF = 35;
    produtor.AAMM = QStringLiteral("2402");
    produtor.CNPJCPF = QStringLiteral("52998224725");
    produtor.IE = QStringLiteral("110042490114");
    // The producer's note model is text, while the paper note's model is a number.
    produtor.modelo = QStringLiteral("4");
    produtor.serie = 1;
    produtor.nNF = 88;
    TNFrefCollectionItem& cupom = nfe.Ide.NFref.Add();
    cupom.RefECF.modelo = ECFModRef2D;
    cupom.RefECF.nECF = QStringLiteral("001");
    cupom.RefECF.nCOO = QStringLiteral("123456");
    for (TDetCollectionItem& det : nfe.Det) {
        det.Prod.CFOP = QStringLiteral("1202");
        // Each item returns 100 percent with an IPI of 1.5; two items give the total vIPIDevol of
        // 3 set below.
        det.pDevol = M(100);
        det.vIPIDevol = M(1.5);
        det.Imposto.IPI.CST = ipi99;
        det.Imposto.IPI.cEnq = QStringLiteral("999");
        det.Imposto.IPI.vBC = det.Prod.vProd;
        det.Imposto.IPI.pIPI = M(5);
        // The IPI is 5 percent of vProd, computed through double.
        det.Imposto.IPI.vIPI = M(det.Prod.vProd.toDouble() * 0.05);
    }
    nfe.Total.ICMSTot.vIPIDevol = M(3);
    // A return without payment: the payment type says so and its value is 0.
    nfe.pag[0].tPag = fpSemPagamento;
    nfe.pag[0].vPag = M(0);
    IdaEVolta(nfe, "devolução");
}

// Almost every optional group of layout 4.00 in one processed note (nfeProc).
TEST(NFeRCorpusTest, NotaProcessadaComGruposOpcionais)
{
    TNFe nfe = NotaCanonica();
    // Fills the optional groups of the header, recipient, pickup, delivery and authorized parties,
    // then those of the first item, transport, billing, payment and additional information.
    nfe.Ide.dSaiEnt = QDateTime(QDate(2024, 5, 11), QTime(8, 0, 0));
    nfe.Ide.indIntermed = iiOperacaoComIntermediador;
    nfe.Ide.indPres = pcInternet;
    nfe.Dest.indIEDest = inContribuinte;
    nfe.Dest.IE = QStringLiteral("110042490114");
    nfe.Dest.IM = QStringLiteral("12345");
    nfe.Dest.EnderDest.xCpl = QStringLiteral("Sala 5");
    nfe.Dest.EnderDest.fone = QStringLiteral("1132221111");
    TRetirada& r = nfe.Retirada;
    r.CNPJCPF = QStringLiteral("11222333000181");
    r.xNome = QStringLiteral("Deposito Central");
    r.xLgr = QStringLiteral("Rua do Deposito");
    r.nro = QStringLiteral("10");
    r.xBairro = QStringLiteral("Bras");
    r.cMun = 3550308;
    r.xMun = QStringLiteral("Sao Paulo");
    r.UF = QStringLiteral("SP");
    r.CEP = 3010000;
    r.cPais = 1058;
    r.xPais = QStringLiteral("BRASIL");
    r.IE = QStringLiteral("110042490114");
    TEntrega& en = nfe.Entrega;
    en.CNPJCPF = QStringLiteral("52998224725");
    en.xNome = QStringLiteral("Maria da Silva");
    en.xLgr = QStringLiteral("Rua B");
    en.nro = QStringLiteral("20");
    en.xBairro = QStringLiteral("Centro");
    en.cMun = 3304557;
    en.xMun = QStringLiteral("Rio de Janeiro");
    en.UF = QStringLiteral("RJ");
    en.Email = QStringLiteral("maria@exemplo.com.br");
    en.IE = QStringLiteral("ISENTO");
    // Two authorized parties, one given by CNPJ and one by CPF.
    nfe.autXML.Add().CNPJCPF = QStringLiteral("11444777000161");
    nfe.autXML.Add().CNPJCPF = QStringLiteral("52998224725");

    TDetCollectionItem& d = nfe.Det[0];
    d.infAdProd = QStringLiteral("Edicao de bolso");
    d.obsCont.xCampo = QStringLiteral("Pedido");
    d.obsCont.xTexto = QStringLiteral("PED-1");
    d.obsFisco.xCampo = QStringLiteral("Regime");
    d.obsFisco.xTexto = QStringLiteral("Especial");
    TProd& p = d.Prod;
    p.xPed = QStringLiteral("PED-778");
    p.nItemPed = QStringLiteral("12");
    p.NVE.Add().NVE = QStringLiteral("AB1234");
    p.CEST = QStringLiteral("2803800");
    p.indEscala = ieRelevante;
    p.cBenef = QStringLiteral("SP123456");
    TCredPresumidoCollectionItem& c1 = p.CredPresumido.Add();
    c1.cCredPresumido = QStringLiteral("SP000001");
    c1.pCredPresumido = 1.5;
    c1.vCredPresumido = 0.9;
    TCredPresumidoCollectionItem& c2 = p.CredPresumido.Add();
    c2.cCredPresumido = QStringLiteral("SP000002");
    c2.pCredPresumido = 2;
    c2.vCredPresumido = 1.2;
    TRastroCollectionItem& lote = p.rastro.Add();
    lote.nLote = QStringLiteral("L2024");
    lote.qLote = 10;
    lote.dFab = QDateTime(QDate(2024, 1, 5), QTime(0, 0));
    lote.dVal = QDateTime(QDate(2026, 1, 5), QTime(0, 0));
    TDICollectionItem& di = p.DI.Add();
    di.nDi = QStringLiteral("2412345678");
    di.dDi = QDateTime(QDate(2024, 4, 1), QTime(0, 0));
    di.xLocDesemb = QStringLiteral("Santos");
    di.UFDesemb = QStringLiteral("SP");
    di.dDesemb = QDateTime(QDate(2024, 4, 3), QTime(0, 0));
    di.tpViaTransp = tvAerea;
    di.vAFRMM = M(12.34);
    di.tpIntermedio = tiContaOrdem;
    di.CNPJ = QStringLiteral("11444777000161");
    di.UFTerceiro = QStringLiteral("RJ");
    di.cExportador = QStringLiteral("EXP-9");
    // Two additions with numbers and sequences 1 and 2, and discounts of 1 and 2.
    for (int k = 1; k <= 2; ++k) {
        TAdiCollectionItem& a = di.adi.Add();
        a.nAdicao = k;
        a.nSeqAdi = k;
        a.cFabricante = QStringLiteral("FAB%1").arg(k);
        a.vDescDI = M(k);
    }

    TTransp& tr = nfe.Transp;
    tr.modFrete = mfContaDestinatario;
    tr.Transporta.CNPJCPF = QStringLiteral("11444777000161");
    tr.Transporta.xNome = QStringLiteral("Transportes Exemplo");
    tr.Transporta.IE = QStringLiteral("110042490114");
    tr.Transporta.xEnder = QStringLiteral("Rua A, 1");
    tr.Transporta.xMun = QStringLiteral("Sao Paulo");
    tr.Transporta.UF = QStringLiteral("SP");
    tr.veicTransp.placa = QStringLiteral("ABC1D23");
    tr.veicTransp.UF = QStringLiteral("SP");
    tr.Reboque.Add().placa = QStringLiteral("XYZ9K87");
    tr.Reboque[0].UF = QStringLiteral("SP");
    tr.Vol.Add().qVol = 1;
    TVolCollectionItem& v = tr.Vol.Add();
    v.qVol = 2;
    v.esp = QStringLiteral("CAIXA");
    v.marca = QStringLiteral("ZC");
    v.nVol = QStringLiteral("2");
    v.pesoL = 3.2;
    v.pesoB = 3.5;
    // Only the second volume has seals (three of them); the first has only a quantity.
    for (int k = 1; k <= 3; ++k) v.Lacres.Add().nLacre = QStringLiteral("LACRE-%1").arg(k);

    nfe.Cobr.Fat.nFat = QStringLiteral("1234");
    // The invoice's original and net values are set to the note total.
    nfe.Cobr.Fat.vOrig = nfe.Total.ICMSTot.vNF;
    nfe.Cobr.Fat.vLiq = nfe.Total.ICMSTot.vNF;
    for (int k = 1; k <= 3; ++k) {
        TDupCollectionItem& dup = nfe.Cobr.Dup.Add();
        dup.nDup = QStringLiteral("00%1").arg(k);
        // One due date in each of three successive months, with values 1, 2 and 3.
        dup.dVenc = QDateTime(QDate(2024, 5 + k, 10), QTime(0, 0));
        dup.vDup = M(k);
    }
    nfe.pag[0].indPag = ipPrazo;
    nfe.pag[0].tPag = fpBoletoBancario;
    nfe.infIntermed.CNPJ = QStringLiteral("11444777000161");
    nfe.infIntermed.idCadIntTran = QStringLiteral("loja-exemplo");
    nfe.InfAdic.infAdFisco = QStringLiteral("Regime especial 123");
    // Free text with "&" and "<" checks escaping in infCpl.
    nfe.InfAdic.infCpl = QStringLiteral("Pedido 77; vendedor Ana & cia. <urgente>");
    TobsContCollectionItem& oc = nfe.InfAdic.obsCont.Add();
    oc.xCampo = QStringLiteral("Vendedor");
    oc.xTexto = QStringLiteral("Ana \"Livros\"");
    TobsFiscoCollectionItem& of = nfe.InfAdic.obsFisco.Add();
    of.xCampo = QStringLiteral("Processo");
    of.xTexto = QStringLiteral("123/2024");
    TprocRefCollectionItem& pr = nfe.InfAdic.procRef.Add();
    pr.nProc = QStringLiteral("PROC-1");
    pr.indProc = ipJusticaFederal;
    pr.tpAto = taTermoAcordo;
    nfe.compra.xNEmp = QStringLiteral("EMP-1");
    nfe.compra.xPed = QStringLiteral("PED-2");
    nfe.compra.xCont = QStringLiteral("CONT-3");

    TProcNFe& prot = nfe.procNFe;
    prot.tpAmb = taProducao;
    prot.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    prot.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(10, 31, 5));
    prot.nProt = QStringLiteral("135240000000001");
    prot.digVal = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    prot.cStat = 100;
    prot.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    // The first write computes the Id, whose bare key the protocol must carry.
    Escrever(nfe);
    prot.chNFe = nfe.infNFe.ID.mid(3);

    // The processed note is not a bare NF-e: its schema is procNFe's, so only the round trip counts.
    const std::string primeiro = Escrever(nfe);
    ASSERT_NE(primeiro.find("<nfeProc"), std::string::npos);
    TNFe lida = Ler(primeiro);
    EXPECT_EQ(Diferencas(nfe, lida), "") << primeiro;
    EXPECT_EQ(Escrever(lida), primeiro);
    TNFe deTexto;
    // SetXMLString is another way to load the note; the model it gives must match the one TNFeR
    // produced.
    deTexto.SetXMLString(QString::fromStdString(primeiro));
    EXPECT_EQ(Diferencas(lida, deTexto), "");
    // The same note without its wrapper reads the same, protocol aside.
    TNFe semProtocolo = nfe;
    // Clearing procNFe makes the writer emit a bare NFe, which unlike nfeProc is validated by
    // schema.
    semProtocolo.procNFe = TProcNFe();
    const std::string nua = Escrever(semProtocolo);
    EXPECT_EQ(ErrosDoSchema(nua), "") << nua;
    EXPECT_EQ(Diferencas(semProtocolo, Ler(nua)), "");
}
