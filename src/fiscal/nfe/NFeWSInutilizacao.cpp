// Number voiding: the inutNFe document, its reader, the answer's reader and the voiding service.
#include "fiscal/nfe/NFeWSInutilizacao.h"

#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/SafeXml.h"

#include <QDir>
#include <QFile>

#include <libxml/tree.h>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

namespace {

// The element's local name: libxml keeps the prefix apart, so "ns:infInut" gives "infInut". Empty
// for a null node or name.
QString NomeLocalInut(const xmlNode* n) { return n && n->name ? QString::fromUtf8(reinterpret_cast<const char*>(n->name)) : QString(); }

// First element child (or the node itself when `incluir`) named `nome`, searched depth-first.
const xmlNode* AcharInut(const xmlNode* n, const QString& nome)
{
    // The search starts at the children, so `n` itself is never compared; a child is searched
    // fully before its next sibling.
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (NomeLocalInut(c) == nome) return c;
        if (const xmlNode* r = AcharInut(c, nome)) return r;
    }
    return nullptr;
}

const xmlNode* FilhoInut(const xmlNode* n, const QString& nome)
{
    // Direct children only: the first element child with the name, or null.
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && NomeLocalInut(c) == nome) return c;
    return nullptr;
}

QString TextoInut(const xmlNode* pai, const QString& nome)
{
    const xmlNode* n = FilhoInut(pai, nome);
    if (!n) return {};
    // xmlNodeGetContent returns a copy of all descendant text, which is freed here after
    // conversion and trimming.
    xmlChar* v = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v)).trimmed();
    xmlFree(v);
    return s;
}

QString AtributoInut(const xmlNode* n, const char* nome)
{
    xmlChar* v = n ? xmlGetProp(n, BAD_CAST nome) : nullptr;
    const QString s = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
    if (v) xmlFree(v);
    return s;
}

TfscTipoAmbiente AmbienteInut(const QString& s)
{
    bool ok = false;
    const TfscTipoAmbiente t = StrToTipoAmbiente(ok, s);
    // An unreadable or empty environment falls back to homologação.
    return ok ? t : taHomologacao;
}

}  // namespace

bool TRetInutNFe::LerXml()
{
    if (XmlRetorno.isEmpty()) return false;
    XmlDocPtr doc = ParseXmlSafely(XmlRetorno.toUtf8());
    if (!doc) return false;
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (!raiz) return false;
    versao = AtributoInut(raiz, "versao");
    // Accepts retInutNFe as the root or as a direct child of the root. The child's version then
    // replaces the root's.
    const xmlNode* ret = NomeLocalInut(raiz) == QLatin1String("retInutNFe") ? raiz : FilhoInut(raiz, QStringLiteral("retInutNFe"));
    if (ret && ret != raiz) versao = AtributoInut(ret, "versao");
    const xmlNode* inf = FilhoInut(ret ? ret : raiz, QStringLiteral("infInut"));
    // Without infInut the read still succeeds, with only the version filled.
    if (!inf) return true;
    Id = AtributoInut(inf, "Id");
    tpAmb = AmbienteInut(TextoInut(inf, QStringLiteral("tpAmb")));
    verAplic = TextoInut(inf, QStringLiteral("verAplic"));
    cStat = TextoInut(inf, QStringLiteral("cStat")).toInt();
    xMotivo = TextoInut(inf, QStringLiteral("xMotivo"));
    cUF = TextoInut(inf, QStringLiteral("cUF")).toInt();
    ano = TextoInut(inf, QStringLiteral("ano")).toInt();
    CNPJ = TextoInut(inf, QStringLiteral("CNPJ"));
    // A reply with no CNPJ falls back to the CPF element.
    if (CNPJ.isEmpty()) CNPJ = TextoInut(inf, QStringLiteral("CPF"));
    Modelo = TextoInut(inf, QStringLiteral("mod")).toInt();
    Serie = TextoInut(inf, QStringLiteral("serie")).toInt();
    nNFIni = TextoInut(inf, QStringLiteral("nNFIni")).toInt();
    nNFFin = TextoInut(inf, QStringLiteral("nNFFin")).toInt();
    // Read as ISO date and time; absent or malformed text leaves an invalid QDateTime.
    dhRecbto = QDateTime::fromString(TextoInut(inf, QStringLiteral("dhRecbto")), Qt::ISODate);
    nProt = TextoInut(inf, QStringLiteral("nProt"));
    xJust = TextoInut(inf, QStringLiteral("xJust"));
    return true;
}

