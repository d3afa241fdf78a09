#include "common/FakeHttpServer.h"
#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/ServerClock.h"
#include "platform/db/Transaction.h"
#include "common/DbFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zc;
using test::FakeHttpServer;

namespace {
std::unique_ptr<core::AppContext> memoryContext() {
    db::ConnectionParams p;
    p.sqlitePath = QStringLiteral(":memory:");
    return std::make_unique<core::AppContext>(std::make_unique<db::Connection>(p));
}
}  // namespace

TEST(DataModuleRest, RetryRulesPerVerb) {
    auto ctx = memoryContext();
    core::TDM dm(*ctx);
    struct Case { const char* what; std::vector<int> statuses; bool ok; size_t tries; };
    const Case cases[] = {
        {"get succeeds on the third try", {500, 500, 200}, true, 3},
        {"get gives up after five", {201}, false, 5},
        {"post takes 404 as success", {500, 404}, true, 2},
        {"post gives up after six", {500}, false, 6},
        {"delete takes 201 as success", {201}, true, 1},
        {"delete gives up after three", {500}, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto srv = FakeHttpServer::sequence(c.statuses);
        const QString what = QString::fromUtf8(c.what);
        bool ok = false;
        if (what.startsWith("get")) ok = dm.Get(srv.url("/x"));
        else if (what.startsWith("post")) ok = dm.Post("Post", srv.url("/x"), "{\"a\":1}");
        else ok = dm.Delete(srv.url("/x"));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(srv.requests().size(), c.tries);
    }
}

TEST(DataModuleRest, PostSendsPutAndBodyAndSurvivesTransportErrors) {
    auto ctx = memoryContext();
    core::TDM dm(*ctx);
    {
        auto srv = FakeHttpServer::sequence({200});
        EXPECT_TRUE(dm.Post("Put", srv.url("/p"), "{\"q\":2}"));
        const auto reqs = srv.requests();
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0].method, "PUT");
        EXPECT_EQ(reqs[0].body, "{\"q\":2}");
        EXPECT_EQ(reqs[0].header("Content-Type"), "application/json");
    }
    // Nothing listens on port 1: Post swallows the failures, Get lets the first one through.
    EXPECT_FALSE(dm.Post("Post", "http://127.0.0.1:1/x", "{}"));
    EXPECT_THROW(dm.Get("http://127.0.0.1:1/x"), net::NetError);
    EXPECT_THROW(dm.Delete("http://127.0.0.1:1/x"), net::NetError);
}

TEST(DataModule, SetUpChecksWithoutTheirTables) {
    auto ctx = memoryContext();
    core::TDM dm(*ctx);
    EXPECT_FALSE(dm.ChecaSincRawe());
    EXPECT_FALSE(dm.ChecaTessaru());
    ctx->db().execute("CREATE TABLE rawe (nbook VARCHAR(6))");
    EXPECT_FALSE(dm.ChecaSincRawe());
    ctx->db().execute("INSERT INTO rawe VALUES ('000001')");
    EXPECT_TRUE(dm.ChecaSincRawe());
    EXPECT_EQ(dm.Portais_Nulo, ",RAWE=null");
    ctx->db().execute("CREATE TABLE tab_mp (cod_mp VARCHAR(10), filial VARCHAR(3), sinc SMALLINT)");
    ctx->db().execute("INSERT INTO tab_mp VALUES ('AMZ', '01', 1), ('MLB', '01', 0), ('SHP', '02', 1)");
    ctx->session().vFilial = "01";
    dm.Portais_Nulo.clear();
    EXPECT_TRUE(dm.ChecaTessaru());
    EXPECT_EQ(dm.Portais_Nulo, ",AMZ=null");
}

TEST(ServerClock, DateIsReReadAcrossMidnightAndFallsBackWhenDown) {
    auto ctx = memoryContext();
    core::ServerClock& clock = ctx->clock();
    // A workstation clock far from the server's, so every answer shows where it came from.
    QDateTime local(QDate(2001, 3, 4), QTime(23, 59, 59));
    clock.setLocalClockForTest([&] { return local; });
    const QDateTime server = clock.pegaDataHora();
    ASSERT_TRUE(server.isValid());
    ASSERT_NE(server.date(), local.date());
    // The server goes away: within the same day the last reading answers, with no round trip.
    ctx->db().qdb().close();
    local = local.addSecs(1);
    EXPECT_EQ(clock.pegaData(), server.date());
    // Two days of workstation time later the cached reading is stale; the new reading fails and the
    // workstation clock answers.
    local = local.addDays(2);
    EXPECT_EQ(clock.pegaData(), local.date());
    EXPECT_EQ(clock.pegaDataHora(), local);
    EXPECT_EQ(clock.pegaHora(), local.time());
}

// A reading sent ahead travels with the statements the caller runs meanwhile: those run, the reading
// agrees with a plain one of the same transaction, and a failure among them is the caller's own.
class ServerClockDbTest : public test::DbTest {};

TEST_P(ServerClockDbTest, ReadingSentAheadTravelsWithTheCallersStatements) {
    core::AppContext ctx(openAnother());
    db::Connection& db = ctx.db();
    db.execute(QStringLiteral("CREATE TABLE t_clock (k INTEGER PRIMARY KEY)"));
    core::ServerClock& clock = ctx.clock();
    {
        db::Transaction tx(db);
        const QDateTime ahead = clock.pegaDataHora([&] { db.execute(QStringLiteral("INSERT INTO t_clock VALUES (1)")); });
        const QDateTime plain = clock.pegaDataHora();
        ASSERT_TRUE(ahead.isValid());
        EXPECT_LE(std::abs(ahead.secsTo(plain)), 1);
        EXPECT_EQ(ahead.time().msec(), 0);
        EXPECT_EQ(clock.pegaData(), plain.date());
        tx.commit();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM t_clock")).toInt(), 1);
    try {
        db::Transaction tx(db);
        clock.pegaDataHora([&] { db.execute(QStringLiteral("INSERT INTO t_clock VALUES (1)")); });
        tx.commit();
        ADD_FAILURE() << "a duplicate key went through";
    } catch (const db::DbError& e) {
        EXPECT_EQ(int(e.kind()), int(db::DbError::Kind::Unique));
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM t_clock")).toInt(), 1);
}

ZC_DB_TEST_SUITE(ServerClockDbTest);
