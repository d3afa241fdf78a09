/*
 * Validates XML against an XSD schema with libxml2. TXmlSchema compiles the schema file once in
 * its constructor and keeps the compiled schema in Impl, which frees it on destruction. Validate
 * parses the document with ParseXmlSafely and then checks it in a fresh validation context. Errors
 * from both the schema parser and the validator reach a QStringList through collect.
 * ValidateXmlAgainstSchema compiles and validates in a single call and turns an ERIRiException
 * into a one-message list.
 */
#include "fiscal/xml/XmlSchemaValidator.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/SafeXml.h"

#include <QFile>
#include <QFileInfo>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

namespace zc::fiscal::xml {

namespace {

QString messageOf(const xmlError* e)
{
    QString text = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("erro desconhecido");
    // A message of libxml2 becomes, for example, "Linha 12: …" when the error carries a line
    // number.
    if (e && e->line > 0) text = QStringLiteral("Linha %1: %2").arg(e->line).arg(text);
    return text;
}

// libxml2 2.12 made the callback's error const; older versions pass it mutable.
#if LIBXML_VERSION >= 21200
void collect(void* userData, const xmlError* error)
#else
void collect(void* userData, xmlError* error)
#endif
{
    auto* list = static_cast<QStringList*>(userData);
    // Warnings are dropped; only errors and fatal errors are kept.
    if (list && error && error->level >= XML_ERR_ERROR) list->append(messageOf(error));
}

}  // namespace

struct TXmlSchema::Impl {
    xmlSchemaPtr schema = nullptr;
    ~Impl()
    {
        if (schema) xmlSchemaFree(schema);
    }
};

// A missing file, an unreadable file or a schema that fails to compile throws VEZIzURiZozuvoduv,
// with the first collected error attached when there is one.
TXmlSchema::TXmlSchema(const QString& schemaFile) : m_file(schemaFile), m_impl(std::make_unique<Impl>())
{
    if (!QFileInfo::exists(schemaFile))
        throw VEZIzURiZozuvoduv(QStringLiteral("Arquivo de schema não encontrado: %1").arg(schemaFile));
    QStringList errors;
    const QByteArray path = QFile::encodeName(schemaFile);
    xmlSchemaParserCtxtPtr ctxt = xmlSchemaNewParserCtxt(path.constData());
    if (!ctxt) throw VEZIzURiZozuvoduv(QStringLiteral("Não foi possível ler o schema %1").arg(schemaFile));
    xmlSchemaSetParserStructuredErrors(ctxt, collect, &errors);
    m_impl->schema = xmlSchemaParse(ctxt);
    // The parser context is freed whether or not parsing succeeded; only the compiled schema is
    // kept.
    xmlSchemaFreeParserCtxt(ctxt);
    if (!m_impl->schema) {
        throw VEZIzURiZozuvoduv(QStringLiteral("Schema inválido %1: %2")
                                    .arg(schemaFile, errors.isEmpty() ? QString() : errors.first()));
    }
}

TXmlSchema::~TXmlSchema() = default;

bool TXmlSchema::Validate(const QByteArray& xml, QStringList* messages) const
{
    QStringList local;
    QStringList& out = messages ? *messages : local;
    // Messages from an earlier call are cleared; when the caller passes no list, a local one
    // absorbs them.
    out.clear();
    QString parseError;
    XmlDocPtr doc = ParseXmlSafely(xml, &parseError);
    if (!doc) {
        out.append(parseError);
        return false;
    }
    // Every call creates its own validation context, so the method stays const and the compiled
    // schema is only read.
    xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(m_impl->schema);
    if (!ctxt) {
        out.append(QStringLiteral("Não foi possível preparar a validação pelo schema"));
        return false;
    }
    xmlSchemaSetValidStructuredErrors(ctxt, collect, &out);
    // In libxml2, 0 means valid, a positive code means the document breaks the schema, and a
    // negative code means an internal error.
    const int rc = xmlSchemaValidateDoc(ctxt, doc.get());
    xmlSchemaFreeValidCtxt(ctxt);
    // A fallback message makes sure a failure is never reported with an empty list.
    if (rc != 0 && out.isEmpty())
        out.append(rc < 0 ? QStringLiteral("Erro interno na validação pelo schema")
                          : QStringLiteral("Documento não confere com o schema"));
    return rc == 0;
}

// The schema is compiled on every call, so repeated validation is cheaper with one TXmlSchema kept
// alive.
QStringList ValidateXmlAgainstSchema(const QByteArray& xml, const QString& schemaFile)
{
    QStringList messages;
    try {
        TXmlSchema schema(schemaFile);
        schema.Validate(xml, &messages);
    } catch (const ERIRiException& e) {
        messages = QStringList{e.message()};
    }
    return messages;
}

}  // namespace zc::fiscal::xml
