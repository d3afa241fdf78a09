// The shipping label printed after a sale, per label model, into files standing for the printers.
#include "ShippingFixture.h"

#include "shipping/expedition/OrderShippingLabel.h"

#include <gtest/gtest.h>

using namespace zc;

class OrderShippingLabelTest : public test::ShippingTest {
protected:
    QString print(const char* model, int nped) {
        QFile::remove(ctx().session().vImpEtiq);
        ctx().session().vModEtiq = QString::fromUtf8(model);
        shipping::ImpEtiq(ctx(), nped, "Venda", [this](const report::ReportDocument& d, const QString&) { docs.push_back(d); });
        return QString::fromLatin1(readFile(ctx().session().vImpEtiq));
    }
    std::vector<report::ReportDocument> docs;
};

TEST_P(OrderShippingLabelTest, MatrixLabelPerVolume) {
    // Three volumes: three labels with the kind of volume and its number.
    QString out = print("Matricial 1 Coluna - PIMACO 58906", 1);
    EXPECT_EQ(out.count("DESTINATARIO:"), 3);
    EXPECT_TRUE(out.contains("Nota Fiscal: 501   Peso  : 2,5CAIXA 3/3"));
    EXPECT_TRUE(out.contains("  RUA B\r") || out.contains("  RUA B\n"));  // the customer's street alone
    EXPECT_TRUE(out.contains("13010-100  CAMPINAS  SP  BRASIL"));
    EXPECT_TRUE(out.contains("Transp: RAPIDO LIGEIRO"));
    // No volumes: one label, without a volume number; the order in the database is left as it was.
    out = print("Matricial 1 Coluna - PIMACO 58906", 2);
    EXPECT_EQ(out.count("DESTINATARIO:"), 1);
    EXPECT_TRUE(out.contains("BETO LIVROS LTDA"));
    EXPECT_FALSE(out.contains("1/1"));
    EXPECT_EQ(conn().scalar("SELECT qtcompl FROM ctr WHERE nped = 2").toInt(), 0);
}

TEST_P(OrderShippingLabelTest, ModelNamesChooseTheRoute) {
    struct Case {
        const char* model;
        int nped;
        int jobs;            // labels found in the printer file
        const char* marker;  // what a label of the route holds
    } cases[] = {
        {"Zebra TLP 2844", 1, 3, "Caixa: 3/3"},
        {"Zebra TLP 2844 Destinatário/Remetente", 2, 0, ""},  // no volumes: no file, nothing sent
        {"zebra TLP 2844", 1, 0, ""},                         // names are compared exactly
        {"Bematech LB-1000", 1, 0, ""},
        {"Argox OS214 Plus - Sem Remetente", 3, 1, "CARLA NO TRABALHO"},
        {"Argox OS214T ", 3, 1, "RUA E 100 ANDAR 4"},         // not the library model: the label component
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const QString out = print(c.model, c.nped);
        if (c.jobs == 0) {
            EXPECT_TRUE(out.isEmpty());
            continue;
        }
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.marker))) << out.toStdString();
    }
    EXPECT_EQ(print("Zebra TLP 2844", 1).count("\nP1"), 3);
}

TEST_P(OrderShippingLabelTest, RecipientLabelOfASchoolDelivery) {
    print("Destinatário - 10x7,5cm", 3);
    print("Destinatário - 10x15cm", 6);
    ASSERT_EQ(docs.size(), 2u);
    const QString address = docs[0].pageTexts(0).join('\n');
    EXPECT_TRUE(address.contains("CARLA NO TRABALHO"));
    EXPECT_TRUE(address.contains("01310-000"));
    EXPECT_TRUE(address.contains("RAPIDO LIGEIRO"));
    const QString school = docs[1].pageTexts(0).join('\n');
    for (const char* s : {"PEDRO LIMA", "COLEGIO ALFA LTDA", "Série: 5 ANO", "LIVRARIA SOL"})
        EXPECT_TRUE(school.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(school.contains("CEP:"));
}

ZC_DB_TEST_SUITE(OrderShippingLabelTest);
