#include "fiscal/xml/ProcNFe.h"

#include "fiscal/xml/Gerador.h"
#include "fiscal/xml/Leitor.h"
#include "fiscal/xml/SafeXml.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zc::fiscal::xml {

namespace {

const QString kNenhumValor = QStringLiteral("Nenhum valor informado");
const QString kNaoEncontrado = QStringLiteral("Arquivo não encontrado");

// Text between <tag> (or <tag attributes>) and </tag> of the first such element; empty when absent.
QString firstContent(const QString& xml, const QString& tag)
{
    static const QString kClose = QStringLiteral("</%1>");
    qsizetype from = 0;
    while (true) {
        const qsizetype open = xml.indexOf(QLatin1Char('<') + tag, from);
        if (open < 0) return QString();
        const qsizetype after = open + 1 + tag.size();
        if (after < xml.size() && (xml[after] == QLatin1Char('>') || xml[after] == QLatin1Char(' '))) {
            const qsizetype gt = xml.indexOf(QLatin1Char('>'), after);
            const qsizetype close = xml.indexOf(kClose.arg(tag), gt);
            if (gt < 0 || close < 0) return QString();
            return xml.mid(gt + 1, close - gt - 1);
        }
        from = after;
    }
}

// Text of the first element from just after its name up to its end tag (attributes included).
QString firstGroup(const QString& xml, const QString& tag)
{
    const qsizetype open = xml.indexOf(QLatin1Char('<') + tag);
    if (open < 0) return QString();
    const qsizetype start = open + 1 + tag.size();
    const qsizetype close = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), start);
    return close < 0 ? QString() : xml.mid(start, close - start);
}

QString element(const QString& tag, const QString& content)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + content + QStringLiteral("</") + tag + QLatin1Char('>');
}

// Values of the properties are plain text: their special characters must be encoded to stay XML.
QString escaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")); }

// The key of the first Id attribute whose value begins with NFe.
QString keyOfNFe(const QString& xml)
{
    static const QRegularExpression re(QStringLiteral("\\bId\\s*=\\s*[\"']NFe([^\"']*)[\"']"));
    const auto m = re.match(xml);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A file larger than any fiscal document is reported like a missing one instead of being read.
bool tooLarge(TGerador& g, const QString& path, const char* tag)
{
    const QString why = XmlSizeProblem(QFileInfo(path).size());
    if (why.isEmpty()) return false;
    g.wAlerta("XR06", tag, {}, why);
    return true;
}

}  // namespace

TProcNFe::TProcNFe() = default;
TProcNFe::~TProcNFe() = default;

TProcNFe::TProcNFe(const TProcNFe& other) { *this = other; }

TProcNFe& TProcNFe::operator=(const TProcNFe& other)
{
    if (this == &other) return *this;
    PathNFe = other.PathNFe;
    PathRetConsReciNFe = other.PathRetConsReciNFe;
    PathRetConsSitNFe = other.PathRetConsSitNFe;
    tpAmb = other.tpAmb;
    verAplic = other.verAplic;
    chNFe = other.chNFe;
    dhRecbto = other.dhRecbto;
    nProt = other.nProt;
    digVal = other.digVal;
    cStat = other.cStat;
    xMotivo = other.xMotivo;
    Versao = other.Versao;
    cMsg = other.cMsg;
    xMsg = other.xMsg;
    XML_NFe = other.XML_NFe;
    XML_prot = other.XML_prot;
    TimeZoneConf = other.TimeZoneConf;
    return *this;
}

TProcNFe::TProcNFe(TProcNFe&& other) noexcept = default;
TProcNFe& TProcNFe::operator=(TProcNFe&& other) noexcept = default;

TGerador& TProcNFe::Gerador()
{
    if (!m_gerador) m_gerador = std::make_unique<TGerador>();
    return *m_gerador;
}

bool TProcNFe::operator==(const TProcNFe& o) const
{
    return PathNFe == o.PathNFe && PathRetConsReciNFe == o.PathRetConsReciNFe
           && PathRetConsSitNFe == o.PathRetConsSitNFe && tpAmb == o.tpAmb && verAplic == o.verAplic
           && chNFe == o.chNFe && dhRecbto == o.dhRecbto && nProt == o.nProt && digVal == o.digVal
           && cStat == o.cStat && xMotivo == o.xMotivo && Versao == o.Versao && cMsg == o.cMsg
           && xMsg == o.xMsg && XML_NFe == o.XML_NFe && XML_prot == o.XML_prot;
}

