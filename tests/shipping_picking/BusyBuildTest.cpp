// Two workstations building the same branch's work table: the second is told another user is at it,
// and the rows of the first stay as they were.
#include "PickingFixture.h"

#include "platform/db/Transaction.h"
#include "shipping/picking/OrderService.h"
#include "shipping/picking/PickingLists.h"
#include "shipping/picking/PickingQueue.h"

#include <functional>

using namespace zc;
using namespace zc::shipping;

class BusyBuildTest : public test::PickingTest {};

TEST_P(BusyBuildTest, SecondWorkstationIsToldAndNothingChanges) {
    setStock("000001", 5);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    const QDate today = QDate::currentDate();
    struct Case {
        const char* table;
        std::function<BuildResult(core::AppContext&)> build;
    };
    // Each case pairs a builder with the table it writes, and both PickingLists builds write
    // axitsep.
    const Case cases[] = {
        {"axitsep", [](core::AppContext& c) { return PickingLists(c).BuildCustomerList(true); }},
        {"axitsep", [](core::AppContext& c) { return PickingLists(c).BuildNumberedList(true); }},
        {"axatped", [](core::AppContext& c) { return OrderService(c).BuildQueue(); }},
        {"axfilaped", [today](core::AppContext& c) { return PickingQueue(c).Build(today.addDays(-1), today, {}); }},
    };
    // A second workstation shares the session but has its own connection. Its 300 ms lock timeout
    // makes a builder that meets held rows give up quickly.
    db::ConnectionParams p = params();
    p.lockTimeoutMs = 300;
    core::AppContext other(std::make_unique<db::Connection>(p), ctx().session());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The first build fills the table, so there are rows for the busy transaction to hold.
        ASSERT_EQ(c.build(ctx()).outcome, BuildOutcome::Built);
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table)));
        ASSERT_GT(before, 0);
        {
            // The first workstation is still writing the branch's rows.
            db::Transaction busy(ctx().db());
            // This update changes nothing but takes the write locks on the branch's rows until the
            // transaction's block ends.
            ctx().db().execute(QStringLiteral("UPDATE %1 SET filial = filial WHERE filial = '01'").arg(QLatin1String(c.table)));
            const BuildResult r = c.build(other);
            EXPECT_EQ(r.outcome, BuildOutcome::Busy);
            EXPECT_EQ(r.message, kMsgOutroUsuario);
        }
        // The failed build on the other connection left the row count as it was.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))), before);
    }
}

ZC_DB_TEST_SUITE(BusyBuildTest);
