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

// The whole-order lookup the save uses: the publisher and section of each product read with the bands.
TEST_P(SellerCommissionTest, OrderLookupGivesEachLineItsRuleRate) {
    std::vector<CommissionLine> lines(2);
    lines[0].nbook = "000011";
    lines[0].discount = LineDiscountPercent(100, 88);  // 12 %: product band 6
    lines[1].nbook = "000012";
    lines[1].discount = LineDiscountPercent(100, 60);  // 40 %: section 20 has none: customer 9
    const std::vector<double> rates = SellerCommissionRates(*ctx, "V1", 2, "000100", lines);
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_DOUBLE_EQ(rates[0], 6);
    EXPECT_DOUBLE_EQ(rates[1], 9);
    EXPECT_EQ(lines[0].publisher, QString("ED0001"));
}

// An order whose lines share products, publisher and section (every band met by several lines, at
// every edge, and more products than one statement takes) gives each line what the lookup of that one
// line gives.
TEST_P(SellerCommissionTest, EveryLineOfALargeOrderGetsItsOwnLookup) {
    const double units[] = {30, 28.8, 28.5, 27, 26.4, 25.5, 25.47, 21, 18, 12, 30, 27};
    std::vector<CommissionLine> lines;
    for (double pu : units)
        for (const char* nbook : {"000011", "000012"}) {
            CommissionLine l;
            l.nbook = QString::fromLatin1(nbook);
            l.discount = LineDiscountPercent(30, pu);
            lines.push_back(l);
        }
    // Products without a register row of their own, past the 16 keys of one statement.
    for (int i = 0; i < 20; ++i) {
        CommissionLine l;
        l.nbook = QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0'));
        l.discount = 3;
        lines.push_back(l);
    }
    const std::vector<double> rates = SellerCommissionRates(*ctx, "V1", 2, "000100", lines);
    ASSERT_EQ(rates.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE((lines[i].nbook + " " + QString::number(lines[i].discount)).toStdString());
        EXPECT_DOUBLE_EQ(rates[i], SellerCommissionRate(*ctx, "V1", 2, lines[i]));
    }
}

ZC_DB_TEST_SUITE(SellerCommissionTest);
