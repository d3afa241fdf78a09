/*
 * Wraps a libxml2 document in a tree of owning wrapper objects: a TRIRiXmlDocument owns its xmlDoc
 * and a root TRIRiXmlNode, and each node wrapper owns wrappers for its children, attributes and
 * namespace declarations, built recursively when the node is wrapped. Edits go through the
 * wrappers, which change the libxml2 tree and then add wrappers for what they created. Destroying
 * a node wrapper unlinks and frees its libxml2 node, so removing it from a list or resetting the
 * root deletes that part of the tree. Loading parses with ParseXmlSafely and replaces the whole
 * document and its root wrapper. Bad conversions raise EConvertError; structural failures raise
 * ERIRiXmlException.
 */
#include "fiscal/xml/RIRiXmlDocument.h"

#include "fiscal/xml/SafeXml.h"

#include <QFile>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <mutex>

namespace zc::fiscal::xml {

namespace {

// The pointer is only valid while the QByteArray lives; callers pass temporaries that last until
// the end of the enclosing call.
const xmlChar* X(const QByteArray& utf8) { return reinterpret_cast<const xmlChar*>(utf8.constData()); }

QString fromXml(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

// For strings that libxml2 allocates for the caller: converts, then frees with xmlFree; null gives
// an empty QString.
QString takeXml(xmlChar* s)
{
    const QString out = fromXml(s);
    if (s) xmlFree(s);
    return out;
}

// Serialises one node without formatting.
QString dumpNode(xmlDoc* doc, xmlNode* node)
{
    // Level 0 and format 0 give the node's text with no added indentation or line breaks.
    xmlBuffer* buf = xmlBufferCreate();
    xmlNodeDump(buf, doc, node, 0, 0);
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return out;
}

// Frees an item of a wrapper list, or raises when it is not there.
template <class Items, class Item>
void removeFrom(Items& items, Item* item)
{
    // Erasing the unique_ptr runs the wrapper's destructor, which also removes the underlying
    // libxml2 item unless it was marked detached.
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->get() == item) {
            items.erase(it);
            return;
        }
    }
    throw ERIRiXmlException(QStringLiteral("Item não se encontra na lista."));
}

[[noreturn]] void conversionError(const QString& content, const char* what)
{
    throw EConvertError(QStringLiteral("'%1' não é %2 válido").arg(content, QString::fromUtf8(what)));
}

}  // namespace

// --- attributes and namespaces ---------------------------------------------------------------

TRIRiXmlAttribute::~TRIRiXmlAttribute()
{
    // m_detached is set when the owning element is freed whole; removing the property here too
    // would free it twice.
    if (!m_detached && m_attr) xmlRemoveProp(m_attr);
}

QString TRIRiXmlAttribute::Name() const { return fromXml(m_attr->name); }

void TRIRiXmlAttribute::SetName(const QString& name)
{
    if (name.trimmed().isEmpty()) throw ERIRiXmlException(QStringLiteral("O nome do atributo não pode ser vazio."));
    // The value is read before xmlRemoveProp frees m_attr, since Content looks it up through
    // m_attr->name; the property is then recreated under the new name.
    const QByteArray value = Content().toUtf8();
    xmlNode* node = m_owner.Node();
    xmlRemoveProp(m_attr);
    m_attr = xmlSetProp(node, X(name.toUtf8()), X(value));
    if (!m_attr) throw ERIRiXmlException(QStringLiteral("Erro ao adicionar atributo"));
}

// Looks the value up on the owner by this attribute's name, ignoring namespaces, and frees the
// copy libxml2 returns.
QString TRIRiXmlAttribute::Content() const { return takeXml(xmlGetNoNsProp(m_owner.Node(), m_attr->name)); }

void TRIRiXmlAttribute::SetContent(const QString& value)
{
    // Setting by the existing name updates the property; the returned pointer is stored in case it
    // differs.
    m_attr = xmlSetProp(m_owner.Node(), m_attr->name, X(value.toUtf8()));
    if (!m_attr) throw ERIRiXmlException(QStringLiteral("Erro ao adicionar atributo"));
}

