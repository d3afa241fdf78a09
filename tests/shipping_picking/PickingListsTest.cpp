// The picking work table: the list by customer and the numbered lists, built from the authorised
// orders and the branch's stock.
#include "PickingFixture.h"

#include "platform/db/Query.h"
#include "shipping/picking/PickingLists.h"

using namespace zc;
using namespace zc::shipping;

class PickingListsTest : public test::PickingTest {
protected:
    // Quantity written for one order and product ("-" when the order got no row).
    QString qty(int nped, const QString& nbook = QStringLiteral("000001")) {
        // The value of qtde, taken as a single scalar for the order and product.
        const QVariant v = value("SELECT qtde FROM axitsep WHERE nped = :n AND nbook = :b", {{":n", nped}, {":b", nbook}});
        return v.isNull() ? QStringLiteral("-") : v.toString();
    }
};

TEST_P(PickingListsTest, StockGoesToTheEarlierAuthorisedOrdersFirst) {
    // Five units shared by three orders in authorisation order: 3 go to order 11, the remaining 2
    // go to order 12 (out of 4), and order 13 gets nothing.
    setStock("000001", 5);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    addQuote(12, "000200", minutesAgo(20), {{"000001", 4}});
    addQuote(13, "000100", minutesAgo(10), {{"000001", 2}});
    const BuildResult r = PickingLists(ctx()).BuildCustomerList(false);
    ASSERT_EQ(r.outcome, BuildOutcome::Built);
    EXPECT_EQ(qty(11), "3");
    EXPECT_EQ(qty(12), "2");
    EXPECT_EQ(qty(13), "-");
    // The title carries the edition; the party its name.
    EXPECT_EQ(value("SELECT title FROM axitsep WHERE nped = 11").toString(), "DOM CASMURRO - 2 ed");
    EXPECT_EQ(value("SELECT nomecli FROM axitsep WHERE nped = 12").toString(), "Livraria Beta");
}

TEST_P(PickingListsTest, StockHeldByOlderOrdersIsNotOffered) {
    setStock("000001", 4);
    // Authorised three days ago and still open: it holds the whole stock ahead of today's order.
    addQuote(10, "000200", minutesAgo(3 * 24 * 60), {{"000001", 4}});
    addQuote(11, "000100", minutesAgo(10), {{"000001", 2}});
    EXPECT_EQ(PickingLists(ctx()).BuildCustomerList(false).outcome, BuildOutcome::Built);
    EXPECT_EQ(qty(11), "-");
    EXPECT_EQ(qty(10), "-");   // before the threshold (yesterday) without "Repescagem"
}

TEST_P(PickingListsTest, BranchOrderRowNamesTheOrderingBranchUnderTheServingCode) {
    setStock("000002", 6);
    addBranchOrder(20, minutesAgo(5), {{"000002", 2}});
    ASSERT_EQ(PickingLists(ctx()).BuildCustomerList(false).outcome, BuildOutcome::Built);
    // The row's cliforn is the serving branch's code, while nomecli is the ordering branch's name.
    EXPECT_EQ(value("SELECT cliforn FROM axitsep WHERE nped = 20").toString(), "01");
    EXPECT_EQ(value("SELECT nomecli FROM axitsep WHERE nped = 20").toString(), "Filial Sul");
    EXPECT_EQ(qty(20, "000002"), "2");
}

TEST_P(PickingListsTest, NothingToPickLeavesTheOldListAlone) {
    setStock("000001", 5);
    addQuote(11, "000100", minutesAgo(10), {{"000001", 3}});
    PickingLists lists(ctx());
    // The first build writes a single row.
    ASSERT_EQ(lists.BuildCustomerList(false).rows, 1);
    // Nothing authorised after the list: the rebuild finds nothing and keeps it.
    const BuildResult r = lists.BuildCustomerList(false);
    EXPECT_EQ(r.outcome, BuildOutcome::NoCandidates);
    EXPECT_EQ(r.message, "Não existem itens a separar");
    EXPECT_EQ(count("SELECT COUNT(*) FROM axitsep"), 1);
}

TEST_P(PickingListsTest, NumberedListsTakeTheNextNumberAndPurgeClosedOnes) {
    setStock("000001", 50);
    PickingLists lists(ctx());
    int nped = 100;
    for (int n = 1; n <= 7; ++n) {
        // Each round authorises one order a second later, builds list n and closes it.
        addQuote(++nped, "000100", QDateTime::currentDateTime().addSecs(n), {{"000001", 1}});
        const BuildResult r = lists.BuildNumberedList(false);
        ASSERT_EQ(r.number, n);
        lists.CloseList(n);
    }
    addQuote(++nped, "000100", QDateTime::currentDateTime().addSecs(60), {{"000001", 1}});
    const BuildResult r = lists.BuildNumberedList(false);
    EXPECT_EQ(r.number, 8);
    // No list was open: lists 1 to 6 go, the newest closed one stays.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT napanha) FROM axitsep"), 2);
    EXPECT_EQ(count("SELECT MIN(napanha) FROM axitsep"), 7);
    // Lists 1 to 7 are closed, so list 8 is the oldest one open.
    EXPECT_EQ(lists.OldestOpenList(), 8);
}

TEST_P(PickingListsTest, TwentyOpenListsRefuseTheNextUntilTheOldestCloses) {
    setStock("000001", 50);
    PickingLists lists(ctx());
    for (int n = 1; n <= 20; ++n) {
        // Twenty lists are built and none is closed.
        addQuote(200 + n, "000100", QDateTime::currentDateTime().addSecs(n), {{"000001", 1}});
        ASSERT_EQ(lists.BuildNumberedList(false).number, n);
    }
    addQuote(300, "000200", QDateTime::currentDateTime().addSecs(100), {{"000001", 1}});
    const BuildResult refused = lists.BuildNumberedList(false);
    EXPECT_EQ(refused.outcome, BuildOutcome::Refused);
    EXPECT_EQ(refused.message, "Existem atualmente 20 apanhas em aberto.\rTermine a Apanha 1 para criar uma nova");
    // The refused build wrote nothing for order 300.
    EXPECT_EQ(count("SELECT COUNT(*) FROM axitsep WHERE nped = 300"), 0);
    lists.CloseList(1);
    // The number keeps rising to 21 rather than reusing 1, and closing list 1 removed its rows.
    EXPECT_EQ(lists.BuildNumberedList(false).number, 21);
    EXPECT_EQ(count("SELECT COUNT(*) FROM axitsep WHERE napanha = 1"), 0);
}

TEST_P(PickingListsTest, AuditListsSeparatedLinesWithPriceInLocalCurrency) {
    addQuote(11, "000100", minutesAgo(10), {{"000001", 3, 0, 2}, {"000002", 1}});
    conn().execute("UPDATE orc SET prunit = 12.5 WHERE nped = 11");
    const report::RowSet rows = PickingLists(ctx()).AuditRows({});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "nbook").toString(), "000001");
    EXPECT_DOUBLE_EQ(rows.value(0, "valor").toDouble(), 12.5);
    // Asking for product 000002, which has nothing separated, returns no rows.
    EXPECT_TRUE(PickingLists(ctx()).AuditRows({QStringLiteral("000002"), {}}).isEmpty());
}

ZC_DB_TEST_SUITE(PickingListsTest);
