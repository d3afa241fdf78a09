// Saves in other processes: one killed while its transaction is open, and two saving at once.
#include "SaveFixture.h"
#include "common/ChildProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>

using namespace zc;
using namespace zc::orders;

namespace {

// Connection parameters travel to the child through the environment.
QProcessEnvironment childEnv(const db::ConnectionParams& p, const QString& mode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZC_SAVE_CHILD"), mode);
    env.insert(QStringLiteral("ZC_CHILD_DIALECT"), db::dialectName(p.dialect));
    env.insert(QStringLiteral("ZC_CHILD_SQLITE"), p.sqlitePath);
    env.insert(QStringLiteral("ZC_CHILD_DATABASE"), p.database);
    env.insert(QStringLiteral("ZC_CHILD_SCHEMA"), p.schema);
    return env;
}

std::unique_ptr<QProcess> startChild(const QProcessEnvironment& env) { return zc::test::startChild(QStringLiteral("save"), env); }

// The child side: saves orders through its own context; exits 0 when every save went through.
int saveChild() {
    const QString mode = qEnvironmentVariable("ZC_SAVE_CHILD");
    db::ConnectionParams p;
    if (qEnvironmentVariable("ZC_CHILD_DIALECT") == QLatin1String("postgres")) {
        if (!zc::test::postgresConfigured(&p)) return 3;
        p.database = qEnvironmentVariable("ZC_CHILD_DATABASE");
        p.schema = qEnvironmentVariable("ZC_CHILD_SCHEMA");
    } else {
        p.sqlitePath = qEnvironmentVariable("ZC_CHILD_SQLITE");
    }
    core::Session s;
    s.vUsuario = QStringLiteral("CHILD");
    s.vFilial = QStringLiteral("001");
    s.vNCaixa = QStringLiteral("02");
    zc::test::SetSession(s, QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    core::AppContext ctx(std::make_unique<db::Connection>(p), s);
    core::ScriptedInteraction ui;
    OrderSaver saver(ctx, ui);
    const QStringList products = {"000011", "000012", "000013", "000014", "000015"};
    const int orders = mode == QLatin1String("hang") ? 1 : qEnvironmentVariableIntValue("ZC_CHILD_COUNT");
    if (mode == QLatin1String("hang")) {
        saver.afterStep = [](const QString& step) {
            if (step != SaveStep::Previous) return;
            QFile marker(qEnvironmentVariable("ZC_CHILD_MARKER"));
            marker.open(QIODevice::WriteOnly);
            marker.close();
            QThread::sleep(120);   // killed here, with the transaction open
        };
    }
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
        if (!saver.SaveOrder(e, {pay}, {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")})) {
            std::fprintf(stderr, "save %d failed: %s\n", i, qPrintable(saver.lastMessage));
            return 1;
        }
    }
    return 0;
}
ZC_TEST_CHILD("save", saveChild);

class SaveProcessTest : public zc::test::SaveTest {};

TEST_P(SaveProcessTest, ProcessKilledDuringSaveLeavesNoPartOfTheOrder) {
    const QString before = zc::test::SnapshotSaveTables(conn());
    const QString marker = tempPath() + QStringLiteral("/in-save");
    QProcessEnvironment env = childEnv(params(), QStringLiteral("hang"));
    env.insert(QStringLiteral("ZC_CHILD_MARKER"), marker);
    auto child = startChild(env);
    ASSERT_TRUE(child->waitForStarted(10000));
    for (int i = 0; i < 600 && !QFile::exists(marker); ++i) QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(marker)) << "the child did not reach the save";
    child->kill();
    ASSERT_TRUE(child->waitForFinished(10000));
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
    EXPECT_EQ(saver.vNPED, 1);
}

TEST_P(SaveProcessTest, TwoProcessesSavingAtOnceLoseNothing) {
    const int perProcess = 500;
    QProcessEnvironment env = childEnv(params(), QStringLiteral("bulk"));
    env.insert(QStringLiteral("ZC_CHILD_COUNT"), QString::number(perProcess));
    auto a = startChild(env);
    auto b = startChild(env);
    ASSERT_TRUE(a->waitForFinished(240000));
    ASSERT_TRUE(b->waitForFinished(240000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ctr")), 2 * perProcess);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT nped) FROM ctr")), 2 * perProcess);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(nped) FROM ctr")), 2 * perProcess);
    // Every counter equals what its movements add up to (sales only: disp = -sum of quantities).
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM estoque e WHERE e.disp <> -(SELECT COALESCE(SUM(m.qtde), 0) "
                                   "FROM movcli m WHERE m.nbook = e.nbook AND m.filial = e.filial)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM estoque")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movcli")), 3 * 2 * perProcess);
}

ZC_DB_TEST_SUITE(SaveProcessTest);

}  // namespace