QString TProcNFe::protocolFromProperties() const
{
    // The authorising server names its state in verAplic; the contingency servers ("SV...") do not, so
    // the state then comes from the access key.
    QString uf = verAplic.left(2);
    if (uf == QLatin1String("SV")) uf = CodigoUFToUF(chNFe.left(2).toInt());
    const QString id = nProt.contains(QLatin1String("ID")) ? nProt : QStringLiteral("ID") + nProt;
    QString dh;
    if (dhRecbto.isValid()) {
        dh = dhRecbto.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        if (Versao.compare(QLatin1String("3.10")) >= 0) dh += GetUTC(TimeZoneConf, uf, dhRecbto);
    }

    QString p = QStringLiteral("<protNFe versao=\"") + escaped(Versao) + QStringLiteral("\"><infProt Id=\"")
                + escaped(id) + QStringLiteral("\">");
    p += element(QStringLiteral("tpAmb"), TipoAmbienteToStr(tpAmb));
    p += element(QStringLiteral("verAplic"), escaped(verAplic));
    p += element(QStringLiteral("chNFe"), escaped(chNFe));
    p += element(QStringLiteral("dhRecbto"), dh);
    // nProt, digVal, cMsg and xMsg are optional in protNFe and may not be empty when present.
    if (!nProt.isEmpty()) p += element(QStringLiteral("nProt"), escaped(nProt));
    if (!digVal.isEmpty()) p += element(QStringLiteral("digVal"), escaped(digVal));
    p += element(QStringLiteral("cStat"), QString::number(cStat));
    p += element(QStringLiteral("xMotivo"), escaped(xMotivo));
    if (cMsg > 0 || !xMsg.isEmpty()) {
        p += element(QStringLiteral("cMsg"), QString::number(cMsg));
        p += element(QStringLiteral("xMsg"), escaped(xMsg));
    }
    p += QStringLiteral("</infProt></protNFe>");
    return p;
}

void TProcNFe::protocolFromReceipt(const QString& path)
{
    TGerador& g = Gerador();
    if (!QFileInfo::exists(path)) {
        g.wAlerta("XR06", "PROTOCOLO", {}, kNaoEncontrado);
        return;
    }
    if (tooLarge(g, path, "PROTOCOLO")) return;
    TLeitor leitor;
    leitor.CarregarArquivo(path);
    // Only the group of this note's key may become its protocol, even when the caller already knows
    // a protocol number: a reply lists the protocols of a whole batch.
    for (int i = 1;; ++i) {
        const QString grupo = leitor.rExtrai(1, QStringLiteral("protNFe"), QString(), i);
        if (grupo.isEmpty()) break;
        const QString chave = leitor.rCampo(tcStr, QStringLiteral("chNFe")).toString();
        if (!chNFe.isEmpty() && chave == chNFe) {
            nProt = leitor.rCampo(tcStr, QStringLiteral("nProt")).toString();
            if (!nProt.trimmed().isEmpty()) {
                XML_prot = grupo;
                g.ListaDeAlertas().clear();
                return;
            }
        }
        g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
    }
}