QString TinutNFe::GerarXML()
{
    const QString doc = OnlyNumber(CNPJ);
    // The CPF form applies only to state code 51 with an 11-digit document. The Id then pads it
    // with "000" to the width of a CNPJ.
    const bool cpf = cUF == 51 && doc.size() == 11;
    const int ano4 = ano < 100 ? ano + 2000 : ano;
    // Id layout: "ID", state 2 digits, year 2, document, model 2, series 3, first and last number
    // 9 each. E.g. ano 9 becomes 2009 and gives "09"; series 1 gives "001"; number 10 gives
    // "000000010".
    ID = QStringLiteral("ID") + QStringLiteral("%1").arg(cUF, 2, 10, QLatin1Char('0'))
         + QStringLiteral("%1").arg(ano4, 4, 10, QLatin1Char('0')).right(2) + (cpf ? QStringLiteral("000") : QString()) + doc
         + QStringLiteral("%1").arg(modelo, 2, 10, QLatin1Char('0')) + QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0'))
         + QStringLiteral("%1").arg(nNFIni, 9, 10, QLatin1Char('0')) + QStringLiteral("%1").arg(nNFFin, 9, 10, QLatin1Char('0'));
    // The request carries the same two digits of the year as its Id (a four-digit year loses its century).
    if (ano >= 100) ano %= 100;
    // The document element is CPF or CNPJ to match the Id. The elements carry the numbers
    // unpadded, except the year, which has two digits.
    const QString tag = cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    return QStringLiteral("<inutNFe xmlns=\"") + TRIRiNFe::GetNameSpaceURI() + QStringLiteral("\" versao=\"") + Versao.toHtmlEscaped()
           + QStringLiteral("\"><infInut Id=\"") + ID + QStringLiteral("\"><tpAmb>") + TipoAmbienteToStr(tpAmb)
           + QStringLiteral("</tpAmb><xServ>INUTILIZAR</xServ><cUF>") + QString::number(cUF) + QStringLiteral("</cUF><ano>")
           + QStringLiteral("%1").arg(ano, 2, 10, QLatin1Char('0')) + QStringLiteral("</ano><") + tag + QLatin1Char('>') + doc + QStringLiteral("</") + tag
           + QStringLiteral("><mod>") + QString::number(modelo) + QStringLiteral("</mod><serie>") + QString::number(serie)
           + QStringLiteral("</serie><nNFIni>") + QString::number(nNFIni) + QStringLiteral("</nNFIni><nNFFin>")
           + QString::number(nNFFin) + QStringLiteral("</nNFFin><xJust>") + xJust.toHtmlEscaped()
           + QStringLiteral("</xJust></infInut></inutNFe>");
}

// Uses the digits of ID, so ID must have been set by GerarXML or by a read first.
QString TinutNFe::ObterNomeArquivo() const { return OnlyNumber(ID) + QStringLiteral("-ped-inu.xml"); }

bool TinutNFe::LerXML(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened gives false; the text is read as UTF-8.
    if (!f.open(QIODevice::ReadOnly)) return false;
    return LerXMLFromString(QString::fromUtf8(f.readAll()));
}

