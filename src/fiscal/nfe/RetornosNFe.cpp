/*
 * Turns the tax authority's XML replies into the reply objects: the service status, the batch
 * receipt query, events and the situation query. Most readers parse the text into a document
 * through LerDocumentoRet and fill fields from the root with the shared header and event helpers.
 * The receipt query instead walks the raw text with the Leitor extractor, group by group. Every
 * reader reports a broken or unreadable reply by returning false instead of raising.
 */
#include "fiscal/nfe/RetornosNFe.h"

#include "fiscal/nfe/LeituraRetorno.h"
#include "fiscal/xml/NFeConversoes.h"
#include "fiscal/xml/RIRiXmlDocument.h"
#include "fiscal/xml/RIRiXmlWriter.h"

#include <algorithm>
#include <exception>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

namespace {

// An absent or unknown environment text reads as homologation.
TfscTipoAmbiente AmbienteRet(const QString& s)
{
    bool ok = true;
    const TfscTipoAmbiente a = StrToTipoAmbiente(ok, s);
    return ok ? a : taHomologacao;
}
// Event types the converter does not know become teNaoMapeado rather than failing the read.
TfscTpEvento TipoEventoRet(const QString& s)
{
    bool ok = true;
    const TfscTpEvento t = StrToTpEventoNFe(ok, s);
    return ok ? t : teNaoMapeado;
}

void LerInfEventoRet(const TRIRiXmlNode* e, TInfEvento& ev)
{
    ev.id = AtributoRet(e, "Id");
    ev.setcOrgao(InteiroRet(e, "cOrgao"));
    ev.tpAmb = AmbienteRet(TextoRet(e, "tpAmb"));
    ev.CNPJ = XmlNodeContent(e->Childrens().Find(QStringLiteral("CNPJ")), ftText).toString();
    // The author is a company or a person, so CPF is read only when CNPJ is empty.
    if (ev.CNPJ.isEmpty()) ev.CNPJ = XmlNodeContent(e->Childrens().Find(QStringLiteral("CPF")), ftText).toString();
    ev.chNFe = TextoRet(e, "chNFe");
    ev.dhEvento = DataHoraRet(e, "dhEvento");
    ev.tpEvento = TipoEventoRet(TextoRet(e, "tpEvento"));
    ev.nSeqEvento = InteiroRet(e, "nSeqEvento");
    ev.versaoEvento = TextoRet(e, "verEvento");
    TDetEvento& d = ev.detEvento;
    const TRIRiXmlNode* n = FilhoRet(e, "detEvento");
    // Set before the early return, so an event without detEvento clears the condition-of-use text
    // instead of keeping an earlier one.
    d.setxCondUso(n ? TextoRet(n, "xCondUso") : QString());
    if (!n) return;
    d.descEvento = TextoRet(n, "descEvento");
    d.xCorrecao = TextoRet(n, "xCorrecao");
    d.nProt = TextoRet(n, "nProt");
    d.xJust = TextoRet(n, "xJust");
    d.cOrgaoAutor = InteiroRet(n, "cOrgaoAutor");
    bool ok = true;
    const TfscTipoAutor autor = StrToTipoAutor(ok, TextoRet(n, "tpAutor"));
    // An unrecognised author type leaves the earlier value in place.
    if (ok) d.tpAutor = autor;
    d.verAplic = TextoRet(n, "verAplic");
    d.dhEntrega = DataHoraRet(n, "dhEntrega");
    d.nDoc = TextoRet(n, "nDoc");
    d.xNome = TextoRet(n, "xNome");
    // Coordinates are read with six decimals; a missing node goes through the same conversion.
    d.latGPS = XmlNodeContent(FilhoRet(n, "latGPS"), ftDec6).toDouble();
    d.longGPS = XmlNodeContent(FilhoRet(n, "longGPS"), ftDec6).toDouble();
    d.hashComprovante = TextoRet(n, "hashComprovante");
    d.dhHashComprovante = DataHoraRet(n, "dhHashComprovante");
    d.nProtEvento = TextoRet(n, "nProtEvento");
}

void LerLoteEventoRet(const TRIRiXmlNode* r, TRetEventoNFe& ret)
{
    ret.versao = AtributoRet(r, "versao");
    ret.idLote = XmlNodeContent(FilhoRet(r, "idLote"), ftInt64).toLongLong();
    ret.tpAmb = AmbienteRet(TextoRet(r, "tpAmb"));
    ret.verAplic = TextoRet(r, "verAplic");
    ret.cOrgao = InteiroRet(r, "cOrgao");
    ret.cStat = InteiroRet(r, "cStat");
    ret.xMotivo = TextoRet(r, "xMotivo");
    // Items are appended to retEvento and never cleared here, so reading into the same object
    // twice keeps the first items.
    for (const TRIRiXmlNode* re : r->Childrens().FindAllAnyNs(QStringLiteral("retEvento"))) {
        const TRIRiXmlNode* i = FilhoRet(re, "infEvento");
        // A reply item without infEvento adds nothing.
        if (!i) continue;
        TRetInfEvento a;
        // The raw infEvento text is kept beside the parsed fields.
        a.XML = i->OuterXml();
        a.Id = AtributoRet(i, "Id");
        a.tpAmb = AmbienteRet(TextoRet(i, "tpAmb"));
        a.verAplic = TextoRet(i, "verAplic");
        a.cOrgao = InteiroRet(i, "cOrgao");
        a.cStat = InteiroRet(i, "cStat");
        a.xMotivo = TextoRet(i, "xMotivo");
        a.chNFe = TextoRet(i, "chNFe");
        a.tpEvento = TipoEventoRet(TextoRet(i, "tpEvento"));
        a.xEvento = TextoRet(i, "xEvento");
        a.nSeqEvento = InteiroRet(i, "nSeqEvento");
        a.CNPJDest = TextoRet(i, "CNPJDest");
        if (a.CNPJDest.isEmpty()) a.CNPJDest = TextoRet(i, "CPFDest");
        a.emailDest = TextoRet(i, "emailDest");
        a.cOrgaoAutor = InteiroRet(i, "cOrgaoAutor");
        a.dhRegEvento = DataHoraRet(i, "dhRegEvento");
        a.nProt = TextoRet(i, "nProt");
        // Every pending key of the item is collected in document order.
        for (const TRIRiXmlNode* p : i->Childrens().FindAllAnyNs(QStringLiteral("chNFePend")))
            a.chNFePend << p->Content();
        ret.retEvento.push_back(std::move(a));
    }
}

// The fields every reply of the authority opens with.
template <class Retorno>
void LerCabecalhoRet(const TRIRiXmlNode* r, Retorno& x)
{
    x.versao = AtributoRet(r, "versao");
    x.tpAmb = AmbienteRet(TextoRet(r, "tpAmb"));
    x.verAplic = TextoRet(r, "verAplic");
    x.cStat = InteiroRet(r, "cStat");
    x.xMotivo = TextoRet(r, "xMotivo");
    x.cUF = InteiroRet(r, "cUF");
    x.dhRecbto = DataHoraRet(r, "dhRecbto");
}

// Parses a reply and hands its root to `ler`; an empty or broken text, or a failure while reading,
// gives false. A document without root gives `semRaiz`.
template <class Leitura>
bool LerDocumentoRet(const QString& texto, bool semRaiz, Leitura&& ler)
{
    // An empty reply is never parsed and reads as a failure.
    if (texto.isEmpty()) return false;
    try {
        TRIRiXmlDocument doc;
        doc.LoadFromXml(texto);
        const TRIRiXmlNode* r = doc.Root();
        // semRaiz chooses the answer for a document that parsed but has no root. Any exception
        // from parsing or from `ler` is turned into false.
        return r ? ler(r) : semRaiz;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool TRetConsStatServ::LerXml()
{
    // A rootless reply counts as a failure here.
    return LerDocumentoRet(XmlRetorno, false, [this](const TRIRiXmlNode* r) {
        LerCabecalhoRet(r, *this);
        tMed = InteiroRet(r, "tMed");
        dhRetorno = DataHoraRet(r, "dhRetorno");
        xObs = TextoRet(r, "xObs");
        return true;
    });
}

bool TRetConsReciDFe::LerXML()
{
    try {
        const QString g = FtagGrupoMsg;
        // Resets the reader's scope to the whole reply before the first extraction.
        Leitor.Grupo = Leitor.Arquivo;
        // Tag names carry the group suffix: with suffix "NFe" this looks for "retConsReciNFe", and
        // later "protNFe" and "chNFe".
        if (Leitor.rExtrai(1, QStringLiteral("retConsReci") + g).isEmpty()) return false;
        versao = Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("retConsReci") + g).toString();
        tpAmb = AmbienteRet(Leitor.rStr(QStringLiteral("tpAmb")));
        verAplic = Leitor.rStr(QStringLiteral("verAplic"));
        nRec = Leitor.rStr(QStringLiteral("nRec"));
        cStat = Leitor.rInt(QStringLiteral("cStat"));
        xMotivo = Leitor.rStr(QStringLiteral("xMotivo"));
        cUF = Leitor.rInt(QStringLiteral("cUF"));
        cMsg = Leitor.rInt(QStringLiteral("cMsg"));
        xMsg = Leitor.rStr(QStringLiteral("xMsg"));
        // Protocols are read only for cStat 104; any other status stops after the header and still
        // counts as read.
        if (cStat != 104) return true;
        for (int i = 1;; ++i) {
            // The i-th protocol group, counting from 1; the first empty extraction ends the loop.
            const QString grupo = Leitor.rExtrai(1, QStringLiteral("prot") + g, QString(), i);
            if (grupo.isEmpty()) break;
            TProtDFeCollectionItem p;
            p.XMLprotDFe = grupo;
            // A group without infProt is still kept, holding only its raw text.
            if (!Leitor.rExtrai(2, QStringLiteral("infProt")).isEmpty()) {
                p.Id = Leitor.rAtributo(QStringLiteral("Id"), QStringLiteral("infProt")).toString();
                p.tpAmb = AmbienteRet(Leitor.rStr(QStringLiteral("tpAmb")));
                p.verAplic = Leitor.rStr(QStringLiteral("verAplic"));
                p.chDFe = Leitor.rStr(QStringLiteral("ch") + g);
                p.dhRecbto = Leitor.rDatHor(QStringLiteral("dhRecbto"));
                p.nProt = Leitor.rStr(QStringLiteral("nProt"));
                p.digVal = Leitor.rStr(QStringLiteral("digVal"));
                p.cStat = Leitor.rInt(QStringLiteral("cStat"));
                p.xMotivo = Leitor.rStr(QStringLiteral("xMotivo"));
                p.cMSg = Leitor.rInt(QStringLiteral("cMsg"));
                p.xMsg = Leitor.rStr(QStringLiteral("xMsg"));
            }
            ProtDFe.push_back(std::move(p));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TRetEventoNFe::LerXml()
{
    // Unlike the other readers, a rootless document counts as read.
    return LerDocumentoRet(XmlRetorno, true, [this](const TRIRiXmlNode* r) {
        const QString raiz = r->LocalName();
        // A processed or sent event holds its event under "evento"; without its infEvento the
        // reply is refused.
        if (raiz == QLatin1String("procEventoNFe") || raiz == QLatin1String("envEvento")) {
            versao = AtributoRet(r, "versao");
            const TRIRiXmlNode* ev = FilhoRet(r, "evento");
            const TRIRiXmlNode* inf = FilhoRet(ev, "infEvento");
            if (!inf) return false;
            LerInfEventoRet(inf, InfEvento);
            // The same root may also carry batch fields, which are read after the event.
            LerLoteEventoRet(r, *this);
        } else if (raiz == QLatin1String("retEnvEvento")) {
            LerLoteEventoRet(r, *this);
        } else if (raiz == QLatin1String("evento")) {
            if (const TRIRiXmlNode* inf = FilhoRet(r, "infEvento")) LerInfEventoRet(inf, InfEvento);
        }
        // The signature is searched only among the root's own children, and any root, even one not
        // listed above, returns true.
        if (const TRIRiXmlNode* sig = r->Childrens().Find(QStringLiteral("Signature"))) XmlReadSignature(sig, signature);
        return true;
    });
}

bool TRetConsSitNFe::LerXml()
{
    return LerDocumentoRet(XmlRetorno, false, [this](const TRIRiXmlNode* r) {
        LerCabecalhoRet(r, *this);
        nRec = TextoRet(r, "nRec");
        chNfe = TextoRet(r, "chNFe");
        // The protocol group is read only when the reply's status is one of these values.
        static const int comProtocolo[] = {100, 101, 104, 150, 151, 155};
        if (std::find(std::begin(comProtocolo), std::end(comProtocolo), cStat) != std::end(comProtocolo)) {
            if (const TRIRiXmlNode* p = FilhoRet(r, "protNFe")) {
                XMLprotNFe = p->OuterXml();
                if (const TRIRiXmlNode* i = FilhoRet(p, "infProt")) {
                    protNFe.tpAmb = AmbienteRet(TextoRet(i, "tpAmb"));
                    protNFe.verAplic = TextoRet(i, "verAplic");
                    protNFe.chDFe = TextoRet(i, "chNFe");
                    protNFe.dhRecbto = DataHoraRet(i, "dhRecbto");
                    protNFe.nProt = TextoRet(i, "nProt");
                    protNFe.digVal = TextoRet(i, "digVal");
                    protNFe.cStat = InteiroRet(i, "cStat");
                    protNFe.xMotivo = TextoRet(i, "xMotivo");
                    protNFe.cMsg = InteiroRet(i, "cMsg");
                    protNFe.xMsg = TextoRet(i, "xMsg");
                }
            }
        }
        // Zeroed first, so a reply with no cancellation group leaves cStat at 0 instead of an
        // earlier value.
        retCancNFe.cStat = 0;
        if (cStat == 101 || cStat == 151 || cStat == 155) {
            if (const TRIRiXmlNode* c = FilhoRet(r, "infCanc")) {
                retCancNFe.tpAmb = AmbienteRet(TextoRet(c, "tpAmb"));
                retCancNFe.verAplic = TextoRet(c, "verAplic");
                retCancNFe.cStat = InteiroRet(c, "cStat");
                retCancNFe.xMotivo = TextoRet(c, "xMotivo");
                retCancNFe.cUF = InteiroRet(c, "cUF");
                retCancNFe.chNFE = TextoRet(c, "chNFe");
                retCancNFe.dhRecbto = DataHoraRet(c, "dhRecbto");
                retCancNFe.nProt = TextoRet(c, "nProt");
            }
        }
        // Events are rebuilt on every read, so the list mirrors only this reply.
        procEventoNFe.clear();
        for (const TRIRiXmlNode* e : r->Childrens().FindAllAnyNs(QStringLiteral("procEventoNFe"))) {
            // Each event goes through the event reader. Its result is not checked, so an
            // unreadable event is still added, with its text in both XmlRetorno and XML.
            TRetEventoNFe ev;
            ev.XmlRetorno = e->OuterXml();
            ev.XML = ev.XmlRetorno;
            ev.LerXml();
            procEventoNFe.push_back(std::move(ev));
        }
        return true;
    });
}

}  // namespace zc::fiscal::nfe