TRIRiXmlNamespace::~TRIRiXmlNamespace()
{
    if (m_detached || !m_ns) return;
    xmlNode* node = m_owner.Node();
    if (node) {
        // Walks a pointer to each link of the element's declaration chain so the matching
        // declaration can be spliced out wherever it sits.
        for (xmlNs** link = &node->nsDef; *link; link = &(*link)->next) {
            if (*link == m_ns) {
                *link = m_ns->next;
                break;
            }
        }
        if (node->ns == m_ns) node->ns = nullptr;
    }
    // Cutting next makes xmlFreeNs free this declaration alone rather than the rest of the chain.
    m_ns->next = nullptr;
    xmlFreeNs(m_ns);
}

QString TRIRiXmlNamespace::Prefixo() const { return fromXml(m_ns->prefix); }

void TRIRiXmlNamespace::SetPrefixo(const QString& prefix)
{
    if (m_ns->prefix) xmlFree(const_cast<xmlChar*>(m_ns->prefix));
    // The prefix is changed in place on the declaration; a blank prefix becomes null, which makes
    // it a default namespace.
    m_ns->prefix = prefix.trimmed().isEmpty() ? nullptr : xmlStrdup(X(prefix.trimmed().toUtf8()));
}

QString TRIRiXmlNamespace::Content() const { return fromXml(m_ns->href); }

void TRIRiXmlNamespace::SetContent(const QString& uri)
{
    if (uri.trimmed().isEmpty()) throw ERIRiXmlException(QStringLiteral("Erro Namespace não pode ser vazio ou nulo"));
    if (m_ns->href) xmlFree(const_cast<xmlChar*>(m_ns->href));
    m_ns->href = xmlStrdup(X(uri.toUtf8()));
}

// --- lists ---------------------------------------------------------------------------------

TRIRiXmlNode* TRIRiXMLNodeList::Find(const QString& Name) const
{
    // Find matches the full name and returns the first match or null; FindAnyNs compares LocalName
    // instead. Returned pointers stay owned by the list.
    for (const auto& n : m_items)
        if (n->Name() == Name) return n.get();
    return nullptr;
}

TRIRiXmlNodeArray TRIRiXMLNodeList::FindAll(const QString& Name) const
{
    TRIRiXmlNodeArray out;
    for (const auto& n : m_items)
        if (n->Name() == Name) out.push_back(n.get());
    return out;
}

TRIRiXmlNode* TRIRiXMLNodeList::FindAnyNs(const QString& Name) const
{
    for (const auto& n : m_items)
        if (n->LocalName() == Name) return n.get();
    return nullptr;
}

TRIRiXmlNodeArray TRIRiXMLNodeList::FindAllAnyNs(const QString& Name) const
{
    TRIRiXmlNodeArray out;
    for (const auto& n : m_items)
        if (n->LocalName() == Name) out.push_back(n.get());
    return out;
}

void TRIRiXMLNodeList::Remove(TRIRiXmlNode* Item)
{
    removeFrom(m_items, Item);
}

TRIRiXmlAttribute* TRIRiXMLAttributeList::Items(const QString& name) const
{
    for (const auto& a : m_items)
        if (a->Name() == name) return a.get();
    return nullptr;
}

void TRIRiXMLAttributeList::Remove(TRIRiXmlAttribute* Item)
{
    removeFrom(m_items, Item);
}

// Relies on SetNamespace appending the new declaration's wrapper to this list, so back() is that
// declaration; xmlSetNs then makes it the element's own namespace.
void TRIRiXMLNamespaceList::Add(const QString& ANamespace, const QString& APrefix)
{
    m_parent.SetNamespace(ANamespace, APrefix);
    xmlSetNs(m_parent.Node(), m_items.back()->Node());
}

void TRIRiXMLNamespaceList::Remove(TRIRiXmlNamespace* Item)
{
    removeFrom(m_items, Item);
}

// --- nodes ---------------------------------------------------------------------------------

