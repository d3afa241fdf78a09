#include "fiscal/xml/SafeXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <QElapsedTimer>
#include <QStringList>

using namespace zc::fiscal::xml;

TEST(SafeXmlTest, OutsideInputCannotPullInFilesOrDtds)
{
    QTemporaryDir dir;
    QFile secret(dir.filePath(QStringLiteral("segredo.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("SEGREDO");
    secret.close();

    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://"
        + dir.filePath(QStringLiteral("segredo.txt")).toUtf8() + "\">]><r>&x;</r>";
    QString error;
    EXPECT_EQ(ParseXmlSafely(external, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());

    const QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\"><r/>";
    EXPECT_EQ(ParseXmlSafely(dtd, &error), nullptr);

    EXPECT_EQ(ParseXmlSafely("<r><a></r>", &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("XML inválido")));

    XmlDocPtr doc = ParseXmlSafely("<retConsStatServ><cStat>107</cStat><xMotivo>A &amp; B</xMotivo></retConsStatServ>", &error);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(error.isEmpty());
    xmlNode* root = xmlDocGetRootElement(doc.get());
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "retConsStatServ");
}

namespace {
// Every outside resource the parser asks for (external entities, DTDs) is noted here and refused.
QStringList g_requested;
xmlParserInputPtr recordingLoader(const char* url, const char*, xmlParserCtxtPtr)
{
    g_requested << QString::fromUtf8(url ? url : "(sem nome)");
    return nullptr;
}
}  // namespace

// The property itself: whatever the parser is given, it asks for no file, DTD or address, and expands
// no entity (with substitution or DTD loading switched on, the loader is called).
TEST(SafeXmlTest, NoOutsideResourceIsEverRequested)
{
    QTemporaryDir dir;
    const QByteArray file = "file://" + dir.filePath(QStringLiteral("segredo.txt")).toUtf8();
    const QByteArray docs[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"" + file + "\">]><r>&x;</r>",
        "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"" + file + "\"><r/>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY % p SYSTEM \"" + file + "\"> %p;]><r/>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><r>&b;</r>",
    };
    const xmlExternalEntityLoader previous = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(recordingLoader);
    for (const QByteArray& doc : docs) {
        SCOPED_TRACE(doc.toStdString());
        g_requested.clear();
        QString error;
        XmlDocPtr parsed = ParseXmlSafely(doc, &error);
        EXPECT_EQ(parsed, nullptr);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(g_requested.isEmpty()) << g_requested.join(QStringLiteral(", ")).toStdString();
    }
    xmlSetExternalEntityLoader(previous);
}

// Hostile sizes and shapes are refused at once with a message instead of freezing the program.
TEST(SafeXmlTest, HugeOrHostileDocumentsAreRefusedAtOnce)
{
    QByteArray attributes = "<r";
    for (int i = 0; i < 200000; ++i) attributes += " a" + QByteArray::number(i) + "=\"1\"";
    attributes += "/>";
    QByteArray bigText = "<r>";
    bigText += QByteArray(kMaxXmlBytes + 1, 'a');
    bigText += "</r>";
    struct Case { const char* name; const QByteArray* doc; const char* says; };
    const Case kCases[] = {
        {"200,000 attributes", &attributes, "atributos"},
        {"text node over the limit", &bigText, "limite para documentos fiscais"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer t;
        t.start();
        QString error;
        EXPECT_EQ(ParseXmlSafely(*c.doc, &error), nullptr);
        EXPECT_LT(t.elapsed(), 10000);  // hang guard only
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }
    // Attributes inside quotes, comments and CDATA are not counted; a normal note still parses.
    QByteArray fine = "<r><!-- a=1 b=2 --><x v=\"" + QByteArray(5000, '=') + "\"/><![CDATA[" + QByteArray(5000, '=') + "]]></r>";
    QString error;
    EXPECT_NE(ParseXmlSafely(fine, &error), nullptr) << error.toStdString();
}