void TProcNFe::protocolFromSituation(const QString& path)
{
    TGerador& g = Gerador();
    if (!QFileInfo::exists(path)) {
        g.wAlerta("XR06", "SITUAÇÃO", {}, kNaoEncontrado);
        return;
    }
    if (tooLarge(g, path, "SITUAÇÃO")) return;
    TLeitor leitor;
    leitor.CarregarArquivo(path);
    const QString reply = leitor.Arquivo;
    const int status = firstContent(reply, QStringLiteral("cStat")).trimmed().toInt();
    const bool cancelada = status == 101 || status == 151 || status == 155;
    const QString grupo = firstGroup(reply, cancelada ? QStringLiteral("infCanc") : QStringLiteral("infProt"));
    if (grupo.isEmpty()) {
        g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
        return;
    }
    // Contents come from the reply's own XML and are already encoded.
    const QString protocolo = firstContent(grupo, QStringLiteral("nProt"));
    QString p = QStringLiteral("<protNFe versao=\"") + escaped(Versao) + QStringLiteral("\"><infProt Id=\"ID")
                + protocolo + QStringLiteral("\">");
    auto add = [&p](const QString& tag, const QString& content, bool optional) {
        if (optional && content.isEmpty()) return;
        p += element(tag, content);
    };
    add(QStringLiteral("tpAmb"), firstContent(reply, QStringLiteral("tpAmb")), false);
    add(QStringLiteral("verAplic"), firstContent(reply, QStringLiteral("verAplic")), false);
    add(QStringLiteral("chNFe"), firstContent(reply, QStringLiteral("chNFe")), false);
    add(QStringLiteral("dhRecbto"), firstContent(grupo, QStringLiteral("dhRecbto")), false);
    add(QStringLiteral("nProt"), protocolo, true);
    add(QStringLiteral("digVal"), firstContent(reply, QStringLiteral("digVal")), true);
    add(QStringLiteral("cStat"), firstContent(reply, QStringLiteral("cStat")), false);
    add(QStringLiteral("xMotivo"), firstContent(reply, QStringLiteral("xMotivo")), false);
    const QString msgCode = firstContent(reply, QStringLiteral("cMsg"));
    const QString msgText = firstContent(reply, QStringLiteral("xMsg"));
    if (!msgCode.isEmpty() && !msgText.isEmpty()) {
        add(QStringLiteral("cMsg"), msgCode, false);
        add(QStringLiteral("xMsg"), msgText, false);
    }
    p += QStringLiteral("</infProt></protNFe>");
    XML_prot = p;
}

void TProcNFe::gatherTexts()
{
    TGerador& g = Gerador();
    QString nfe;
    if (!PathNFe.isEmpty() && QFileInfo::exists(PathNFe)) {
        if (tooLarge(g, PathNFe, "NFE")) return;
        TLeitor leitor;
        leitor.CarregarArquivo(PathNFe);
        nfe = leitor.Arquivo;
    } else {
        g.wAlerta("XR04", "NFE", "NFE", kNaoEncontrado);
    }
    chNFe = keyOfNFe(nfe);
    if (chNFe.isEmpty()) g.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kNenhumValor);

    XML_prot.clear();
    const bool recibo = !PathRetConsReciNFe.isEmpty();
    const bool situacao = !PathRetConsSitNFe.isEmpty();
    if (!recibo && !situacao) {
        if (!chNFe.isEmpty() || !nProt.isEmpty())
            XML_prot = protocolFromProperties();
        else
            g.wAlerta("XR06", "RECIBO/SITUAÇÃO", {}, kNaoEncontrado);
    } else if (recibo && !situacao) {
        protocolFromReceipt(PathRetConsReciNFe);
    } else if (situacao && !recibo) {
        protocolFromSituation(PathRetConsSitNFe);
    }
    // With both replies named no source is chosen; GerarXML reports the missing protocol.
    XML_NFe = nfe;
}

bool TProcNFe::GerarXML()
{
    TGerador& g = Gerador();
    // A failed call must not leave an earlier note's nfeProc behind for a caller that stores the text.
    g.LimparDocumento();
    g.Opcoes().FNivelIdentacao = 0;

    if (XML_NFe.isEmpty() && XML_prot.isEmpty()) gatherTexts();

    auto& alertas = g.ListaDeAlertas();
    if (alertas.isEmpty() && XML_NFe.isEmpty()) g.wAlerta("XR04", "NFE", "NFE", kNenhumValor);
    if (alertas.isEmpty() && XML_prot.isEmpty())
        g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);

    static const QString kInicio = QStringLiteral("<NFe xmlns");
    static const QString kFim = QStringLiteral("</NFe>");
    const qsizetype inicio = XML_NFe.indexOf(kInicio);
    const qsizetype fim = inicio < 0 ? -1 : XML_NFe.indexOf(kFim, inicio);
    if (alertas.isEmpty() && fim < 0) g.wAlerta("XR04", "NFE", "NFE", QStringLiteral("Conteúdo inválido"));
    if (!alertas.isEmpty()) return false;

    // The declaration or any document around the NF-e is dropped; the NF-e keeps its own namespace
    // declaration and signature.
    g.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", {}, false);
    g.wGrupo(QStringLiteral("nfeProc versao=\"") + Versao + QStringLiteral("\" xmlns=\"")
             + QLatin1String(kNFeNamespace) + QLatin1Char('"'));
    g.wTexto(XML_NFe.mid(inicio, fim - inicio) + kFim);
    g.wTexto(XML_prot);
    g.wGrupo("/nfeProc");
    return alertas.isEmpty();
}

}  // namespace zc::fiscal::xml
