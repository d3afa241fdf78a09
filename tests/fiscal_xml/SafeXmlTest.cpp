#include "fiscal/xml/SafeXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/tree.h>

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
