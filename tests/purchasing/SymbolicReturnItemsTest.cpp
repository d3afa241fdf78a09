// Prices of the symbolic-return lines taken from the consignment lines they return: as consigned, or
// rescaled to the product's current list price when the company changes return prices; a zero list
// price gives no discount instead of a division by zero.
#include "ConsignmentFixture.h"

#include "purchasing/ConsignmentSettlement.h"

#include <cmath>

using namespace zc;
using namespace zc::purchasing;

namespace {

class SymbolicReturnItemsTest : public zc::test::ConsignmentTest {};

TEST_P(SymbolicReturnItemsTest, PricesFollowTheCompanySettingAndSurviveZeroListPrices) {
    const QDate d = QDate::currentDate().addDays(-3);
    conn().execute("UPDATE livros SET list = 30 WHERE nbook = '000010'");
    conn().execute("UPDATE livros SET list = 0 WHERE nbook = '000020'");
    doc(100, "5", "ED0001", d, "000010", 2, 0, 12, 20);
    doc(100, "5", "ED0001", d, "000010", 3, 3, 12, 20);     // settled in full, mark not set: nothing to return
    doc(100, "5", "ED0001", d, "000020", 1, 0, 5, 0);       // consigned without list price
    logIn(QStringLiteral("Tamblor"));
    core::AppContext& ctx = main->context();
    SettlementFilter f;
    f.supplier = QStringLiteral("ED0001");

    struct Case {
        bool altprdevff;
        const char* nbook;
        int qt;
        int lines;
        double prlista, prunit, desconto;
    };
    const Case cases[] = {
        {false, "000010", 5, 1, 20, 12, 40},   // as consigned; the settled line gives nothing
        {true, "000010", 1, 1, 30, 18, 40},    // 12 / 20 x 30
        {false, "000020", 1, 1, 0, 5, 0},
        {true, "000020", 1, 1, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nbook) + (c.altprdevff ? " rescaled" : " as consigned"));
        conn().execute("UPDATE empresa SET altprdevff = :a", {{":a", c.altprdevff ? 1 : 0}});
        const auto items = IncluiItDevSimb(ctx, f, c.qt, QString::fromLatin1(c.nbook));
        ASSERT_EQ(int(items.size()), c.lines);
        EXPECT_DOUBLE_EQ(items[0].PRLISTA.toDouble(), c.prlista);
        EXPECT_DOUBLE_EQ(items[0].PRUNIT.toDouble(), c.prunit);
        EXPECT_TRUE(std::isfinite(items[0].DESCONTO));
        EXPECT_NEAR(items[0].DESCONTO, c.desconto, 1e-9);
        EXPECT_EQ(items[0].QTDE, std::min(c.qt, 2));
        EXPECT_EQ(items[0].VALOR, items[0].PRUNIT * int64_t(items[0].QTDE));
    }
}

ZC_DB_TEST_SUITE(SymbolicReturnItemsTest);

}  // namespace
