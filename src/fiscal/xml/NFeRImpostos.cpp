// The item taxes of the NF-e reader. Fields are read from each tax wrapper whatever variant element it
// holds; the variant is carried by the situation codes (and, for ICMS, by ICMSPart or ICMSST).

#include "fiscal/xml/NFeR.h"

namespace zc::fiscal::xml {

void TNFeR::LerImposto(int det, TDetCollectionItem& item)
{
    TImposto& imp = item.Imposto;
    bool ok = false;
    const int g = Grupo(det, "imposto");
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

        if (const int pis = Grupo(g, "PIS"); pis >= 0) {
            imp.PIS.CST = StrToCstPis(ok, Str(pis, "CST"));
            imp.PIS.vBC = Dec(pis, "vBC");
            imp.PIS.pPIS = Dec(pis, "pPIS");
            imp.PIS.vPIS = Dec(pis, "vPIS");
            imp.PIS.qBCProd = Real(pis, "qBCProd");
            imp.PIS.vAliqProd = Dec(pis, "vAliqProd");
        }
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

    if (const int dev = Grupo(det, "impostoDevol"); dev >= 0) {
        item.pDevol = Dec(dev, "pDevol");
        if (const int ipi = Grupo(dev, "IPI"); ipi >= 0) item.vIPIDevol = Dec(ipi, "vIPIDevol");
    }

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

void TNFeR::LerICMS(int g, TICMS& i)
{
    bool ok = false;
    i.orig = StrToOrigemMercadoria(ok, Str(g, "orig"));
    i.CST = StrToCSTIcms(ok, Str(g, "CST"));
    i.CSOSN = StrToCSOSNIcms(ok, QString::number(Int(g, "CSOSN")));
    i.modBC = StrToDeterminacaoBaseIcms(ok, Str(g, "modBC"));
    i.pRedBC = Dec(g, "pRedBC");
    i.vBC = Dec(g, "vBC");
    i.pICMS = Dec(g, "pICMS");
    i.vICMSOp = Dec(g, "vICMSOp");
    i.pDif = Dec(g, "pDif");
    i.vICMSDif = Dec(g, "vICMSDif");
    i.vICMS = Dec(g, "vICMS");
    i.vBCFCP = Dec(g, "vBCFCP");
    i.pFCP = Dec(g, "pFCP");
    i.vFCP = Dec(g, "vFCP");
    i.modBCST = StrToDeterminacaoBaseIcmsST(ok, Str(g, "modBCST"));
    i.pMVAST = Dec(g, "pMVAST");
    i.pRedBCST = Dec(g, "pRedBCST");
    i.vBCST = Dec(g, "vBCST");
    i.pICMSST = Dec(g, "pICMSST");
    i.vICMSST = Dec(g, "vICMSST");
    i.vBCFCPST = Dec(g, "vBCFCPST");
    i.pFCPST = Dec(g, "pFCPST");
    i.vFCPST = Dec(g, "vFCPST");
    i.UFST = Str(g, "UFST");
    i.pBCOp = Dec(g, "pBCOp");
    i.vBCSTRet = Dec(g, "vBCSTRet");
    i.vICMSSTRet = Dec(g, "vICMSSTRet");
    i.vICMSDeson = Dec(g, "vICMSDeson");
    i.vBCFCPSTRet = Dec(g, "vBCFCPSTRet");
    i.pFCPSTRet = Dec(g, "pFCPSTRet");
    i.vFCPSTRet = Dec(g, "vFCPSTRet");
    i.pST = Dec(g, "pST");
    i.motDesICMS = StrToMotivoDesoneracaoICMS(ok, Str(g, "motDesICMS"));
    i.pCredSN = Dec(g, "pCredSN");
    i.vCredICMSSN = Dec(g, "vCredICMSSN");
    i.vBCSTDest = Dec(g, "vBCSTDest");
    i.vICMSSTDest = Dec(g, "vICMSSTDest");
    i.pRedBCEfet = Dec(g, "pRedBCEfet");
    i.vBCEfet = Dec(g, "vBCEfet");
    i.pICMSEfet = Dec(g, "pICMSEfet");
    i.vICMSEfet = Dec(g, "vICMSEfet");
    i.vICMSSTDeson = Dec(g, "vICMSSTDeson");
    i.motDesICMSST = StrToMotivoDesoneracaoICMS(ok, Str(g, "motDesICMSST"));
    i.pFCPDif = Dec(g, "pFCPDif");
    i.vFCPDif = Dec(g, "vFCPDif");
    i.vFCPEfet = Dec(g, "vFCPEfet");
    i.adRemICMS = Dec(g, "adRemICMS");
    i.vICMSMono = Dec(g, "vICMSMono");
    i.adRemICMSReten = Dec(g, "adRemICMSReten");
    i.vICMSMonoReten = Dec(g, "vICMSMonoReten");
    i.vICMSMonoDif = Dec(g, "vICMSMonoDif");
    i.adRemICMSRet = Dec(g, "adRemICMSRet");
    i.vICMSMonoRet = Dec(g, "vICMSMonoRet");
    i.qBCMono = Real(g, "qBCMono");
    i.qBCMonoReten = Real(g, "qBCMonoReten");
    i.pRedAdRem = Dec(g, "pRedAdRem");
    if (!i.pRedAdRem.isZero()) i.motRedAdRem = StrToMotRedAdRem(ok, Str(g, "motRedAdRem"));
    i.qBCMonoRet = Real(g, "qBCMonoRet");
    i.vICMSMonoOp = Dec(g, "vICMSMonoOp");
    i.vICMSSubstituto = Dec(g, "vICMSSubstituto");
    const std::string_view deduz = Bruto(g, "indDeduzDeson");
    i.indDeduzDeson = deduz == "1" ? tieSim : deduz == "0" ? tieNao : tieNenhum;
    i.cBenefRBC = Str(g, "cBenefRBC");

    // The partition and the retained-ST forms share their codes with plain variants.
    if (Grupo(g, "ICMSPart") >= 0) {
        if (i.CST == cst10) i.CST = cstPart10;
        else if (i.CST == cst90) i.CST = cstPart90;
    } else if (Grupo(g, "ICMSST") >= 0) {
        if (i.CST == cst41) i.CST = cstRep41;
        else if (i.CST == cst60) i.CST = cstRep60;
    }
}

}  // namespace zc::fiscal::xml
