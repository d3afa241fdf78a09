// The one commission-rule lookup: the fallback order of its levels and the edges of its bands.
#include "SellersFixture.h"

#include "orders/SellerCommission.h"
#include "platform/db/Query.h"

using namespace zc;
using namespace zc::orders;

class SellerCommissionTest : public SellersDbTest {
protected:
    void SetUp() override {
        SellersDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const char* rules[] = {
            // Two product bands that overlap from 5 to 10.
            "INSERT INTO comprod (vendedor, nbook, descmin, descmax, comissao) VALUES ('V1', '000011', 0, 10, 5), ('V1', '000011', 5, 15, 6)",
            "INSERT INTO comeditora (vendedor, editora, descmin, descmax, comissao) VALUES ('V1', 'ED0001', 0, 30, 7)",
            "INSERT INTO comsecao (vendedor, secao, descmin, descmax, comissao) VALUES ('V1', '10', 0, 50, 8)",
            "INSERT INTO comcli (vendedor, cliente, descmin, descmax, comissao) VALUES ('V1', '000100', 0, 100, 9)",
            // Another seller's rule never applies to V1.
            "INSERT INTO comprod (vendedor, nbook, descmin, descmax, comissao) VALUES ('V2', '000012', 0, 100, 11)",
        };
        for (const char* sql : rules) conn().execute(QString::fromUtf8(sql));
    }
};

TEST_P(SellerCommissionTest, LevelsFallBackAndBandLimitsAreInclusive) {
    struct Case {
        const char* what;
        const char* seller;
        const char* nbook;
        const char* publisher;
        const char* secao;
        const char* customer;
        double prlista, prunit;
        double rate;
    };
    const Case cases[] = {
        {"full price matches the band from 0", "V1", "000011", "ED0001", "10", "000100", 30, 30, 5},
        {"below the overlap", "V1", "000011", "ED0001", "10", "000100", 30, 28.8, 5},
        {"5 % is the second band's lower limit: both hold it", "V1", "000011", "ED0001", "10", "000100", 30, 28.5, 7},
        {"10 % exactly is in both bands: publisher", "V1", "000011", "ED0001", "10", "000100", 30, 27, 7},
        {"12 % is only in the second band", "V1", "000011", "ED0001", "10", "000100", 100, 88, 6},
        {"15 % is the second band's upper limit", "V1", "000011", "ED0001", "10", "000100", 100, 85, 6},
        {"just above every product band", "V1", "000011", "ED0001", "10", "000100", 100, 84.9, 7},
        {"30 % is the publisher's upper limit", "V1", "000011", "ED0001", "10", "000100", 100, 70, 7},
        {"above the publisher: section", "V1", "000011", "ED0001", "10", "000100", 100, 60, 8},
        {"above the section: customer", "V1", "000011", "ED0001", "10", "000100", 100, 40, 9},
        {"no list price: discount 0", "V1", "000099", "", "", "", 0, 10, 2},
        {"no rule at any level: the seller's rate", "V1", "000099", "ED0009", "99", "000200", 50, 40, 2},
        {"another seller's rules", "V2", "000011", "ED0001", "10", "000100", 30, 30, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommissionLine l;
        l.nbook = QString::fromLatin1(c.nbook);
        l.publisher = QString::fromLatin1(c.publisher);
        l.secao = QString::fromLatin1(c.secao);
        l.customer = QString::fromLatin1(c.customer);
        l.discount = LineDiscountPercent(c.prlista, c.prunit);
        const double seller = QString::fromLatin1(c.seller) == QLatin1String("V1") ? 2 : 4;
        EXPECT_DOUBLE_EQ(SellerCommissionRate(*ctx, QString::fromLatin1(c.seller), seller, l), c.rate);
    }
}

// The save step writes each line's rate: the same lookup on what was stored.
TEST_P(SellerCommissionTest, SaveStepStoresTheRuleRateOfEachLine) {
    addOrder(50, "2", "000100", "V1", {{"000011", 1, 0}, {"000012", 1, 0}});
    conn().execute("UPDATE movcli SET prlista = 100, prunit = 88 WHERE nbook = '000011'");   // 12 %: product band 6
    conn().execute("UPDATE movcli SET prlista = 100, prunit = 60 WHERE nbook = '000012'");   // 40 %: section 20 has none: customer 9
    ComputeSellerCommission(*ctx, 50, "V1", 2, "000100");
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT comissaovd FROM movcli WHERE nbook = '000011'").toDouble(), 6);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT comissaovd FROM movcli WHERE nbook = '000012'").toDouble(), 9);
}

// An order whose lines share products, publisher and section (every band met by several lines, at
// every edge) stores for each line what the lookup of that one line gives.
TEST_P(SellerCommissionTest, EveryLineOfALargeOrderGetsItsOwnLookup) {
    const double units[] = {30, 28.8, 28.5, 27, 26.4, 25.5, 25.47, 21, 18, 12, 30, 27};
    std::initializer_list<std::tuple<const char*, int, int>> none = {};
    addOrder(60, "2", "000100", "V1", none);
    for (double pu : units)
        for (const char* nbook : {"000011", "000012"})
            conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prlista, prunit) VALUES (60, :b, 1, 0, 30, :pu)",
                           {{":b", QString::fromLatin1(nbook)}, {":pu", pu}});
    ComputeSellerCommission(*ctx, 60, "V1", 2, "000100");
    db::Query q(conn(), "SELECT m.nbook, m.prlista, m.prunit, m.comissaovd, l.publisher, l.cst FROM movcli m "
                        "LEFT JOIN livros l ON l.nbook = m.nbook WHERE m.nped = 60 ORDER BY m.nreg");
    q.exec();
    int lines = 0;
    while (q.next()) {
        ++lines;
        CommissionLine l;
        l.nbook = q.str("nbook");
        l.publisher = q.str("publisher");
        l.secao = q.str("cst");
        l.customer = "000100";
        l.discount = LineDiscountPercent(q.toDouble("prlista"), q.toDouble("prunit"));
        SCOPED_TRACE((l.nbook + " " + QString::number(l.discount)).toStdString());
        EXPECT_DOUBLE_EQ(q.toDouble("comissaovd"), SellerCommissionRate(*ctx, "V1", 2, l));
    }
    EXPECT_EQ(lines, 24);
}

ZC_DB_TEST_SUITE(SellerCommissionTest);