TRIRiXmlNode::TRIRiXmlNode(TRIRiXmlDocument* document, xmlNode* node)
    : m_document(document), m_node(node), m_namespaces(*this)
{
    if (!document) throw ERIRiXmlException(QStringLiteral("XmlDocument não pode ser nulo."));
    if (!node) throw ERIRiXmlException(QStringLiteral("XmlNode não pode ser nulo."));
    // Only elements carry declarations and attributes; for other node types those lists stay
    // empty.
    if (node->type == XML_ELEMENT_NODE) {
        for (xmlNs* ns = node->nsDef; ns; ns = ns->next)
            m_namespaces.m_items.push_back(std::make_unique<TRIRiXmlNamespace>(*this, ns));
        for (xmlAttr* a = node->properties; a; a = a->next)
            m_attributes.m_items.push_back(std::make_unique<TRIRiXmlAttribute>(*this, a));
    }
    // Every child is wrapped recursively, so wrapping a root builds one wrapper per node of its
    // whole subtree.
    for (xmlNode* c = node->children; c; c = c->next) {
        if (c->type == XML_ATTRIBUTE_NODE) continue;
        m_children.m_items.push_back(std::make_unique<TRIRiXmlNode>(document, c));
    }
}

TRIRiXmlNode::~TRIRiXmlNode()
{
    // The node is freed whole below: its attributes and declarations go with it.
    for (auto& a : m_attributes.m_items) a->m_detached = true;
    for (auto& n : m_namespaces.m_items) n->m_detached = true;
    m_attributes.m_items.clear();
    m_namespaces.m_items.clear();
    // Each child wrapper unlinks and frees its own node first; m_node is null only when libxml2
    // already freed it during AppendChild.
    m_children.m_items.clear();
    if (m_node) {
        xmlUnlinkNode(m_node);
        xmlFreeNode(m_node);
    }
}

QString TRIRiXmlNode::Name() const { return fromXml(m_node->name); }

void TRIRiXmlNode::SetName(const QString& name)
{
    if (name.trimmed().isEmpty()) throw ERIRiXmlException(QStringLiteral("O nome do nó não pode ser vazio."));
    xmlNodeSetName(m_node, X(name.toUtf8()));
}

// Everything after the first colon: "ds:Signature" gives "Signature"; a name without a colon is
// returned whole.
QString TRIRiXmlNode::LocalName() const
{
    const QString n = Name();
    const int colon = n.indexOf(QLatin1Char(':'));
    return colon < 0 ? n : n.mid(colon + 1);
}

QString TRIRiXmlNode::Content() const { return takeXml(xmlNodeGetContent(m_node)); }

void TRIRiXmlNode::SetContent(const QString& value)
{
    // Content is appended, not replaced. With a CDATA marker only the text between the 9-character
    // "<![CDATA[" and "]]>" (or the end when "]]>" is absent) becomes one CDATA child:
    // "a<![CDATA[x<y]]>b" adds CDATA "x<y" and drops "a" and "b".
    const int start = value.indexOf(QLatin1String("<![CDATA["));
    if (start >= 0) {
        const int end = value.indexOf(QLatin1String("]]>"), start + 9);
        const QByteArray text = value.mid(start + 9, end < 0 ? -1 : end - start - 9).toUtf8();
        xmlNode* cdata = xmlNewCDataBlock(m_document->Doc(), X(text), int(text.size()));
        xmlAddChild(m_node, cdata);
    } else {
        // Plain text is added as text content, which libxml2 may merge into an existing last text
        // child.
        xmlNodeAddContent(m_node, X(value.toUtf8()));
    }
    wrapLastChild();
}

void TRIRiXmlNode::AppendText(const QString& value)
{
    xmlNodeAddContent(m_node, X(value.toUtf8()));
    wrapLastChild();
}

// Wraps the last libxml2 child only if no wrapper has it yet, so text merged into an already
// wrapped text child adds nothing.
void TRIRiXmlNode::wrapLastChild()
{
    xmlNode* last = m_node->last;
    if (!last) return;
    for (const auto& c : m_children.m_items)
        if (c->m_node == last) return;
    m_children.m_items.push_back(std::make_unique<TRIRiXmlNode>(m_document, last));
}