bool TinutNFe::LerXMLFromString(const QString& xml)
{
    XmlDocPtr doc = ParseXmlSafely(xml.toUtf8());
    if (!doc) return false;
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (!raiz) return false;
    XML = xml;
    const xmlNode* documento = raiz;
    // A procInutNFe root, in any letter case, is unwrapped to its inutNFe child. Any other root is
    // taken as the request itself.
    if (NomeLocalInut(raiz).compare(QLatin1String("procInutNFe"), Qt::CaseInsensitive) == 0) {
        Versao = AtributoInut(raiz, "versao");
        documento = FilhoInut(raiz, QStringLiteral("inutNFe"));
    }
    if (const xmlNode* inf = FilhoInut(documento, QStringLiteral("infInut"))) {
        ID = AtributoInut(inf, "Id");
        tpAmb = AmbienteInut(TextoInut(inf, QStringLiteral("tpAmb")));
        cUF = TextoInut(inf, QStringLiteral("cUF")).toInt();
        ano = TextoInut(inf, QStringLiteral("ano")).toInt();
        CNPJ = TextoInut(inf, QStringLiteral("CNPJ"));
        if (CNPJ.isEmpty()) CNPJ = TextoInut(inf, QStringLiteral("CPF"));
        modelo = TextoInut(inf, QStringLiteral("mod")).toInt();
        serie = TextoInut(inf, QStringLiteral("serie")).toInt();
        nNFIni = TextoInut(inf, QStringLiteral("nNFIni")).toInt();
        nNFFin = TextoInut(inf, QStringLiteral("nNFFin")).toInt();
        xJust = TextoInut(inf, QStringLiteral("xJust"));
    }
    if (const xmlNode* sig = FilhoInut(documento, QStringLiteral("Signature"))) {
        if (const xmlNode* ref = AcharInut(sig, QStringLiteral("Reference"))) signature.URI = AtributoInut(ref, "URI");
        // TextoInut reads a child, so the found node's parent is passed in to read its trimmed
        // text.
        if (const xmlNode* d = AcharInut(sig, QStringLiteral("DigestValue"))) signature.DigestValue = TextoInut(d->parent, QStringLiteral("DigestValue"));
        signature.SignatureValue = TextoInut(sig, QStringLiteral("SignatureValue"));
        if (const xmlNode* c = AcharInut(sig, QStringLiteral("X509Certificate"))) signature.X509Certificate = TextoInut(c->parent, QStringLiteral("X509Certificate"));
    }
    // The reply is reset on every read and filled only when the root is, or directly contains,
    // retInutNFe.
    RetInutNFe = TRetInutNFe();
    if (!FilhoInut(raiz, QStringLiteral("retInutNFe")) && NomeLocalInut(raiz) != QLatin1String("retInutNFe")) return true;
    TRetInutNFe r;
    r.XmlRetorno = xml;
    if (r.LerXml()) {
        // The request's Id and environment win. The reply's fill them only when the text held no
        // request Id.
        if (ID.isEmpty()) {
            ID = r.Id;
            tpAmb = r.tpAmb;
        }
        RetInutNFe = r;
        // The stored reply drops its raw text, and takes the request's justification when it has
        // none of its own.
        RetInutNFe.XmlRetorno.clear();
        if (RetInutNFe.xJust.isEmpty()) RetInutNFe.xJust = xJust;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Service

TNFeInutilizacao::TNFeInutilizacao(TRIRiNFe& owner) : TNFeWebService(owner) { Clear(); }

void TNFeInutilizacao::Clear()
{
    TNFeWebService::Clear();
    Identificar(stNFeInutilizacao, LayNfeInutilizacao, QStringLiteral("ped-inu"), QStringLiteral("inu"));
    verAplic.clear();
    xMotivo.clear();
    versao.clear();
    Protocolo.clear();
    XML_ProcInutNFe.clear();
    cStat = 0;
    dhRecbto = {};
    // Environment and state code start from the settings; TratarResposta replaces them with the
    // reply's.
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
}

void TNFeInutilizacao::setJustificativa(const QString& v)
{
    // Stored trimmed, and the length is checked after trimming: "  abc  " becomes "abc" (3
    // characters) and raises the minimum-length error.
    const QString t = v.trimmed();
    if (t.isEmpty())
        throw ERIRiNFeException(QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    if (t.size() < 15)
        throw ERIRiNFeException(QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"));
    FJustificativa = t;
}

void TNFeInutilizacao::DefinirURL()
{
    // Only models 55 and 65 are accepted; anything else raises before any address is read.
    if (Modelo != 55 && Modelo != 65) throw ERIRiNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(Modelo));
    FVersaoServico.clear();
    FURL.clear();
    FServico.clear();
    FSoapAction.clear();
    double v = FPConfiguracoesNFe.Geral.VersaoDFNumero();
    // The state's own service: the contingency authorisers do not void numbers.
    FOwner.LerServicoDeParams(Modelo == 65 ? QStringLiteral("NFCe") : QStringLiteral("NFe"), FPConfiguracoesNFe.WebServices.UF(),
                              FPConfiguracoesNFe.WebServices.Ambiente, QStringLiteral("NfeInutilizacao"), v, FURL, FServico, FSoapAction);
    // The value of `v` after LerServicoDeParams becomes the service version with two decimals.
    FVersaoServico = QString::number(v, 'f', 2);
}

void TNFeInutilizacao::DefinirServicoEAction()
{
    const TGeralConfNFe& g = FPConfiguracoesNFe.Geral;
    if (g.VersaoDF == ve400) {
        DefinirServicoV4(QStringLiteral("NFeInutilizacao4"), QStringLiteral("nfeInutilizacaoNF"));
    } else if (FPConfiguracoesNFe.WebServices.UFCodigo() == 29 && Modelo == 55 && g.VersaoDF == ve310 && g.FormaEmissao == teNormal) {
        if (FServico.isEmpty()) FServico = GetWsdlNamespace() + QStringLiteral("NfeInutilizacao");
        FSoapAction = FServico + QStringLiteral("/NfeInutilizacao");
    } else {
        FServico = GetWsdlNamespace() + QStringLiteral("NfeInutilizacao2");
        FSoapAction = FServico;
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe inut;
    // The request takes its environment and state from the settings, not from TpAmb and cUF, which
    // hold the last reply.
    inut.tpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    inut.cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
    inut.ano = Ano;
    inut.CNPJ = CNPJ;
    inut.modelo = Modelo;
    inut.serie = Serie;
    inut.nNFIni = NumeroInicial;
    inut.nNFFin = NumeroFinal;
    inut.xJust = FJustificativa;
    inut.Versao = FVersaoServico;
    const QString pedido = inut.GerarXML();
    // The generated Id is kept for the file names and the log prefix.
    ID = inut.ID;
    SignXml(pedido, QStringLiteral("inutNFe"), QStringLiteral("infInut"), QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
    // The signed message in FDadosMsg loses its XML declaration so it can sit inside ProcInutNFe.
    if (FDadosMsg.startsWith(QLatin1String("<?"))) FDadosMsg = FDadosMsg.mid(FDadosMsg.indexOf(QLatin1String("?>")) + 2);
}

QString TNFeInutilizacao::PastaInutilizacao() const
{
    QString pasta = FPConfiguracoesNFe.Arquivos.PathSalvar;
    // Without a save path the current directory is used, then "/Inu", optionally the CNPJ digits,
    // and a trailing slash.
    if (pasta.isEmpty()) pasta = QDir::currentPath();
    pasta += QStringLiteral("/Inu");
    if (FPConfiguracoesNFe.Arquivos.SepararPorCNPJ) pasta += QLatin1Char('/') + OnlyNumber(CNPJ);
    return pasta + QLatin1Char('/');
}

bool TNFeInutilizacao::TratarResposta()
{
    ExtrairRetorno({QStringLiteral("nfeInutilizacaoNF2Result"), QStringLiteral("nfeInutilizacaoNFResult"), QStringLiteral("nfeResultMsg")});
    CheckReply();
    TRetInutNFe r;
    r.XmlRetorno = FRetWS;
    // An unreadable reply, or one with status 0, goes to RespostaInvalida.
    if (!r.LerXml() || r.cStat == 0) RespostaInvalida();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    dhRecbto = r.dhRecbto;
    Protocolo = r.nProt;
    FMsg = xMotivo;
    // Statuses 102 and 563 both build the document of request plus raw reply, named from the Id's
    // digits. Only 102 returns true.
    if (cStat == 102 || cStat == 563) {
        XML_ProcInutNFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"") + FVersaoServico
                          + QStringLiteral("\" xmlns=\"") + TRIRiNFe::GetNameSpaceURI() + QStringLiteral("\">") + FDadosMsg + FRetWS
                          + QStringLiteral("</ProcInutNFe>");
        NomeArquivo = PastaInutilizacao() + OnlyNumber(ID) + QStringLiteral("-procInutNFe.xml");
        // The document and its name are set even when saving is off; only the write depends on
        // Salvar.
        if (FPConfiguracoesNFe.Arquivos.Salvar) FOwner.Gravar(NomeArquivo, XML_ProcInutNFe.toUtf8());
    }
    return cStat == 102;
}

QString TNFeInutilizacao::BuildLogMessage()
{
    return LogCabecalho(versao, TpAmb, verAplic) + LogStatus(cStat, xMotivo, cUF)
           + LinhaLog(QStringLiteral("Recebimento"), dhRecbto.isValid() ? dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
}

QString TNFeInutilizacao::FileNamePrefix() { return OnlyNumber(ID).trimmed(); }

bool Inutilizar(TRIRiNFe& nfe, TNFeInutilizacao& servico, const QString& cnpj, const QString& justificativa, int ano,
                int modelo, int serie, int numeroInicial, int numeroFinal)
{
    // The document is reduced to digits and must pass as a CNPJ before anything else happens.
    const QString digitos = OnlyNumber(cnpj);
    if (!IsValidCNPJ(digitos)) throw ERIRiNFeException(QStringLiteral("CNPJ: ") + digitos + QStringLiteral(", inválido."));
    // Cleared before the fields are set, so an earlier reply's status, protocol and document are
    // gone. The justification check may still raise afterwards.
    servico.Clear();
    servico.CNPJ = digitos;
    servico.Modelo = modelo;
    servico.Serie = serie;
    servico.Ano = ano;
    servico.NumeroInicial = numeroInicial;
    servico.NumeroFinal = numeroFinal;
    servico.setJustificativa(justificativa);
    // A failed service run raises its message through the component and returns false.
    if (!servico.Executar()) {
        nfe.GerarException(servico.Msg());
        return false;
    }
    return true;
}

}  // namespace zc::fiscal::nfe
