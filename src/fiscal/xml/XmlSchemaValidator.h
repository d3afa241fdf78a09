#pragma once
// Validation of fiscal XML against the tax authority's XSD schemas with libxml2. A schema is parsed
// once and can validate many documents; every message the schema produces is handed back, so the
// user sees why the authority would reject the document before it is sent.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace zc::fiscal::xml {

class TXmlSchema {
public:
    // Parses the schema file (and the files it includes) from disk only; no network access.
    // Raises VEZIzURiZozuvoduv when the schema cannot be read.
    explicit TXmlSchema(const QString& schemaFile);
    ~TXmlSchema();
    TXmlSchema(const TXmlSchema&) = delete;
    TXmlSchema& operator=(const TXmlSchema&) = delete;

    const QString& fileName() const { return m_file; }

    // True when the text is well formed and valid; otherwise the messages, one per problem, each
    // with its line ("Linha 12: ..."). The text is parsed without entities, DTD or network.
    bool Validate(const QByteArray& xml, QStringList* messages = nullptr) const;

private:
    struct Impl;
    QString m_file;
    std::unique_ptr<Impl> m_impl;
};

// One-off form: loads the schema, validates, returns the messages (empty when valid). A schema that
// cannot be read gives its reason as the only message.
QStringList ValidateXmlAgainstSchema(const QByteArray& xml, const QString& schemaFile);

}  // namespace zc::fiscal::xml