QString TRIRiXmlNode::OuterXml() const { return dumpNode(m_document->Doc(), m_node); }

QString TRIRiXmlNode::InnerXml() const
{
    QString out;
    // Concatenates the serialised children, text nodes included, without the element's own tags.
    for (xmlNode* c = m_node->children; c; c = c->next) out += dumpNode(m_document->Doc(), c);
    return out;
}

TRIRiXmlNodeType TRIRiXmlNode::NodeType() const
{
    const int t = int(m_node->type);
    // libxml2 type numbers 1 to 21 are cast directly to TRIRiXmlNodeType; any other value gives
    // ntUnknown.
    return t >= 1 && t <= 21 ? TRIRiXmlNodeType(t) : ntUnknown;
}

TRIRiXmlNode* TRIRiXmlNode::AddChild(const QString& AName, const QString& ANamespace, const QString& APrefix)
{
    return AppendChild(m_document->CreateElement(AName, ANamespace, APrefix));
}

TRIRiXmlNode* TRIRiXmlNode::AppendChild(std::unique_ptr<TRIRiXmlNode> ANode)
{
    // Takes ownership of the wrapper and returns the wrapper of the node actually in the tree,
    // which differs from ANode when text was merged.
    if (!ANode || !ANode->m_node) return nullptr;
    xmlNode* raw = ANode->m_node;
    xmlNode* result = xmlAddChild(m_node, raw);
    if (!result) throw ERIRiXmlException(QStringLiteral("Não foi possível acrescentar o nó"));
    if (result != raw) {
        // Text merged into the last text child: libxml2 freed the node given.
        ANode->m_node = nullptr;
        ANode->m_children.m_items.clear();
        wrapLastChild();
        return m_children.m_items.back().get();
    }
    ANode->m_document = m_document;
    m_children.m_items.push_back(std::move(ANode));
    return m_children.m_items.back().get();
}

void TRIRiXmlNode::ImportXml(const QString& AXmlString)
{
    if (AXmlString.isEmpty()) return;
    QString error;
    // The fragment is wrapped in one root so several top-level elements parse as a single
    // document; parse failures raise with the parser's message.
    XmlDocPtr temp = ParseXmlSafely(QByteArrayLiteral("<a>") + AXmlString.toUtf8() + QByteArrayLiteral("</a>"), &error);
    if (!temp) throw ERIRiXmlException(error);
    for (xmlNode* c = xmlDocGetRootElement(temp.get())->children; c; c = c->next) {
        // Only element children are deep-copied into this document; text and comments between them
        // are dropped.
        if (c->type != XML_ELEMENT_NODE) continue;
        xmlNode* copy = xmlDocCopyNode(c, m_document->Doc(), 1);
        AppendChild(std::make_unique<TRIRiXmlNode>(m_document, copy));
    }
}

void TRIRiXmlNode::SetAttribute(const QString& AName, const QString& AContent)
{
    xmlAttr* a = xmlSetProp(m_node, X(AName.toUtf8()), X(AContent.toUtf8()));
    if (!a) throw ERIRiXmlException(QStringLiteral("Erro ao adicionar atributo"));
    // xmlSetProp returns the existing property when the name is already set, so its wrapper is
    // reused instead of adding a second one.
    for (const auto& w : m_attributes.m_items) {
        if (w->m_attr == a) return;
    }
    m_attributes.m_items.push_back(std::make_unique<TRIRiXmlAttribute>(*this, a));
}

