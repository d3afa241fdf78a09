#include "fiscal/xml/SafeXml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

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

XmlDocPtr ParseXmlSafely(const QByteArray& data, QString* error)
{
    if (error) error->clear();
    if (data.isEmpty()) {
        setError(error, QStringLiteral("Documento XML vazio"));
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
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        QString why = e && e->message ? QString::fromUtf8(e->message).trimmed() : QString();
        setError(error, QStringLiteral("XML inválido: %1").arg(why.isEmpty() ? QStringLiteral("não pôde ser lido") : why));
        return nullptr;
    }
    if (doc->intSubset || doc->extSubset) {
        setError(error, QStringLiteral("XML com declaração de tipo de documento (DOCTYPE) não é aceito"));
        return nullptr;
    }
    return doc;
}

}  // namespace zc::fiscal::xml
