// Saves in other processes: one killed while its transaction is open, and two saving at once.
#include "SaveFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDriver>
#include <QThread>
#include <functional>
#include <sqlite3.h>

using namespace zc;
using namespace zc::orders;

namespace {

// Connection parameters travel to the child through the environment.
QProcessEnvironment childEnv(const db::ConnectionParams& p, const QString& mode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // ZC_SAVE_CHILD selects the child's mode. When it is unset, SaveChild.Run skips.
    env.insert(QStringLiteral("ZC_SAVE_CHILD"), mode);
    env.insert(QStringLiteral("ZC_CHILD_DIALECT"), db::dialectName(p.dialect));
    env.insert(QStringLiteral("ZC_CHILD_SQLITE"), p.sqlitePath);
    env.insert(QStringLiteral("ZC_CHILD_SCHEMA"), p.schema);
    return env;
}

// Relaunches this same test binary, filtered down to SaveChild.Run. Its stderr is forwarded, so
// child failures appear in the parent's output. The call returns without waiting; callers wait on
// the process.
std::unique_ptr<QProcess> startChild(const QProcessEnvironment& env) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SaveChild.Run")});
    return p;
}

// The child side: saves orders through its own context.
void runChild(const QString& mode) {
    db::ConnectionParams p;
    if (qEnvironmentVariable("ZC_CHILD_DIALECT") == QLatin1String("postgres")) {
        // Under PostgreSQL, the child takes its credentials from the same configuration as the
        // parent and only the schema from the environment. A failed assertion returns from
        // runChild.
        ASSERT_TRUE(zc::test::postgresConfigured(&p));
        p.schema = qEnvironmentVariable("ZC_CHILD_SCHEMA");
    } else {
        p.sqlitePath = qEnvironmentVariable("ZC_CHILD_SQLITE");
    }
    core::Session s;
    s.vUsuario = QStringLiteral("CHILD");
    s.vFilial = QStringLiteral("001");
    // Till 02 differs from the parent's till 01.
    s.vNCaixa = QStringLiteral("02");
    zc::test::SetSession(s, QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    core::AppContext ctx(std::make_unique<db::Connection>(p), s);
    core::ScriptedInteraction ui;
    OrderSaver saver(ctx, ui);
    const QStringList products = {"000011", "000012", "000013", "000014", "000015"};
    // hang and commit save one order each. bulk reads its count from ZC_CHILD_COUNT, which gives
    // 0, and so no orders, when the variable is unset.
    const bool single = mode == QLatin1String("hang") || mode == QLatin1String("commit");
    const int orders = single ? 1 : qEnvironmentVariableIntValue("ZC_CHILD_COUNT");
    if (mode == QLatin1String("commit")) {
        if (ctx.db().isSQLite()) {
            // SQLite calls this as the COMMIT starts, before anything of it is durable.
            const QVariant h = ctx.db().qdb().driver()->handle();
            // The driver handle holds the raw sqlite3 pointer, and the commit hook is installed on
            // it.
            sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
            // Returning 0 would let the COMMIT go on. Before that, the hook leaves the marker and
            // sleeps, so the parent kills the process inside the commit.
            sqlite3_commit_hook(
                handle,
                [](void*) -> int {
                    QFile marker(qEnvironmentVariable("ZC_CHILD_MARKER"));
                    marker.open(QIODevice::WriteOnly);
                    marker.close();
                    QThread::sleep(120);  // killed here, inside COMMIT
                    return 0;
                },
                nullptr);
        } else {
            // The server notices the dead client while the COMMIT's deferred trigger sleeps.
            ctx.db().execute(QStringLiteral("SET client_connection_check_interval = 100"));
        }
    }
    if (mode == QLatin1String("hang")) {
        saver.afterStep = [](const QString& step) {
            // Every step other than SaveStep::Previous passes through without stopping.
            if (step != SaveStep::Previous) return;
            QFile marker(qEnvironmentVariable("ZC_CHILD_MARKER"));
            marker.open(QIODevice::WriteOnly);
            marker.close();
            QThread::sleep(120);   // killed here, with the transaction open
        };
    }
    // Order i takes products (i+k)%5 for k = 0..2, with quantity 1+(i+k)%3 at 10 each. For i = 4
    // that is 000015 x2, 000011 x3 and 000012 x1, a total of 60. The three products of one order
    // are always distinct.
    for (int i = 0; i < orders; ++i) {
        OrderEngine e(ctx);
        e.header().CLIFORN = QStringLiteral("000100");
        e.header().FPG = QStringLiteral("R$");
        Money total;
        for (int k = 0; k < 3; ++k) {
            AuxPed l = zc::test::SaveLine(products[(i + k) % products.size()], 1 + (i + k) % 3, 10, 10);
            total += l.VALOR;
            e.AddItem(l);
        }
        e.header().TOTALNF = total;
        core::AxPgtoRow pay;
        pay.TIPO = QStringLiteral("R$");
        pay.VALOR = total;
        pay.DATA = QDate(2030, 1, 1);
        // A failed save stops the loop. The process then exits with a nonzero code, which
        // TwoProcessesSavingAtOnceLoseNothing checks.
        ASSERT_TRUE(saver.SaveOrder(e, {pay}, {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")})) << saver.lastMessage;
    }
}

// Skipped in ordinary runs. It does work only when startChild launches it.
TEST(SaveChild, Run) {
    const QString mode = qEnvironmentVariable("ZC_SAVE_CHILD");
    if (mode.isEmpty()) GTEST_SKIP() << "runs only as the child of a save process test";
    runChild(mode);
}

class SaveProcessTest : public zc::test::SaveTest {
protected:
    // Runs a child in the mode and kills it once `reached` holds (the child may leave the marker file).
    void killChildWhen(const QString& mode, const QString& marker, const std::function<bool()>& reached) {
        QProcessEnvironment env = childEnv(params(), mode);
        env.insert(QStringLiteral("ZC_CHILD_MARKER"), marker);
        auto child = startChild(env);
        ASSERT_TRUE(child->waitForStarted(10000));
        // Polls every 50 ms, up to 600 times (about 30 s), before giving up.
        for (int i = 0; i < 600 && !reached(); ++i) QThread::msleep(50);
        ASSERT_TRUE(reached()) << "the child did not reach the point where it is killed";
        // QProcess::kill ends the child without giving it a chance to clean up or roll back.
        child->kill();
        ASSERT_TRUE(child->waitForFinished(10000));
    }
};

TEST_P(SaveProcessTest, ProcessKilledDuringSaveLeavesNoPartOfTheOrder) {
    // The snapshot is taken on the fixture's own connection before the child starts.
    const QString before = zc::test::SnapshotSaveTables(conn());
    const QString marker = tempPath() + QStringLiteral("/in-save");
    ASSERT_NO_FATAL_FAILURE(killChildWhen(QStringLiteral("hang"), marker, [&] { return QFile::exists(marker); }));
    // A new connection after the crash (SQLite recovers the log on open; PostgreSQL ends the session).
    auto after = openAnother();
    EXPECT_EQ(zc::test::SnapshotSaveTables(*after), before);
    // The database takes new orders at once: no lock is left behind.
    core::AppContext& c = ctx();
    zc::test::SetSession(c.session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    auto e = order(QStringLiteral("000100"), {zc::test::SaveLine(QStringLiteral("000011"), 1, 10, 10)});
    OrderSaver saver(c, ui);
    EXPECT_TRUE(saver.SaveOrder(*e, {{QStringLiteral("R$"), {}, {}, QDate(2030, 1, 1), Money::fromUnits(10)}},
                                {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}));
    // Number 1 means the killed child's order did not use up an order number.
    EXPECT_EQ(saver.vNPED, 1);
}

// Killed while the database is committing: the order is there whole or not at all, the file passes
// SQLite's full integrity check, and counters still equal their movements.
TEST_P(SaveProcessTest, ProcessKilledDuringCommitLeavesAWholeDatabase) {
    // On PostgreSQL, a deferred constraint trigger on ctr sleeps inside COMMIT. This makes the
    // commit slow enough to kill.
    if (dialect() == db::Dialect::Postgres) {
        conn().execute(QStringLiteral("CREATE FUNCTION t_dorme() RETURNS trigger LANGUAGE plpgsql AS "
                                      "'BEGIN PERFORM pg_sleep(120); RETURN NULL; END'"));
        conn().execute(QStringLiteral("CREATE CONSTRAINT TRIGGER t_dorme AFTER INSERT ON ctr DEFERRABLE INITIALLY DEFERRED "
                                      "FOR EACH ROW EXECUTE FUNCTION t_dorme()"));
    }
    const QString before = zc::test::SnapshotSaveTables(conn());
    const QString marker = tempPath() + QStringLiteral("/in-commit");
    // Counts server sessions sitting in a COMMIT that is waiting on pg_sleep, which is the trigger
    // above.
    const QString committing = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE query = 'COMMIT' AND wait_event = 'PgSleep'");
    ASSERT_NO_FATAL_FAILURE(killChildWhen(QStringLiteral("commit"), marker, [&] {
        // SQLite signals through the marker the hook writes. PostgreSQL is watched from the server
        // side, because the trigger runs there.
        return dialect() == db::Dialect::SQLite ? QFile::exists(marker) : count(committing) > 0;
    }));
    // Waits up to 10 s for the server to drop the dead session, then drops the trigger so later
    // inserts into ctr do not sleep.
    if (dialect() == db::Dialect::Postgres) {
        QElapsedTimer t;
        t.start();
        while (count(committing) > 0 && t.elapsed() < 10000) QThread::msleep(50);
        conn().execute(QStringLiteral("DROP TRIGGER t_dorme ON ctr"));
    }
    auto after = openAnother();
    const QString now = zc::test::SnapshotSaveTables(*after);
    const int orders = after->scalar(QStringLiteral("SELECT COUNT(*) FROM ctr")).toInt();
    // The commit is all or nothing: either no order and an unchanged snapshot, or exactly one
    // order.
    EXPECT_TRUE(orders == 0 ? now == before : orders == 1);
    if (dialect() == db::Dialect::SQLite)
        EXPECT_EQ(after->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Stock counter check: for each product and branch, disp must equal minus the sum of the
    // quantities in movcli.
    EXPECT_EQ(after->scalar(QStringLiteral("SELECT COUNT(*) FROM estoque e WHERE e.disp <> -(SELECT COALESCE(SUM(m.qtde), 0) "
                                           "FROM movcli m WHERE m.nbook = e.nbook AND m.filial = e.filial)")).toInt(),
              0);
    // Each order writes three movcli rows, one per line.
    EXPECT_EQ(after->scalar(QStringLiteral("SELECT COUNT(*) FROM movcli")).toInt(), 3 * orders);
}

TEST_P(SaveProcessTest, TwoProcessesSavingAtOnceLoseNothing) {
    const int perProcess = 500;
    QProcessEnvironment env = childEnv(params(), QStringLiteral("bulk"));
    env.insert(QStringLiteral("ZC_CHILD_COUNT"), QString::number(perProcess));
    // Both children start before either is waited on, so their saves overlap.
    auto a = startChild(env);
    auto b = startChild(env);
    ASSERT_TRUE(a->waitForFinished(240000));
    ASSERT_TRUE(b->waitForFinished(240000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    // 1000 rows with 1000 distinct numbers and a maximum of 1000 leave no gaps and no duplicates,
    // given numbering from 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ctr")), 2 * perProcess);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT nped) FROM ctr")), 2 * perProcess);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(nped) FROM ctr")), 2 * perProcess);
    // Every counter equals what its movements add up to (sales only: disp = -sum of quantities).
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM estoque e WHERE e.disp <> -(SELECT COALESCE(SUM(m.qtde), 0) "
                                   "FROM movcli m WHERE m.nbook = e.nbook AND m.filial = e.filial)")),
              0);
    // Across all orders the products cycle through all five, so each product has one stock row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM estoque")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movcli")), 3 * 2 * perProcess);
}

ZC_DB_TEST_SUITE(SaveProcessTest);

}  // namespace
