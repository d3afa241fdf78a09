#pragma once
// A thin object model over a libxml2 document tree, for the newer fiscal messages: the event request
// is built with it and the tax authority's replies are parsed and walked with it. Every libxml2 node
// of the document has one wrapper; a wrapper owns its node, and freeing the wrapper removes the node.
// Texts are UTF-8 end to end. Replies come from outside, so parsing never expands entities, never
// loads a DTD and never reaches the network (a document carrying a DTD is refused).

#include "fiscal/xml/DFeException.h"

#include <QDateTime>
#include <QString>
#include <libxml/tree.h>
#include <memory>
#include <vector>

namespace zc::fiscal::xml {

class ERIRiXmlException : public ERIRiException {
public:
    using ERIRiException::ERIRiException;
};

// The ordinal of each member is libxml2's node type.
enum TRIRiXmlNodeType : uint8_t {
    ntUnknown, ntElement, ntAttribute, ntText, ntCData, ntEntityRef, ntEntity, ntProcessingInstr, ntComment,
    ntDocument, ntDocType, ntDocFragment, ntNotation, ntHtmlDocument, ntDtd, ntElementDeclaration,
    ntAttributeDeclaration, ntEntityDeclaration, ntNamespaceDeclaration, ntXIncludeStart, ntXIncludeEnd,
    ntDocbDocument
};

// libxml2's save options, summed into TSaveOptions.
enum TSaveOption : int {
    soFormat = 1, soNoDeclaration = 2, soNoEmptyTags = 4, soNoXhtml = 8, soXhtml = 16, soAsXml = 32, soAsHtml = 64,
    soWsNonSignificant = 128
};
using TSaveOptions = int;

class TRIRiXmlDocument;
class TRIRiXmlNode;

class TRIRiXmlAttribute {
public:
    TRIRiXmlAttribute(TRIRiXmlNode& owner, xmlAttr* attr) : m_owner(owner), m_attr(attr) {}
    ~TRIRiXmlAttribute();
    TRIRiXmlAttribute(const TRIRiXmlAttribute&) = delete;
    TRIRiXmlAttribute& operator=(const TRIRiXmlAttribute&) = delete;

    QString Name() const;
    // Renames the attribute, keeping its value; an empty name raises.
    void SetName(const QString& name);
    QString Content() const;
    void SetContent(const QString& value);
    xmlAttr* Node() const { return m_attr; }

private:
    friend class TRIRiXMLAttributeList;
    friend class TRIRiXmlNode;
    TRIRiXmlNode& m_owner;
    xmlAttr* m_attr;
    bool m_detached = false;  // the node is being freed whole: nothing to remove
};

class TRIRiXmlNamespace {
public:
    TRIRiXmlNamespace(TRIRiXmlNode& owner, xmlNs* ns) : m_owner(owner), m_ns(ns) {}
    ~TRIRiXmlNamespace();
    TRIRiXmlNamespace(const TRIRiXmlNamespace&) = delete;
    TRIRiXmlNamespace& operator=(const TRIRiXmlNamespace&) = delete;

    QString Prefixo() const;
    void SetPrefixo(const QString& prefix);
    QString Content() const;  // the namespace URI
    void SetContent(const QString& uri);
    xmlNs* Node() const { return m_ns; }

private:
    friend class TRIRiXMLNamespaceList;
    friend class TRIRiXmlNode;
    TRIRiXmlNode& m_owner;
    xmlNs* m_ns;
    bool m_detached = false;
};

using TRIRiXmlNodeArray = std::vector<TRIRiXmlNode*>;

class TRIRiXMLNodeList {
public:
    int Count() const { return int(m_items.size()); }
    TRIRiXmlNode* Items(int index) const { return m_items.at(size_t(index)).get(); }
    // The first child whose name is exactly this one (case counts); null when none.
    TRIRiXmlNode* Find(const QString& Name) const;
    TRIRiXmlNodeArray FindAll(const QString& Name) const;
    // The same by local name, whatever the prefix.
    TRIRiXmlNode* FindAnyNs(const QString& Name) const;
    TRIRiXmlNodeArray FindAllAnyNs(const QString& Name) const;
    // Frees the child (and its node); raises when it is not in the list.
    void Remove(TRIRiXmlNode* Item);

private:
    friend class TRIRiXmlNode;
    std::vector<std::unique_ptr<TRIRiXmlNode>> m_items;
};

class TRIRiXMLAttributeList {
public:
    int Count() const { return int(m_items.size()); }
    TRIRiXmlAttribute* Items(const QString& name) const;
    TRIRiXmlAttribute* At(int index) const { return m_items.at(size_t(index)).get(); }
    void Remove(TRIRiXmlAttribute* Item);

private:
    friend class TRIRiXmlNode;
    std::vector<std::unique_ptr<TRIRiXmlAttribute>> m_items;
};

class TRIRiXMLNamespaceList {
public:
    explicit TRIRiXMLNamespaceList(TRIRiXmlNode& parent) : m_parent(parent) {}
    int Count() const { return int(m_items.size()); }
    TRIRiXmlNamespace* Items(int index) const { return m_items.at(size_t(index)).get(); }
    // Declares the namespace on the node and puts the node into it.
    void Add(const QString& ANamespace, const QString& APrefix);
    void Remove(TRIRiXmlNamespace* Item);

private:
    friend class TRIRiXmlNode;
    TRIRiXmlNode& m_parent;
    std::vector<std::unique_ptr<TRIRiXmlNamespace>> m_items;
};

class TRIRiXmlNode {
public:
    // Wraps the node and, recursively, all its children. Raises without a document or a node.
    TRIRiXmlNode(TRIRiXmlDocument* document, xmlNode* node);
    // Frees the children, then unlinks and frees the node.
    ~TRIRiXmlNode();
    TRIRiXmlNode(const TRIRiXmlNode&) = delete;
    TRIRiXmlNode& operator=(const TRIRiXmlNode&) = delete;