void TRIRiXmlNode::SetNamespace(const QString& AHref, const QString& APrefix)
{
    if (AHref.trimmed().isEmpty()) throw ERIRiXmlException(QStringLiteral("Erro Namespace não pode ser vazio ou nulo"));
    const QString prefix = APrefix.trimmed();
    const QByteArray p = prefix.toUtf8();
    // The prefix bytes are kept in p so the pointer passed here stays valid. The declaration is
    // added to the element but does not become its namespace; Add does that.
    xmlNs* ns = xmlNewNs(m_node, X(AHref.toUtf8()), prefix.isEmpty() ? nullptr : X(p));
    if (!ns) throw ERIRiXmlException(QStringLiteral("Erro ao adicionar namespace"));
    m_namespaces.m_items.push_back(std::make_unique<TRIRiXmlNamespace>(*this, ns));
}

namespace {

// Cursor walk: advances index and returns the next item; after the last, resets index to -1 and
// returns false, so with two items calls give first, second, false, then first again.
template <class List, class Item>
bool nextOf(const List& items, int& index, Item*& out)
{
    if (index + 1 < int(items.size())) {
        out = items[size_t(++index)].get();
        return true;
    }
    index = -1;
    out = nullptr;
    return false;
}

}  // namespace

// Each list keeps its own cursor; adding or removing items during a walk shifts the positions it
// visits.
bool TRIRiXmlNode::GetNextChild(TRIRiXmlNode*& child) { return nextOf(m_children.m_items, m_nextChild, child); }
bool TRIRiXmlNode::GetNextAttribute(TRIRiXmlAttribute*& attribute)
{
    return nextOf(m_attributes.m_items, m_nextAttribute, attribute);
}
bool TRIRiXmlNode::GetNextNamespace(TRIRiXmlNamespace*& ns) { return nextOf(m_namespaces.m_items, m_nextNamespace, ns); }

int TRIRiXmlNode::AsInteger() const
{
    bool ok = false;
    const QString c = Content().trimmed();
    const int v = c.toInt(&ok);
    // Content is trimmed before conversion: " 12 " gives 12, while "12.0" fails and raises
    // EConvertError naming the text.
    if (!ok) conversionError(c, "um número inteiro");
    return v;
}

double TRIRiXmlNode::AsDouble() const
{
    bool ok = false;
    const QString c = Content().trimmed();
    const double v = c.toDouble(&ok);
    if (!ok) conversionError(c, "um número");
    return v;
}

QDateTime TRIRiXmlNode::AsDateTime(const QString& format) const
{
    const QString c = Content().trimmed();
    // The caller's format must match the whole trimmed text; an invalid result raises
    // EConvertError.
    const QDateTime v = QDateTime::fromString(c, format);
    if (!v.isValid()) conversionError(c, "uma data/hora");
    return v;
}

QDate TRIRiXmlNode::AsDate(const QString& format) const
{
    const QString c = Content().trimmed();
    const QDate v = QDate::fromString(c, format);
    if (!v.isValid()) conversionError(c, "uma data");
    return v;
}

QTime TRIRiXmlNode::AsTime(const QString& format) const
{
    const QString c = Content().trimmed();
    const QTime v = QTime::fromString(c, format);
    if (!v.isValid()) conversionError(c, "uma hora");
    return v;
}

// --- document ------------------------------------------------------------------------------

TRIRiXmlDocument::TRIRiXmlDocument(const QString& AName, const QString& APrefix, const QString& ANamespace)
{
    static std::once_flag once;
    // Parser initialisation runs once per process however many documents, from whatever threads,
    // are created.
    std::call_once(once, [] { xmlInitParser(); });
    m_doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    // Without a name the document starts with no root; the namespace is declared only when a root
    // exists.
    if (!AName.isEmpty()) {
        SetRoot(CreateElement(AName));
        if (!ANamespace.isEmpty()) m_root->SetNamespace(ANamespace, APrefix);
    }
}

TRIRiXmlDocument::~TRIRiXmlDocument()
{
    // The root wrapper frees its nodes while m_doc is still alive; only then is the document
    // freed.
    m_root.reset();
    xmlFreeDoc(m_doc);
}

// libxml2's document name is often unset, which gives an empty string.
QString TRIRiXmlDocument::Name() const { return m_doc->name ? QString::fromUtf8(m_doc->name) : QString(); }

