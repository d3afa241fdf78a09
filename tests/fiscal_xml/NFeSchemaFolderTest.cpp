// The schema package is found by the program and the tests alike, from the first folder that holds it.
#include "fiscal/xml/NFeSchemaFolder.h"
#include "fiscal/xml/XmlSchemaValidator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

TEST(NFeSchemaFolder, FirstCandidateHoldingThePackageWins) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString empty = tmp.filePath(QStringLiteral("empty"));
    const QString installed = tmp.filePath(QStringLiteral("installed"));
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(QDir().mkpath(installed));
    QFile main(installed + QStringLiteral("/nfe_v4.00.xsd"));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.close();
    EXPECT_EQ(FindNFeSchemaFolder({QString(), empty, tmp.filePath(QStringLiteral("missing")), installed, NFeSchemaFolder()}),
              QDir(installed).absolutePath());
    EXPECT_EQ(FindNFeSchemaFolder({empty}), QString());
}

TEST(NFeSchemaFolder, ThePackageLoadsWithItsIncludes) {
    ASSERT_FALSE(NFeSchemaFolder().isEmpty());
    // Each main schema pulls its type and signature files by relative path.
    for (const char* file : {"nfe_v4.00.xsd", "procNFe_v4.00.xsd", "envEvento_v1.00.xsd"}) {
        SCOPED_TRACE(file);
        const QStringList messages = ValidateXmlAgainstSchema("<x/>", NFeSchemaFile(QString::fromLatin1(file)));
        ASSERT_FALSE(messages.isEmpty());
        // A loaded schema rejects the element; a missing one names the file instead.
        EXPECT_FALSE(messages.join(QLatin1Char(' ')).contains(QLatin1String(file))) << messages.join(QLatin1Char('\n')).toStdString();
    }
}
