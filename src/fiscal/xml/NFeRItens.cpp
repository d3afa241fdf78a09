// The items of the NF-e reader: det, the product and the product's specific groups.

#include "fiscal/xml/NFeR.h"

namespace zc::fiscal::xml {

// Rebuilds the item list from the det elements that come before the first total element, reading
// each one's product and taxes in document order. Each item's number comes from its nItem
// attribute, not from its position in the list.
void TNFeR::LerDet()
{
    m_nfe.Det.Clear();
    // Items are the det elements before the totals; a document without totals has none.
    const int total = Grupo(-1, "total");
    if (total < 0) return;
    const uint32_t limite = m_ix.At(total).start;
    // Items are large: room for all of them at once spares moving them as the list grows.
    int quantos = 0;
    // This counts every det before the totals, including any the loop below skips, so the
    // reservation can exceed the final size but is never short.
    for (int d = Grupo(-1, "det"); d >= 0 && m_ix.At(d).start < limite; d = Grupo(-1, "det", d)) ++quantos;
    m_nfe.Det.Items().reserve(size_t(quantos));
    // The flag is set only around the item reads, so CR LF pairs are removed only from item
    // values.
    m_noItem = true;
    for (int d = Grupo(-1, "det"); d >= 0; d = Grupo(-1, "det", d)) {
        const XmlElementIndex::Element& e = m_ix.At(d);
        // Dets come in document order, so the first one at or past the totals ends the list.
        if (e.start >= limite) break;
        // Only a det whose text starts exactly with <det nItem= is read. One written any other
        // way, for example with another attribute first, is skipped and produces no item.
        if (m_ix.Text().substr(e.start, 11) != "<det nItem=") continue;
        // A missing or non-numeric nItem raises EConvertError, and the items added before it stay
        // in Det.
        const int numero = IntEstritoDe(m_ix.Attribute(d, "nItem"), "nItem");
        // The item is added before its contents are read, so an exception inside LerProd or
        // LerImposto leaves a partly filled item in the list.
        TDetCollectionItem& item = m_nfe.Det.New();
        item.Prod.nItem = numero;
        item.infAdProd = Str(d, "infAdProd");
        LerProd(d, item);
        LerImposto(d, item);
    }
    m_noItem = false;
}

// Without a prod group, only nItem and infAdProd are set. Otherwise each repeated group is cleared
// and rebuilt, while veicProd and comb are overwritten only when present.
void TNFeR::LerProd(int det, TDetCollectionItem& item)
{
    const int p = Grupo(det, "prod");
    if (p < 0) return;
    TProd& P = item.Prod;
    bool ok = false;
    P.cProd = Str(p, "cProd");
    P.cEAN = Str(p, "cEAN");
    P.cBarra = Str(p, "cBarra");
    P.xProd = Str(p, "xProd");
    P.NCM = Str(p, "NCM");
    P.CEST = Str(p, "CEST");
    // For notes below layout 4, these fields and the credits keep the item's earlier values.
    if (versao(4)) {
        P.indEscala = StrToIndEscala(ok, Str(p, "indEscala"));
        P.CNPJFab = Str(p, "CNPJFab");
        P.cBenef = Str(p, "cBenef");
        // The n-th credit takes the item's n-th percentage and value.
        P.CredPresumido.Clear();
        int perc = -1, valor = -1;
        // gCred and the percentages and values are all searched inside det, not inside prod.
        for (int g = Grupo(det, "gCred"); g >= 0; g = Grupo(det, "gCred", g)) {
            TCredPresumidoCollectionItem& c = P.CredPresumido.New();
            c.cCredPresumido = Str(g, "cCredPresumido");
            // Each lookup resumes after its previous hit, so with three gCred and two
            // pCredPresumido the third credit gets 0.0.
            perc = Grupo(det, "pCredPresumido", perc);
            valor = Grupo(det, "vCredPresumido", valor);
            c.pCredPresumido = perc >= 0 ? RealDe(Proprio(perc)) : 0.0;
            c.vCredPresumido = valor >= 0 ? RealDe(Proprio(valor)) : 0.0;
            // Once a list runs out, its cursor is parked at the index's end. Passing -1 as after
            // would restart the search and give the first percentage to the next credit.
            if (perc < 0) perc = m_ix.Count();
            if (valor < 0) valor = m_ix.Count();
        }
    }
    P.EXTIPI = Str(p, "EXTIPI");
    // CFOP is kept raw, without entity decoding.
    P.CFOP = Esp(p, "CFOP");
    P.uCom = Str(p, "uCom");
    P.qCom = Real(p, "qCom");
    P.vUnCom = Real(p, "vUnCom");
    P.vProd = Dec(p, "vProd");
    P.cEANTrib = Str(p, "cEANTrib");
    P.cBarraTrib = Str(p, "cBarraTrib");
    P.uTrib = Str(p, "uTrib");
    P.qTrib = Real(p, "qTrib");
    P.vUnTrib = Real(p, "vUnTrib");
    P.vFrete = Dec(p, "vFrete");
    P.vSeg = Dec(p, "vSeg");
    P.vDesc = Dec(p, "vDesc");
    P.vOutro = Dec(p, "vOutro");
    // Only a value of exactly 1 counts toward the note's total. Absence or any other value gives
    // itNaoSomaTotalNFe.
    P.IndTot = Real(p, "indTot") == 1 ? itSomaTotalNFe : itNaoSomaTotalNFe;
    P.xPed = Str(p, "xPed");
    P.nItemPed = Str(p, "nItemPed");
    P.nRECOPI = Str(p, "nRECOPI");
    P.nFCI = Str(p, "nFCI");

    P.NVE.Clear();
    for (int g = Grupo(p, "NVE"); g >= 0; g = Grupo(p, "NVE", g)) P.NVE.New().NVE = StrDe(Proprio(g));

    P.DI.Clear();
    for (int g = Grupo(p, "DI"); g >= 0; g = Grupo(p, "DI", g)) {
        TDICollectionItem& di = P.DI.New();
        di.nDi = Str(g, "nDI");
        di.dDi = Dat(g, "dDI");
        di.xLocDesemb = Str(g, "xLocDesemb");
        di.UFDesemb = Str(g, "UFDesemb");
        di.dDesemb = Dat(g, "dDesemb");
        // The code goes through IntDe and back to text, so the table sees the number's decimal
        // form.
        di.tpViaTransp = StrToTipoViaTransp(ok, QString::number(Int(g, "tpViaTransp")));
        di.vAFRMM = Dec(g, "vAFRMM");
        di.tpIntermedio = StrToTipoIntermedio(ok, QString::number(Int(g, "tpIntermedio")));
        di.CNPJ = CNPJCPF(g);
        di.UFTerceiro = Str(g, "UFTerceiro");
        di.cExportador = Str(g, "cExportador");
        di.adi.Clear();
        for (int a = Grupo(g, "adi"); a >= 0; a = Grupo(g, "adi", a)) {
            TAdiCollectionItem& adi = di.adi.New();
            adi.nAdicao = Int(a, "nAdicao");
            adi.nSeqAdi = Int(a, "nSeqAdic");
            adi.cFabricante = Str(a, "cFabricante");
            adi.vDescDI = Dec(a, "vDescDI");
            adi.nDraw = Str(a, "nDraw");
        }
    }

    P.detExport.Clear();
    for (int g = Grupo(p, "detExport"); g >= 0; g = Grupo(p, "detExport", g)) {
        TdetExportCollectionItem& de = P.detExport.New();
        de.nDraw = Str(g, "nDraw");
        const int ind = Grupo(g, "exportInd");
        // When exportInd is absent, ind is -1, so these three reads find nothing and take the
        // value for no text.
        de.nRE = Str(ind, "nRE");
        de.chNFe = Str(ind, "chNFe");
        de.qExport = Real(ind, "qExport");
    }

    P.rastro.Clear();
    for (int g = Grupo(p, "rastro"); g >= 0; g = Grupo(p, "rastro", g)) {
        TRastroCollectionItem& r = P.rastro.New();
        r.nLote = Str(g, "nLote");
        r.qLote = Real(g, "qLote");
        r.dFab = Dat(g, "dFab");
        r.dVal = Dat(g, "dVal");
        r.cAgreg = Str(g, "cAgreg");
    }

    // An absent veicProd leaves the item's earlier vehicle data untouched.
    const int v = Grupo(p, "veicProd");
    if (v >= 0) {
        TveicProd& vp = P.veicProd;
        vp.tpOP = StrToTipoOperacao(ok, Str(v, "tpOp"));
        vp.chassi = Str(v, "chassi");
        vp.cCor = Str(v, "cCor");
        vp.xCor = Str(v, "xCor");
        vp.pot = Str(v, "pot");
        vp.Cilin = Str(v, "cilin");
        vp.pesoL = Str(v, "pesoL");
        vp.pesoB = Str(v, "pesoB");
        vp.nSerie = Str(v, "nSerie");
        vp.tpComb = Str(v, "tpComb");
        vp.nMotor = Str(v, "nMotor");
        vp.CMT = Str(v, "CMT");
        vp.dist = Str(v, "dist");
        vp.anoMod = Int(v, "anoMod");
        vp.anoFab = Int(v, "anoFab");
        vp.tpPint = Str(v, "tpPint");
        vp.tpVeic = Int(v, "tpVeic");
        vp.espVeic = Int(v, "espVeic");
        vp.VIN = Str(v, "VIN");
        vp.condVeic = StrToCondicaoVeiculo(ok, Str(v, "condVeic"));
        vp.cMod = Str(v, "cMod");
        vp.cCorDENATRAN = Str(v, "cCorDENATRAN");
        vp.lota = Int(v, "lota");
        vp.tpRest = Int(v, "tpRest");
    }

    P.med.Clear();
    for (int g = Grupo(p, "med"); g >= 0; g = Grupo(p, "med", g)) {
        TmedCollectionItem& m = P.med.New();
        m.cProdANVISA = Str(g, "cProdANVISA");
        m.xMotivoIsencao = Str(g, "xMotivoIsencao");
        m.nLote = Str(g, "nLote");
        m.qLote = Real(g, "qLote");
        m.dFab = Dat(g, "dFab");
        m.dVal = Dat(g, "dVal");
        m.vPMC = Dec(g, "vPMC");
    }

    P.arma.Clear();
    for (int g = Grupo(p, "arma"); g >= 0; g = Grupo(p, "arma", g)) {
        TarmaCollectionItem& a = P.arma.New();
        a.tpArma = StrToTipoArma(ok, Str(g, "tpArma"));
        a.nSerie = Str(g, "nSerie");
        a.nCano = Str(g, "nCano");
        a.descr = Str(g, "descr");
    }

    LerComb(p, P.comb);
}

// Reads the fuel group when prod has one. origComb is cleared and rebuilt, and every other
// subgroup is overwritten only when it is present.
void TNFeR::LerComb(int prod, TComb& comb)
{
    const int c = Grupo(prod, "comb");
    if (c < 0) return;
    bool ok = false;
    comb.cProdANP = Int(c, "cProdANP");
    comb.pMixGN = Dec(c, "pMixGN");
    comb.descANP = Str(c, "descANP");
    comb.pGLP = Dec(c, "pGLP");
    comb.pGNn = Dec(c, "pGNn");
    comb.pGNi = Dec(c, "pGNi");
    comb.vPart = Dec(c, "vPart");
    comb.CODIF = Esp(c, "CODIF");
    comb.qTemp = Real(c, "qTemp");
    comb.UFcons = Str(c, "UFCons");
    // The consumption state starts as the fuel group's and is replaced by ICMSCons's own, if any.
    comb.ICMSCons.UFcons = comb.UFcons;
    comb.pBio = Dec(c, "pBio");
    comb.origComb.Clear();
    for (int g = Grupo(c, "origComb"); g >= 0; g = Grupo(c, "origComb", g)) {
        TorigCombCollectionItem& o = comb.origComb.New();
        o.indImport = StrToIndImport(ok, Str(g, "indImport"));
        o.cUFOrig = Int(g, "cUFOrig");
        o.pOrig = Dec(g, "pOrig");
    }
    if (const int g = Grupo(c, "CIDE"); g >= 0) {
        comb.CIDE.qBCProd = Real(g, "qBCProd");
        comb.CIDE.vAliqProd = Dec(g, "vAliqProd");
        comb.CIDE.vCIDE = Dec(g, "vCIDE");
    }
    if (const int g = Grupo(c, "encerrante"); g >= 0) {
        comb.encerrante.nBico = Int(g, "nBico");
        comb.encerrante.nBomba = Int(g, "nBomba");
        comb.encerrante.nTanque = Int(g, "nTanque");
        comb.encerrante.vEncIni = Real(g, "vEncIni");
        comb.encerrante.vEncFin = Real(g, "vEncFin");
    }
    if (const int g = Grupo(c, "ICMSComb"); g >= 0) {
        comb.ICMS.vBCICMS = Dec(g, "vBCICMS");
        comb.ICMS.vICMS = Dec(g, "vICMS");
        comb.ICMS.vBCICMSST = Dec(g, "vBCICMSST");
        comb.ICMS.vICMSST = Dec(g, "vICMSST");
    }
    if (const int g = Grupo(c, "ICMSInter"); g >= 0) {
        comb.ICMSInter.vBCICMSSTDest = Dec(g, "vBCICMSSTDest");
        comb.ICMSInter.vICMSSTDest = Dec(g, "vICMSSTDest");
    }
    if (const int g = Grupo(c, "ICMSCons"); g >= 0) {
        comb.ICMSCons.vBCICMSSTCons = Dec(g, "vBCICMSSTCons");
        comb.ICMSCons.vICMSSTCons = Dec(g, "vICMSSTCons");
        // This replaces the copied value even when ICMSCons has no UFCons of its own, giving the
        // conversion of no text.
        comb.ICMSCons.UFcons = Str(g, "UFCons");
    }
}

}  // namespace zc::fiscal::xml