void TRIRiXmlDocument::SetRoot(std::unique_ptr<TRIRiXmlNode> root)
{
    // The old root and its tree are freed first; a null root leaves the document without one.
    m_root.reset();
    if (!root) return;
    xmlDocSetRootElement(m_doc, root->Node());
    m_root = std::move(root);
}

void TRIRiXmlDocument::Clear() { m_root.reset(); }

std::unique_ptr<TRIRiXmlNode> TRIRiXmlDocument::CreateElement(const QString& AName, const QString& ANamespace,
                                                              const QString& APrefix)
{
    if (AName.trimmed().isEmpty()) throw ERIRiXmlException(QStringLiteral("O nome do nó não pode ser vazio."));
    // The element belongs to m_doc but has no parent until appended or made root.
    auto node = std::make_unique<TRIRiXmlNode>(this, xmlNewDocNode(m_doc, nullptr, X(AName.toUtf8()), nullptr));
    if (!ANamespace.isEmpty()) node->SetNamespace(ANamespace, APrefix);
    return node;
}

std::unique_ptr<TRIRiXmlNode> TRIRiXmlDocument::CreateCDATA(const QString& AContent)
{
    const QByteArray text = AContent.toUtf8();
    return std::make_unique<TRIRiXmlNode>(this, xmlNewCDataBlock(m_doc, X(text), int(text.size())));
}

QString TRIRiXmlDocument::Xml() const
{
    xmlBuffer* buf = xmlBufferCreate();
    xmlSaveCtxt* ctxt = xmlSaveToBuffer(buf, "UTF-8", SaveOptions);
    // A missing save context counts as a failure; the exception is raised only after the buffer
    // has been freed.
    const long written = ctxt ? xmlSaveDoc(ctxt, m_doc) : -1;
    if (ctxt) xmlSaveClose(ctxt);
    QString out = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    if (written < 0) throw ERIRiXmlException(QStringLiteral("Não foi possível serializar o documento XML"));
    // Unformatted output is the document's text alone, as the writers embed it in their messages.
    if (!(SaveOptions & soFormat) && out.endsWith(QLatin1Char('\n'))) out.chop(1);
    return out;
}

void TRIRiXmlDocument::SaveToFile(const QString& AFilename) const
{
    // Writes the Xml() text as UTF-8, truncating any existing file; a failed open or short write
    // raises with the path and Qt's error text.
    const QByteArray data = Xml().toUtf8();
    QFile f(AFilename);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        throw ERIRiXmlException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(AFilename, f.errorString()));
}

// Takes ownership of doc, which must have a root element because the node constructor raises on
// null; callers check this first.
void TRIRiXmlDocument::replaceWith(xmlDoc* doc)
{
    m_root.reset();
    xmlFreeDoc(m_doc);
    m_doc = doc;
    m_root = std::make_unique<TRIRiXmlNode>(this, xmlDocGetRootElement(m_doc));
}

void TRIRiXmlDocument::LoadFromXml(const QString& AXmlDocument)
{
    QString error;
    XmlDocPtr doc = ParseXmlSafely(AXmlDocument.toUtf8(), &error);
    if (!doc) throw ERIRiXmlException(error);
    if (!xmlDocGetRootElement(doc.get())) throw ERIRiXmlException(QStringLiteral("Documento XML sem elemento raiz"));
    // Reached only after both checks pass, so a failed load leaves the current document untouched;
    // release hands ownership to this object.
    replaceWith(doc.release());
}

void TRIRiXmlDocument::LoadFromFile(const QString& AFilename)
{
    QFile f(AFilename);
    if (!f.open(QIODevice::ReadOnly))
        throw ERIRiXmlException(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(AFilename, f.errorString()));
    QString error;
    XmlDocPtr doc = ParseXmlSafely(f.readAll(), &error);
    if (!doc) throw ERIRiXmlException(error);
    if (!xmlDocGetRootElement(doc.get())) throw ERIRiXmlException(QStringLiteral("Documento XML sem elemento raiz"));
    replaceWith(doc.release());
}

}  // namespace zc::fiscal::xml
