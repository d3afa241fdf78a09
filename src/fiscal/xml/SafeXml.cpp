/*
 * Guards the parsing of XML that comes from outside. XmlSizeProblem refuses texts over
 * kMaxXmlBytes or with an element holding more than kMaxXmlAttributes attributes. ParseXmlSafely
 * runs that check first, then hands the bytes to libxml2 with network access and error printing
 * off and with entity expansion and DTD loading left unrequested. Each refusal gives a null result
 * and a Portuguese message in the optional error string.
 */
#include "fiscal/xml/SafeXml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>

namespace zc::fiscal::xml {

namespace {

struct CtxtDeleter {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

void setError(QString* error, const QString& text)
{
    if (error) *error = text;
}

}  // namespace

QString XmlSizeProblem(qsizetype bytes)
{
    // Within the limit the answer is empty. Above it, the size is shown in MB with one decimal:
    // 15728640 bytes reads "15.0 MB".
    if (bytes <= kMaxXmlBytes) return {};
    return QStringLiteral("O XML tem %1 MB e o limite para documentos fiscais é de %2 MB; ele não foi lido. "
                          "Confira se o arquivo é mesmo o documento esperado.")
        .arg(double(bytes) / (1024 * 1024), 0, 'f', 1)
        .arg(kMaxXmlBytes / (1024 * 1024));
}

QString XmlSizeProblem(const QByteArray& data)
{
    if (QString size = XmlSizeProblem(data.size()); !size.isEmpty()) return size;
    // libxml2 checks repeated attribute names pair by pair: an element with a huge number of them
    // would take minutes, so they are counted here first.
    const qsizetype n = data.size();
    const char* d = data.constData();
    qsizetype i = 0;
    while (i < n) {
        const char* lt = static_cast<const char*>(memchr(d + i, '<', size_t(n - i)));
        if (!lt) break;
        i = lt - d + 1;
        // After "<!" or "<?" the scan jumps past the matching end marker; a DOCTYPE or other
        // declaration ends at its first '>'.
        if (i < n && (d[i] == '!' || d[i] == '?')) {
            // Comments, CDATA sections and processing instructions hold no attributes.
            auto at = [&](const char* s) { return n - i >= qsizetype(strlen(s)) && memcmp(d + i, s, strlen(s)) == 0; };
            const char* close = at("!--") ? "-->" : at("![CDATA[") ? "]]>" : d[i] == '?' ? "?>" : ">";
            const qsizetype e = data.indexOf(close, i);
            // An unterminated construct ends the scan without complaint, leaving the error to the
            // parser.
            if (e < 0) break;
            i = e + qsizetype(strlen(close));
            continue;
        }
        int attributes = 0;
        char quote = 0;
        // Every '=' outside quotes, up to the tag's closing '>', counts as one attribute,
        // namespace declarations included. A '>' inside a quoted value does not end the tag.
        for (; i < n; ++i) {
            const char c = d[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++attributes > kMaxXmlAttributes)
                    return QStringLiteral("O XML tem um elemento com mais de %1 atributos, o que nenhum leiaute fiscal "
                                          "usa; ele não foi lido. Confira a origem do arquivo.")
                        .arg(kMaxXmlAttributes);
            } else if (c == '>') {
                ++i;
                break;
            }
        }
    }
    return {};
}

XmlDocPtr ParseXmlSafely(const QByteArray& data, QString* error)
{
    // Cleared first, so an empty error after a non-null result means success.
    if (error) error->clear();
    if (data.isEmpty()) {
        setError(error, QStringLiteral("Documento XML vazio"));
        return nullptr;
    }
    if (QString why = XmlSizeProblem(data); !why.isEmpty()) {
        setError(error, why);
        return nullptr;
    }
    std::unique_ptr<xmlParserCtxt, CtxtDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        setError(error, QStringLiteral("Não foi possível preparar a leitura do XML"));
        return nullptr;
    }
    // Options are given per call, so the process-wide libxml2 defaults (which a signing back end may
    // change) do not reach outside input. No XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_DTDATTR.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    XmlDocPtr doc(xmlCtxtReadMemory(ctxt.get(), data.constData(), int(data.size()), nullptr, nullptr, options));
    if (!doc) {
        // The parser context's last error gives the reason; with no message, the text says only
        // that it could not be read.
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        QString why = e && e->message ? QString::fromUtf8(e->message).trimmed() : QString();
        setError(error, QStringLiteral("XML inválido: %1").arg(why.isEmpty() ? QStringLiteral("não pôde ser lido") : why));
        return nullptr;
    }
    // A document with an internal or external DTD subset is refused after it has parsed, whether
    // or not the DTD declares anything.
    if (doc->intSubset || doc->extSubset) {
        setError(error, QStringLiteral("XML com declaração de tipo de documento (DOCTYPE) não é aceito"));
        return nullptr;
    }
    return doc;
}

}  // namespace zc::fiscal::xml