    TRIRiXmlDocument* Document() const { return m_document; }
    xmlNode* Node() const { return m_node; }
    bool FloatIsIntString = false;

    QString Name() const;
    void SetName(const QString& name);
    QString LocalName() const;
    // Text content of the node and its descendants.
    QString Content() const;
    // Appends character data, or a CDATA section when the value holds "<![CDATA[...]]>".
    void SetContent(const QString& value);
    // Appends character data, whatever it holds.
    void AppendText(const QString& value);
    QString OuterXml() const;
    QString InnerXml() const;
    TRIRiXmlNodeType NodeType() const;

    TRIRiXMLNodeList& Childrens() { return m_children; }
    const TRIRiXMLNodeList& Childrens() const { return m_children; }
    TRIRiXMLAttributeList& Attributes() { return m_attributes; }
    const TRIRiXMLAttributeList& Attributes() const { return m_attributes; }
    TRIRiXMLNamespaceList& Namespaces() { return m_namespaces; }

    TRIRiXmlNode* AddChild(const QString& AName, const QString& ANamespace = QString(), const QString& APrefix = QString());
    // Takes the node over as the last child; returns it (libxml2 may merge adjacent text).
    TRIRiXmlNode* AppendChild(std::unique_ptr<TRIRiXmlNode> ANode);
    // Appends copies of the elements of an XML fragment; a fragment that does not parse raises.
    void ImportXml(const QString& AXmlString);
    void SetAttribute(const QString& AName, const QString& AContent);
    void SetNamespace(const QString& AHref, const QString& APrefix = QString());

    // Each walks its own list and, after the last item, answers false and starts again.
    bool GetNextChild(TRIRiXmlNode*& child);
    bool GetNextAttribute(TRIRiXmlAttribute*& attribute);
    bool GetNextNamespace(TRIRiXmlNamespace*& ns);

    QString AsString() const { return Content(); }
    int AsInteger() const;
    double AsDouble() const;
    QDateTime AsDateTime(const QString& format) const;
    QDate AsDate(const QString& format) const;
    QTime AsTime(const QString& format) const;

private:
    friend class TRIRiXmlDocument;
    friend class TRIRiXMLNamespaceList;
    void wrapLastChild();

    TRIRiXmlDocument* m_document;
    xmlNode* m_node;
    TRIRiXMLNamespaceList m_namespaces;
    TRIRiXMLNodeList m_children;
    TRIRiXMLAttributeList m_attributes;
    int m_nextChild = -1, m_nextAttribute = -1, m_nextNamespace = -1;
};

class TRIRiXmlDocument {
public:
    // An empty document of version "1.0"; a name gives it a root element of that name, in the
    // namespace given (declared with the prefix) when there is one.
    explicit TRIRiXmlDocument(const QString& AName = QString(), const QString& APrefix = QString(),
                              const QString& ANamespace = QString());
    ~TRIRiXmlDocument();
    TRIRiXmlDocument(const TRIRiXmlDocument&) = delete;
    TRIRiXmlDocument& operator=(const TRIRiXmlDocument&) = delete;

    TSaveOptions SaveOptions = soFormat | soAsXml;

    QString Name() const;
    TRIRiXmlNode* Root() const { return m_root.get(); }
    // Frees the previous root and its subtree.
    void SetRoot(std::unique_ptr<TRIRiXmlNode> root);
    void Clear();
    std::unique_ptr<TRIRiXmlNode> CreateElement(const QString& AName, const QString& ANamespace = QString(),
                                                const QString& APrefix = QString());
    std::unique_ptr<TRIRiXmlNode> CreateCDATA(const QString& AContent);

    // The serialised document, UTF-8, with the flags of SaveOptions.
    QString Xml() const;
    void SaveToFile(const QString& AFilename) const;
    // Parses the text and replaces the document; on failure the document stays as it was.
    void LoadFromXml(const QString& AXmlDocument);
    void LoadFromFile(const QString& AFilename);

    xmlDoc* Doc() const { return m_doc; }

private:
    void replaceWith(xmlDoc* doc);

    xmlDoc* m_doc = nullptr;
    std::unique_ptr<TRIRiXmlNode> m_root;
};

}  // namespace zc::fiscal::xml
