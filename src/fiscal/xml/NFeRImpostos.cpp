// The item taxes of the NF-e reader. Fields are read from each tax wrapper whatever variant element it
// holds; the variant is carried by the situation codes (and, for ICMS, by ICMSPart or ICMSST).

#include "fiscal/xml/NFeR.h"

#include <iterator>

namespace zc::fiscal::xml {

// Reads the det's imposto, impostoDevol and obsItem groups into the item. An absent tax group
// leaves the item's earlier values for it in place. A present group overwrites each field it
// names, and a field the group lacks gets the conversion of no text. The ok flags are not looked
// at, so an unknown code takes its table's first value.
void TNFeR::LerImposto(int det, TDetCollectionItem& item)
{
    TImposto& imp = item.Imposto;
    bool ok = false;
    const int g = Grupo(det, "imposto");
    // This is read before the presence test. With no imposto, g is -1, so the read finds nothing
    // and vTotTrib takes the value for no text, while every other tax keeps its earlier value.
    imp.vTotTrib = Dec(g, "vTotTrib");
    if (g >= 0) {
        if (const int icms = Grupo(g, "ICMS"); icms >= 0) LerICMS(icms, imp.ICMS);

        if (const int u = Grupo(g, "ICMSUFDest"); u >= 0) {
            TICMSUFDest& d = imp.ICMSUFDest;
            d.vBCUFDest = Dec(u, "vBCUFDest");
            d.vBCFCPUFDest = Dec(u, "vBCFCPUFDest");
            d.pFCPUFDest = Dec(u, "pFCPUFDest");
            d.pICMSUFDest = Dec(u, "pICMSUFDest");
            d.pICMSInter = Dec(u, "pICMSInter");
            d.pICMSInterPart = Dec(u, "pICMSInterPart");
            d.vFCPUFDest = Dec(u, "vFCPUFDest");
            d.vICMSUFDest = Dec(u, "vICMSUFDest");
            d.vICMSUFRemet = Dec(u, "vICMSUFRemet");
        }

        if (const int ipi = Grupo(g, "IPI"); ipi >= 0) {
            TIPI& i = imp.IPI;
            i.clEnq = Str(ipi, "clEnq");
            i.CNPJProd = Str(ipi, "CNPJProd");
            i.cSelo = Str(ipi, "cSelo");
            i.qSelo = Int(ipi, "qSelo");
            i.cEnq = Str(ipi, "cEnq");
            // Without a variant, the note's direction decides: 53 for an incoming note, 03 outgoing.
            i.CST = m_nfe.Ide.tpNF == tnEntrada ? ipi53 : ipi03;
            // IPITrib and IPINT are looked for inside imposto, not inside IPI. A CST found in
            // either replaces the direction default above. When both are present, IPINT is read
            // last and its CST wins.
            if (const int t = Grupo(g, "IPITrib"); t >= 0) {
                i.CST = StrToCstIpi(ok, Str(t, "CST"));
                i.vBC = Dec(t, "vBC");
                i.qUnid = Real(t, "qUnid");
                i.vUnid = Dec(t, "vUnid");
                i.pIPI = Dec(t, "pIPI");
                i.vIPI = Dec(t, "vIPI");
            }
            if (const int nt = Grupo(g, "IPINT"); nt >= 0) i.CST = StrToCstIpi(ok, Str(nt, "CST"));
        }

        if (const int ii = Grupo(g, "II"); ii >= 0) {
            imp.II.vBc = Dec(ii, "vBC");
            imp.II.vDespAdu = Dec(ii, "vDespAdu");
            imp.II.vII = Dec(ii, "vII");
            imp.II.vIOF = Dec(ii, "vIOF");
        }

        // The fields are read whatever PIS variant holds them, and a field that variant lacks gets
        // the value for no text.
        if (const int pis = Grupo(g, "PIS"); pis >= 0) {
            imp.PIS.CST = StrToCstPis(ok, Str(pis, "CST"));
            imp.PIS.vBC = Dec(pis, "vBC");
            imp.PIS.pPIS = Dec(pis, "pPIS");
            imp.PIS.vPIS = Dec(pis, "vPIS");
            imp.PIS.qBCProd = Real(pis, "qBCProd");
            imp.PIS.vAliqProd = Dec(pis, "vAliqProd");
        }
        // The exact-name lookup keeps PISST apart from PIS, so an item can carry both, and each
        // fills its own member.
        if (const int st = Grupo(g, "PISST"); st >= 0) {
            imp.PISST.vBc = Dec(st, "vBC");
            imp.PISST.pPis = Dec(st, "pPIS");
            imp.PISST.qBCProd = Real(st, "qBCProd");
            imp.PISST.vAliqProd = Dec(st, "vAliqProd");
            imp.PISST.vPIS = Dec(st, "vPIS");
            imp.PISST.indSomaPISST = StrToIndSomaPISST(ok, Str(st, "indSomaPISST"));
        }
        if (const int cof = Grupo(g, "COFINS"); cof >= 0) {
            imp.COFINS.CST = StrToCstCofins(ok, Str(cof, "CST"));
            imp.COFINS.vBC = Dec(cof, "vBC");
            imp.COFINS.pCOFINS = Dec(cof, "pCOFINS");
            imp.COFINS.qBCProd = Real(cof, "qBCProd");
            imp.COFINS.vAliqProd = Dec(cof, "vAliqProd");
            imp.COFINS.vCOFINS = Dec(cof, "vCOFINS");
        }
        if (const int st = Grupo(g, "COFINSST"); st >= 0) {
            imp.COFINSST.vBC = Dec(st, "vBC");
            imp.COFINSST.pCOFINS = Dec(st, "pCOFINS");
            imp.COFINSST.qBCProd = Real(st, "qBCProd");
            imp.COFINSST.vAliqProd = Dec(st, "vAliqProd");
            imp.COFINSST.vCOFINS = Dec(st, "vCOFINS");
            imp.COFINSST.indSomaCOFINSST = StrToIndSomaCOFINSST(ok, Str(st, "indSomaCOFINSST"));
        }

        // The situation, retention and incentive codes go through their conversion tables, and the
        // municipality and country codes go through IntDe.
        if (const int s = Grupo(g, "ISSQN"); s >= 0) {
            TISSQN& i = imp.ISSQN;
            i.vBC = Dec(s, "vBC");
            i.vAliq = Dec(s, "vAliq");
            i.vISSQN = Dec(s, "vISSQN");
            i.cMunFG = Int(s, "cMunFG");
            i.cListServ = Str(s, "cListServ");
            i.cSitTrib = StrToISSQNcSitTrib(ok, Str(s, "cSitTrib"));
            i.vDeducao = Dec(s, "vDeducao");
            i.vOutro = Dec(s, "vOutro");
            i.vDescIncond = Dec(s, "vDescIncond");
            i.vDescCond = Dec(s, "vDescCond");
            i.vISSRet = Dec(s, "vISSRet");
            i.indISS = StrToIndISS(ok, Str(s, "indISS"));
            i.cServico = Str(s, "cServico");
            i.cMun = Int(s, "cMun");
            i.cPais = Int(s, "cPais");
            i.nProcesso = Str(s, "nProcesso");
            i.indIncentivo = StrToIndIncentivo(ok, Str(s, "indIncentivo"));
        }
    }

    // impostoDevol is a sibling of imposto inside det, so it is read even without imposto. Its IPI
    // is looked for only inside impostoDevol, so it cannot be taken for imposto's IPI.
    if (const int dev = Grupo(det, "impostoDevol"); dev >= 0) {
        item.pDevol = Dec(dev, "pDevol");
        if (const int ipi = Grupo(dev, "IPI"); ipi >= 0) item.vIPIDevol = Dec(ipi, "vIPIDevol");
    }

    // xCampo comes from an attribute of obsCont or obsFisco, and xTexto from a child element. A
    // missing group leaves the item's earlier observation in place.
    if (const int obs = Grupo(det, "obsItem"); obs >= 0) {
        if (const int c = Grupo(obs, "obsCont"); c >= 0) {
            item.obsCont.xCampo = Atributo(c, "xCampo");
            item.obsCont.xTexto = Str(c, "xTexto");
        }
        if (const int f = Grupo(obs, "obsFisco"); f >= 0) {
            item.obsFisco.xCampo = Atributo(f, "xCampo");
            item.obsFisco.xTexto = Str(f, "xTexto");
        }
    }
}

namespace {

// The ICMS values by tag. An ICMS wrapper holds one variant and so a handful of the ninety fields
// the reader knows: its elements are visited once and matched against these tables, instead of each
// field being looked for in it.
struct CampoMoney {
    XmlName tag;
    // This is a pointer to the TICMS member the tag fills, so one loop can assign any field of the
    // table.
    zc::Money TICMS::*membro;
};
// Each entry's hash is compared before its text. The first table that takes an element ends the
// search for it, so a name listed in two tables would only ever fill the first.
constexpr CampoMoney kIcmsMoney[] = {
    {"pRedBC", &TICMS::pRedBC}, {"vBC", &TICMS::vBC}, {"pICMS", &TICMS::pICMS}, {"vICMSOp", &TICMS::vICMSOp},
    {"pDif", &TICMS::pDif}, {"vICMSDif", &TICMS::vICMSDif}, {"vICMS", &TICMS::vICMS}, {"vBCFCP", &TICMS::vBCFCP},
    {"pFCP", &TICMS::pFCP}, {"vFCP", &TICMS::vFCP}, {"pMVAST", &TICMS::pMVAST}, {"pRedBCST", &TICMS::pRedBCST},
    {"vBCST", &TICMS::vBCST}, {"pICMSST", &TICMS::pICMSST}, {"vICMSST", &TICMS::vICMSST},
    {"vBCFCPST", &TICMS::vBCFCPST}, {"pFCPST", &TICMS::pFCPST}, {"vFCPST", &TICMS::vFCPST}, {"pBCOp", &TICMS::pBCOp},
    {"vBCSTRet", &TICMS::vBCSTRet}, {"vICMSSTRet", &TICMS::vICMSSTRet}, {"vICMSDeson", &TICMS::vICMSDeson},
    {"vBCFCPSTRet", &TICMS::vBCFCPSTRet}, {"pFCPSTRet", &TICMS::pFCPSTRet}, {"vFCPSTRet", &TICMS::vFCPSTRet},
    {"pST", &TICMS::pST}, {"pCredSN", &TICMS::pCredSN}, {"vCredICMSSN", &TICMS::vCredICMSSN},
    {"vBCSTDest", &TICMS::vBCSTDest}, {"vICMSSTDest", &TICMS::vICMSSTDest}, {"pRedBCEfet", &TICMS::pRedBCEfet},
    {"vBCEfet", &TICMS::vBCEfet}, {"pICMSEfet", &TICMS::pICMSEfet}, {"vICMSEfet", &TICMS::vICMSEfet},
    {"vICMSSTDeson", &TICMS::vICMSSTDeson}, {"pFCPDif", &TICMS::pFCPDif}, {"vFCPDif", &TICMS::vFCPDif},
    {"vFCPEfet", &TICMS::vFCPEfet}, {"adRemICMS", &TICMS::adRemICMS}, {"vICMSMono", &TICMS::vICMSMono},
    {"adRemICMSReten", &TICMS::adRemICMSReten}, {"vICMSMonoReten", &TICMS::vICMSMonoReten},
    {"vICMSMonoDif", &TICMS::vICMSMonoDif}, {"adRemICMSRet", &TICMS::adRemICMSRet},
    {"vICMSMonoRet", &TICMS::vICMSMonoRet}, {"pRedAdRem", &TICMS::pRedAdRem}, {"vICMSMonoOp", &TICMS::vICMSMonoOp},
    {"vICMSSubstituto", &TICMS::vICMSSubstituto},
};
struct CampoReal {
    XmlName tag;
    double TICMS::*membro;
};
constexpr CampoReal kIcmsReais[] = {{"qBCMono", &TICMS::qBCMono}, {"qBCMonoReten", &TICMS::qBCMonoReten},
                                    {"qBCMonoRet", &TICMS::qBCMonoRet}};
// These values index kIcmsCodigos and LerICMS's codigos array. kCodigos is the count, so it must
// stay last, and the names in kIcmsCodigos must follow the enum's order.
enum CodigoICMS : uint8_t { cOrig, cCST, cCSOSN, cModBC, cModBCST, cMotDes, cMotDesST, cMotRedAdRem, cDeduz, cUFST,
                            cBenefRBC, kCodigos };
constexpr XmlName kIcmsCodigos[kCodigos] = {"orig", "CST", "CSOSN", "modBC", "modBCST", "motDesICMS", "motDesICMSST",
                                            "motRedAdRem", "indDeduzDeson", "UFST", "cBenefRBC"};

}  // namespace

// Walks the wrapper's contents once. Money and real fields are filled as they are met, and code
// texts are kept to convert after the walk, because the CST can only be settled once it is known
// whether ICMSPart or ICMSST was seen.
void TNFeR::LerICMS(int g, TICMS& i)
{
    // Every value the wrapper does not hold is zero, empty or the conversion's value for no text.
    bool ok = false;
    std::string_view codigos[kCodigos];
    bool vistoCodigo[kCodigos] = {};
    bool vistoMoney[std::size(kIcmsMoney)] = {};
    bool vistoReal[std::size(kIcmsReais)] = {};
    // Money and real fields are zeroed first, so a value left from another variant read earlier
    // into the same TICMS cannot survive. Codes are reset by converting the empty texts below
    // instead.
    for (const CampoMoney& c : kIcmsMoney) i.*c.membro = zc::Money();
    for (const CampoReal& c : kIcmsReais) i.*c.membro = 0;
    bool part = false, st = false;
    // last bounds the wrapper's entries in the index, so e runs over its descendants only, in
    // document order.
    const int fim = int(m_ix.At(g).last);
    for (int e = g + 1; e < fim; ++e) {
        const XmlElementIndex::Element& el = m_ix.At(e);
        // Entries the index does not mark closed are skipped and fill nothing.
        if (!el.closed) continue;
        const std::string_view nome = m_ix.Name(e);
        // These two names are compared by exact text, and anywhere inside the wrapper, unlike the
        // table lookups.
        if (nome == "ICMSPart") part = true;
        if (nome == "ICMSST") st = true;
        bool feito = false;
        for (size_t k = 0; k < std::size(kIcmsMoney) && !feito; ++k) {
            // A tag already filled is skipped, so the first occurrence wins. A second vBC in the
            // wrapper leaves the first value in place, falls through to the other tables and
            // matches nothing there.
            if (kIcmsMoney[k].tag.hash != el.hash || vistoMoney[k]) continue;
            if (!XmlElementIndex::SameName(kIcmsMoney[k].tag.text, nome)) continue;
            i.*kIcmsMoney[k].membro = DecDe(Proprio(e));
            vistoMoney[k] = feito = true;
        }
        for (size_t k = 0; k < std::size(kIcmsReais) && !feito; ++k) {
            if (kIcmsReais[k].tag.hash != el.hash || vistoReal[k]) continue;
            if (!XmlElementIndex::SameName(kIcmsReais[k].tag.text, nome)) continue;
            i.*kIcmsReais[k].membro = RealDe(Proprio(e));
            vistoReal[k] = feito = true;
        }
        for (size_t k = 0; k < kCodigos && !feito; ++k) {
            if (kIcmsCodigos[k].hash != el.hash || vistoCodigo[k]) continue;
            if (!XmlElementIndex::SameName(kIcmsCodigos[k].text, nome)) continue;
            codigos[k] = Proprio(e);
            vistoCodigo[k] = feito = true;
        }
    }
    // An absent code is still an empty view here, so its conversion gets empty text and yields its
    // value for no text.
    i.orig = StrToOrigemMercadoria(ok, StrDe(codigos[cOrig]));
    i.CST = StrToCSTIcms(ok, StrDe(codigos[cCST]));
    // The CSOSN goes through IntDe and back to text, so the table sees the number's decimal form
    // rather than the raw content.
    i.CSOSN = StrToCSOSNIcms(ok, QString::number(IntDe(codigos[cCSOSN])));
    i.modBC = StrToDeterminacaoBaseIcms(ok, StrDe(codigos[cModBC]));
    i.modBCST = StrToDeterminacaoBaseIcmsST(ok, StrDe(codigos[cModBCST]));
    i.motDesICMS = StrToMotivoDesoneracaoICMS(ok, StrDe(codigos[cMotDes]));
    i.motDesICMSST = StrToMotivoDesoneracaoICMS(ok, StrDe(codigos[cMotDesST]));
    // The reason of the ad rem reduction is read only with a reduction.
    if (!i.pRedAdRem.isZero()) i.motRedAdRem = StrToMotRedAdRem(ok, StrDe(codigos[cMotRedAdRem]));
    // Only the exact texts 1 and 0 count. Anything else, including absence or a text such as 01,
    // gives tieNenhum.
    i.indDeduzDeson = codigos[cDeduz] == "1" ? tieSim : codigos[cDeduz] == "0" ? tieNao : tieNenhum;
    i.UFST = StrDe(codigos[cUFST]);
    i.cBenefRBC = StrDe(codigos[cBenefRBC]);

    // The partition and the retained-ST forms share their codes with plain variants.
    if (part) {
        // ICMSPart is tested first, so a wrapper holding both forms is read as a partition. Other
        // CSTs stay as converted: CST 20 with ICMSPart remains cst20.
        if (i.CST == cst10) i.CST = cstPart10;
        else if (i.CST == cst90) i.CST = cstPart90;
    } else if (st) {
        if (i.CST == cst41) i.CST = cstRep41;
        else if (i.CST == cst60) i.CST = cstRep60;
    }
}

}  // namespace zc::fiscal::xml
