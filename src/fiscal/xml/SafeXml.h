#pragma once
// Parsing of XML that comes from outside (tax-authority and bank replies, imported documents) with
// libxml2: no entity substitution, no DTD loading, no network access, and a document that carries a
// document type declaration is refused outright.

#include <QByteArray>
#include <QString>
#include <libxml/tree.h>
#include <memory>

namespace zc::fiscal::xml {

struct XmlDocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocDeleter>;

// The parsed document, or null with the reason in `error` (Portuguese).
XmlDocPtr ParseXmlSafely(const QByteArray& data, QString* error = nullptr);

}  // namespace zc::fiscal::xml
