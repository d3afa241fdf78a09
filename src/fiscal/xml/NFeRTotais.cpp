// The closing groups of the NF-e reader: totals, transport, billing, payments, additional
// information, export, purchase, sugar cane, technical responsible, signature, NFC-e supplement and
// the authorisation protocol.

#include "fiscal/xml/NFeR.h"

#include "fiscal/xml/DFeException.h"

namespace zc::fiscal::xml {

// Reads the total group into m_nfe.Total. Each of its three subgroups is filled only when present,
// so an absent subgroup leaves its struct as it was, and nothing is read when total itself is
// missing.
void TNFeR::LerTotal()
{
    const int t = Grupo(-1, "total");
    if (t < 0) return;
    bool ok = false;
    // Monetary values go through Dec. The monophasic bases qBCMono, qBCMonoReten and qBCMonoRet
    // are quantities and go through Real.
    if (const int g = Grupo(t, "ICMSTot"); g >= 0) {
        TICMSTot& i = m_nfe.Total.ICMSTot;
        i.vBC = Dec(g, "vBC");
        i.vICMS = Dec(g, "vICMS");
        i.vICMSDeson = Dec(g, "vICMSDeson");
        i.vFCPUFDest = Dec(g, "vFCPUFDest");
        i.vICMSUFDest = Dec(g, "vICMSUFDest");
        i.vICMSUFRemet = Dec(g, "vICMSUFRemet");
        i.vFCP = Dec(g, "vFCP");
        i.vBCST = Dec(g, "vBCST");
        i.vST = Dec(g, "vST");
        i.vFCPST = Dec(g, "vFCPST");
        i.vFCPSTRet = Dec(g, "vFCPSTRet");
        i.qBCMono = Real(g, "qBCMono");
        i.vICMSMono = Dec(g, "vICMSMono");
        i.qBCMonoReten = Real(g, "qBCMonoReten");
        i.vICMSMonoReten = Dec(g, "vICMSMonoReten");
        i.qBCMonoRet = Real(g, "qBCMonoRet");
        i.vICMSMonoRet = Dec(g, "vICMSMonoRet");
        i.vProd = Dec(g, "vProd");
        i.vFrete = Dec(g, "vFrete");
        i.vSeg = Dec(g, "vSeg");
        i.vDesc = Dec(g, "vDesc");
        i.vII = Dec(g, "vII");
        i.vIPI = Dec(g, "vIPI");
        i.vIPIDevol = Dec(g, "vIPIDevol");
        i.vPIS = Dec(g, "vPIS");
        i.vCOFINS = Dec(g, "vCOFINS");
        i.vOutro = Dec(g, "vOutro");
        i.vNF = Dec(g, "vNF");
        i.vTotTrib = Dec(g, "vTotTrib");
    }
    if (const int g = Grupo(t, "ISSQNtot"); g >= 0) {
        TISSQNtot& i = m_nfe.Total.ISSQNtot;
        i.vServ = Dec(g, "vServ");
        i.vBC = Dec(g, "vBC");
        i.vISS = Dec(g, "vISS");
        i.vPIS = Dec(g, "vPIS");
        i.vCOFINS = Dec(g, "vCOFINS");
        // The competence date, deductions, discounts, retained ISS and regime code are read only
        // when versao(3) holds. Older notes keep whatever these fields held.
        if (versao(3)) {
            i.dCompet = Dat(g, "dCompet");
            i.vDeducao = Dec(g, "vDeducao");
            i.vOutro = Dec(g, "vOutro");
            i.vDescIncond = Dec(g, "vDescIncond");
            i.vDescCond = Dec(g, "vDescCond");
            i.vISSRet = Dec(g, "vISSRet");
            const QString reg = Str(g, "cRegTrib");
            // An empty cRegTrib and one that StrToRegTribISSQN rejects both end as RTISSNenhum. In
            // the empty case ok is still false from its initialisation, so the check below sets
            // the same value again.
            i.cRegTrib = reg.isEmpty() ? RTISSNenhum : StrToRegTribISSQN(ok, reg);
            if (!ok) i.cRegTrib = RTISSNenhum;
        }
    }
    if (const int g = Grupo(t, "retTrib"); g >= 0) {
        TretTrib& r = m_nfe.Total.retTrib;
        r.vRetPIS = Dec(g, "vRetPIS");
        r.vRetCOFINS = Dec(g, "vRetCOFINS");
        r.vRetCSLL = Dec(g, "vRetCSLL");
        r.vBCIRRF = Dec(g, "vBCIRRF");
        r.vIRRF = Dec(g, "vIRRF");
        r.vBCRetPrev = Dec(g, "vBCRetPrev");
        r.vRetPrev = Dec(g, "vRetPrev");
    }
}

// Reads transp into m_nfe.Transp. The trailer and volume lists are cleared before they are
// refilled, so reading twice into the same note does not duplicate them.
void TNFeR::LerTransp()
{
    const int t = Grupo(-1, "transp");
    if (t < 0) return;
    TTransp& tr = m_nfe.Transp;
    bool ok = false;
    tr.modFrete = StrToModalidadeFrete(ok, Str(t, "modFrete"));
    tr.vagao = Str(t, "vagao");
    tr.balsa = Str(t, "balsa");
    if (const int g = Grupo(t, "transporta"); g >= 0) {
        tr.Transporta.CNPJCPF = CNPJCPF(g);
        tr.Transporta.xNome = Str(g, "xNome");
        tr.Transporta.IE = Str(g, "IE");
        tr.Transporta.xEnder = Str(g, "xEnder");
        tr.Transporta.xMun = Str(g, "xMun");
        tr.Transporta.UF = Str(g, "UF");
    }
    if (const int g = Grupo(t, "retTransp"); g >= 0) {
        tr.retTransp.vServ = Dec(g, "vServ");
        tr.retTransp.vBCRet = Dec(g, "vBCRet");
        tr.retTransp.pICMSRet = Dec(g, "pICMSRet");
        tr.retTransp.vICMSRet = Dec(g, "vICMSRet");
        tr.retTransp.CFOP = Esp(g, "CFOP");
        // cMunFG is taken raw and converted with IntEstritoDe, which also receives the tag name.
        // The other numbers in this function go through Int.
        tr.retTransp.cMunFG = IntEstritoDe(Bruto(g, "cMunFG"), "cMunFG");
    }
    if (const int g = Grupo(t, "veicTransp"); g >= 0) {
        tr.veicTransp.placa = Str(g, "placa");
        tr.veicTransp.UF = Str(g, "UF");
        tr.veicTransp.RNTC = Str(g, "RNTC");
    }
    tr.Reboque.Clear();
    // Walks each reboque under t in turn. The third argument resumes the search after the previous
    // match, and a negative result ends the loop.
    for (int g = Grupo(t, "reboque"); g >= 0; g = Grupo(t, "reboque", g)) {
        TreboqueCollectionItem& r = tr.Reboque.New();
        r.placa = Str(g, "placa");
        r.UF = Str(g, "UF");
        r.RNTC = Str(g, "RNTC");
    }
    tr.Vol.Clear();
    for (int g = Grupo(t, "vol"); g >= 0; g = Grupo(t, "vol", g)) {
        TVolCollectionItem& v = tr.Vol.New();
        v.qVol = Int(g, "qVol");
        v.esp = Str(g, "esp");
        v.marca = Str(g, "marca");
        v.nVol = Str(g, "nVol");
        v.pesoL = Real(g, "pesoL");
        v.pesoB = Real(g, "pesoB");
        v.Lacres.Clear();
        // Seals belong to their own volume: lacres is searched under g, and the list is cleared
        // first.
        for (int l = Grupo(g, "lacres"); l >= 0; l = Grupo(g, "lacres", l)) v.Lacres.New().nLacre = Str(l, "nLacre");
    }
}

// Reads cobr into m_nfe.Cobr only when a cobr group exists somewhere. Without it, Fat and Dup are
// left untouched.
void TNFeR::LerCobr()
{
    if (Grupo(-1, "cobr") < 0) return;
    // The invoice and its instalments are found anywhere in the document: no other group uses their
    // names.
    if (const int f = Grupo(-1, "fat"); f >= 0) {
        TFat& fat = m_nfe.Cobr.Fat;
        fat.nFat = Str(f, "nFat");
        fat.vOrig = Dec(f, "vOrig");
        fat.vDesc = Dec(f, "vDesc");
        fat.vLiq = Dec(f, "vLiq");
    }
    // Cleared before the loop, so repeated reads replace the instalments instead of appending to
    // them.
    m_nfe.Cobr.Dup.Clear();
    for (int g = Grupo(-1, "dup"); g >= 0; g = Grupo(-1, "dup", g)) {
        TDupCollectionItem& d = m_nfe.Cobr.Dup.New();
        d.nDup = Str(g, "nDup");
        d.dVenc = Dat(g, "dVenc");
        d.vDup = Dec(g, "vDup");
    }
}

// Reads payments into m_nfe.pag. Layouts before 3 return before Clear, so the collection keeps
// what it held.
void TNFeR::LerPag()
{
    if (!versao(3)) return;
    TpagCollection& pag = m_nfe.pag;
    pag.Clear();
    // Layout 4.00 lists the payments in detPag inside one pag; 3.x repeats pag itself.
    const bool v4 = versao(4);
    if (v4) {
        // vTroco belongs to the single pag of 4.00 and is read from the first pag found.
        if (const int p = Grupo(-1, "pag"); p >= 0) pag.vTroco = Dec(p, "vTroco");
    }
    // proxima(-1) gives the first payment group and proxima(g) the next one after g. The tag
    // follows the layout, so one loop serves both forms.
    const auto proxima = [&](int depois) { return v4 ? Grupo(-1, "detPag", depois) : Grupo(-1, "pag", depois); };
    bool ok = false;
    for (int g = proxima(-1); g >= 0; g = proxima(g)) {
        TpagCollectionItem& p = pag.New();
        p.indPag = StrToIndicadorPagamento(ok, Str(g, "indPag"));
        p.tPag = StrToFormaPagamento(ok, Str(g, "tPag"));
        p.xPag = Str(g, "xPag");
        p.vPag = Dec(g, "vPag");
        p.dPag = Dat(g, "dPag");
        p.CNPJPag = Str(g, "CNPJPag");
        p.UFPag = Str(g, "UFPag");
        // Card data sits in a card subgroup of each payment. Without that subgroup, the card
        // fields of the new item are not set.
        if (const int c = Grupo(g, "card"); c >= 0) {
            p.tpIntegra = StrToTpIntegra(ok, Str(c, "tpIntegra"));
            p.CNPJ = Str(c, "CNPJ");
            p.tBand = StrToBandeiraCartao(ok, Str(c, "tBand"));
            p.cAut = Str(c, "cAut");
            p.CNPJReceb = Str(c, "CNPJReceb");
            p.idTermPag = Str(c, "idTermPag");
        }
    }
}

// Reads infAdic into m_nfe.InfAdic. Its three repeated lists are searched only under infAdic and
// are cleared before filling.
void TNFeR::LerInfAdic()
{
    const int a = Grupo(-1, "infAdic");
    if (a < 0) return;
    TInfAdic& inf = m_nfe.InfAdic;
    bool ok = false;
    inf.infAdFisco = Str(a, "infAdFisco");
    inf.infCpl = Str(a, "infCpl");
    inf.obsCont.Clear();
    for (int g = Grupo(a, "obsCont"); g >= 0; g = Grupo(a, "obsCont", g)) {
        TobsContCollectionItem& o = inf.obsCont.New();
        // xCampo is an attribute of obsCont, while xTexto is a child element. obsFisco below has
        // the same shape.
        o.xCampo = Atributo(g, "xCampo");
        o.xTexto = Str(g, "xTexto");
    }
    inf.obsFisco.Clear();
    for (int g = Grupo(a, "obsFisco"); g >= 0; g = Grupo(a, "obsFisco", g)) {
        TobsFiscoCollectionItem& o = inf.obsFisco.New();
        o.xCampo = Atributo(g, "xCampo");
        o.xTexto = Str(g, "xTexto");
    }
    inf.procRef.Clear();
    for (int g = Grupo(a, "procRef"); g >= 0; g = Grupo(a, "procRef", g)) {
        TprocRefCollectionItem& p = inf.procRef.New();
        p.nProc = Str(g, "nProc");
        p.indProc = StrToIndicadorProcesso(ok, Str(g, "indProc"));
        p.tpAto = StrToTpAto(ok, Str(g, "tpAto"));
    }
}

// Reads the optional exporta, compra and cana groups. Each is searched from the document root and
// read only when present.
void TNFeR::LerExportaCompraCana()
{
    if (const int g = Grupo(-1, "exporta"); g >= 0) {
        TExporta& e = m_nfe.exporta;
        // The tag is UFEmbarq with a capital E, although the field is named UFembarq.
        e.UFembarq = Str(g, "UFEmbarq");
        e.xLocEmbarq = Str(g, "xLocEmbarq");
        e.UFSaidaPais = Str(g, "UFSaidaPais");
        e.xLocExporta = Str(g, "xLocExporta");
        e.xLocDespacho = Str(g, "xLocDespacho");
    }
    if (const int g = Grupo(-1, "compra"); g >= 0) {
        m_nfe.compra.xNEmp = Str(g, "xNEmp");
        m_nfe.compra.xPed = Str(g, "xPed");
        m_nfe.compra.xCont = Str(g, "xCont");
    }
    if (const int g = Grupo(-1, "cana"); g >= 0) {
        TCana& c = m_nfe.cana;
        c.safra = Str(g, "safra");
        c.ref = Str(g, "ref");
        c.qTotMes = Real(g, "qTotMes");
        c.qTotAnt = Real(g, "qTotAnt");
        c.qTotGer = Real(g, "qTotGer");
        c.vFor = Dec(g, "vFor");
        c.vTotDed = Dec(g, "vTotDed");
        c.vLiqFor = Dec(g, "vLiqFor");
        c.fordia.Clear();
        for (int f = Grupo(g, "forDia"); f >= 0; f = Grupo(g, "forDia", f)) {
            TForDiaCollectionItem& d = c.fordia.New();
            // dia is an attribute of forDia. It is read raw from m_ix and converted by
            // IntEstritoDe, which also receives the tag name.
            d.dia = IntEstritoDe(m_ix.Attribute(f, "dia"), "dia");
            d.qtde = Real(f, "qtde");
        }
        c.deduc.Clear();
        for (int d = Grupo(g, "deduc"); d >= 0; d = Grupo(g, "deduc", d)) {
            TDeducCollectionItem& x = c.deduc.New();
            x.xDed = Str(d, "xDed");
            x.vDed = Dec(d, "vDed");
        }
    }
}

// Reads infRespTec. idCSRT is the only numeric field; the rest are kept as text.
void TNFeR::LerInfRespTec()
{
    const int g = Grupo(-1, "infRespTec");
    if (g < 0) return;
    TinfRespTec& r = m_nfe.infRespTec;
    r.CNPJ = Str(g, "CNPJ");
    r.xContato = Str(g, "xContato");
    r.email = Str(g, "email");
    r.fone = Str(g, "fone");
    r.idCSRT = Int(g, "idCSRT");
    r.hashCSRT = Str(g, "hashCSRT");
}

void TNFeR::LerAssinatura()
{
    // Nothing is checked here: the values are taken from their first occurrences in the document.
    TSignature& s = m_nfe.signature;
    s.URI = Atributo(Grupo(-1, "Reference"), "URI");
    // The values are base64 and are written back unescaped: markup decoded from an entity would
    // break the next document.
    const auto base64 = [this](const XmlName& tag) {
        QString v = Str(kDocumento, tag);
        // A '<', '>' or '&' in the decoded text means the value held markup or an entity. The read
        // then aborts with EConvertError naming the tag.
        if (v.contains(QLatin1Char('<')) || v.contains(QLatin1Char('>')) || v.contains(QLatin1Char('&')))
            throw EConvertError(QStringLiteral("Tag <%1> com conteúdo inválido")
                                    .arg(QString::fromLatin1(tag.text.data(), qsizetype(tag.text.size()))));
        return v;
    };
    // The values are read in this order. A throw on a later value leaves URI and the earlier
    // values already assigned.
    s.DigestValue = base64("DigestValue");
    s.SignatureValue = base64("SignatureValue");
    s.X509Certificate = base64("X509Certificate");
}

// Reads the NFC-e supplement. The QR code may arrive with CDATA markup as part of its text, which
// is stripped here.
void TNFeR::LerInfNFeSupl()
{
    const int g = Grupo(-1, "infNFeSupl");
    if (g < 0) return;
    QString qr = Str(g, "qrCode");
    const int abre = qr.indexOf(QLatin1String("<![CDATA["));
    // Only the first opener is removed, which is 9 characters for '<![CDATA['. The closer is
    // searched after that removal, so its index is right: '<![CDATA[abc]]>' becomes 'abc]]>' and
    // then 'abc'.
    if (abre >= 0) qr.remove(abre, 9);
    const int fecha = qr.indexOf(QLatin1String("]]>"));
    if (fecha >= 0) qr.remove(fecha, 3);
    m_nfe.infNFeSupl.qrCode = qr;
    m_nfe.infNFeSupl.urlChave = Str(g, "urlChave");
}

// Reads the authorisation protocol into m_nfe.procNFe, only when protNFe exists. cStat and cMsg
// are read as integers; the rest are read as text or date-time.
void TNFeR::LerProtNFe()
{
    const int g = Grupo(-1, "protNFe");
    if (g < 0) return;
    TProcNFe& p = m_nfe.procNFe;
    bool ok = false;
    p.tpAmb = StrToTipoAmbiente(ok, Str(g, "tpAmb"));
    p.verAplic = Str(g, "verAplic");
    p.chNFe = Str(g, "chNFe");
    p.dhRecbto = DatHor(g, "dhRecbto");
    p.nProt = Str(g, "nProt");
    p.digVal = Str(g, "digVal");
    p.cStat = Int(g, "cStat");
    p.xMotivo = Str(g, "xMotivo");
    p.cMsg = Int(g, "cMsg");
    p.xMsg = Str(g, "xMsg");
}

}  // namespace zc::fiscal::xml
