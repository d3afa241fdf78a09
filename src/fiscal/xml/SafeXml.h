#pragma once
// Parsing of XML that comes from outside (tax-authority and bank replies, imported documents) with
// libxml2: no entity substitution, no DTD loading, no network access, and a document that carries a
// document type declaration is refused outright. Sizes are held to what the fiscal layouts allow, so a
// hostile document is refused at once instead of freezing the program.

#include <QByteArray>
#include <QString>
#include <libxml/tree.h>
#include <memory>

namespace zc::fiscal::xml {

struct XmlDocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocDeleter>;

// Largest fiscal XML accepted: a note of 990 items is under 2 MB and an authorisation batch is held to
// 500 KB by the tax authority; replies of document distribution stay far below this too.
inline constexpr qsizetype kMaxXmlBytes = 10 * 1024 * 1024;
// No element of the layouts has more than a handful of attributes (namespaces included).
inline constexpr int kMaxXmlAttributes = 64;

// Why a document of this size or shape is refused before it is parsed; empty when it may be read.
// One linear pass over the bytes.
QString XmlSizeProblem(const QByteArray& data);
QString XmlSizeProblem(qsizetype bytes);

// The parsed document, or null with the reason in `error` (Portuguese).
XmlDocPtr ParseXmlSafely(const QByteArray& data, QString* error = nullptr);

}  // namespace zc::fiscal::xml
