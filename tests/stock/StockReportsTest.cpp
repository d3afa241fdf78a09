// Rows of the stock position, negative stock and adjustments reports.
#include "SaveFixture.h"

#include "stock/StockAdjustment.h"
#include "stock/StockReports.h"

using namespace zc;
using namespace zc::stock;

namespace {

// Reads the stock reports from four rows: three in branch 001 and 000014 only in branch 002.
class StockReportsTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // Seeding is skipped when the base fixture skipped the test or already failed.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE livros SET subj2 = 'HIS' WHERE nbook = '000013'");
        // Product 000013 is the only one with a negative counter, and only consig is negative;
        // product 000012 has its stock only in dp.
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, exame, consig) VALUES ('000011', '001', 3, 0, 0, 0), "
                       "('000012', '001', 0, 4, 0, 0), ('000013', '001', 2, 0, 0, -1), ('000014', '002', 9, 0, 0, 0)");
    }
    // Product codes in the report's row order.
    static QStringList codes(const report::RowSet& rows) {
        QStringList out;
        for (int i = 0; i < rows.rowCount(); ++i) out << rows.value(i, "nbook").toString();
        return out;
    }
};

TEST_P(StockReportsTest, PositionByCriteria) {
    StockPositionFilter f;
    f.filial = "001";
    report::RowSet all = StockPosition(ctx(), f);
    // Branch 001 lists its three rows; 000014 exists only in branch 002.
    EXPECT_EQ(codes(all), (QStringList{"000011", "000012", "000013"}));
    EXPECT_EQ(Money::fromVariant(all.value(0, "total")), Money::fromUnits(150));
    f.filial = "DP";
    report::RowSet dep = StockPosition(ctx(), f);
    EXPECT_EQ(codes(dep), QStringList{"000012"});
    EXPECT_EQ(dep.value(0, "qtd").toInt(), 4);   // the deposit in the available column
    f.filial = "001";
    f.espec = "HIS";   // the second subject matches
    EXPECT_EQ(codes(StockPosition(ctx(), f)), QStringList{"000013"});
    f.espec.clear();
    f.publisher = "ED0001";
    f.showZero = true;
    EXPECT_EQ(StockPosition(ctx(), f).rowCount(), 5);   // also products without a row in the branch
    f.atCost = true;
    f.showZero = false;
    EXPECT_EQ(Money::fromVariant(StockPosition(ctx(), f).value(0, "valor")), Money::fromUnits(20));
}

TEST_P(StockReportsTest, NegativeListAndAdjustmentsOfThePeriod) {
    EXPECT_EQ(codes(NegativeStock(ctx())), QStringList{"000013"});   // only consig is negative
    StockAdjustment adj(ctx());
    // One adjustment adds 4 to 000011 and another takes 1 from 000012; the reasons are written in
    // lower case.
    adj.AjustaEstoque("000011", true, 4, "achado");
    adj.AjustaEstoque("000012", false, 1, "avaria");
    conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000015', '001', -2)");
    adj.ZeroNegativeStock();   // "B" documents are not adjustments
    const QDate today = ctx().clock().pegaData();
    const report::RowSet rows = AdjustmentsMade(ctx(), today, today);
    // Only the two AjustaEstoque calls count, which means the zeroing of 000015 does not appear.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, "entradas").toInt(), 4);
    EXPECT_EQ(rows.value(1, "saidas").toInt(), 1);
    // The reason is stored upper-cased.
    EXPECT_EQ(rows.value(1, "obs").toString(), "AVARIA");
    // A period after today contains no adjustment.
    EXPECT_TRUE(AdjustmentsMade(ctx(), today.addDays(1), today.addDays(2)).isEmpty());
}

ZC_DB_TEST_SUITE(StockReportsTest);

}  // namespace
