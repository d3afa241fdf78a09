/*
 * Builds a database shaped like one an older release left behind, then checks what
 * shell::Migrations does to it. OldDatabaseTest::context creates only a handful of bare tables
 * with a few rows, and each test wraps that connection in an AppContext before running Migrations
 * on it. The tests cover four things: the column lists add only what is missing, and a second pass
 * runs nothing; ChecaVersao refuses to migrate until the stored build is recent enough;
 * GravaVersao never lowers the stored version; and versions are compared part by part as numbers.
 */
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "shell/Migrations.h"

#include <gtest/gtest.h>

using namespace zc;

namespace {
// A database as an old version left it: a few tables without the columns added since.
class OldDatabaseTest : public test::DbTest {
protected:
    // The fixture is told not to create its usual schema, so the only tables are the ones
    // context() creates by hand.
    OldDatabaseTest() { m_createSchema = false; }
    // Edition "Zelcora" matches the codigo that VersionGate writes into ctrver, which is the row
    // the version check reads.
    std::unique_ptr<core::AppContext> context() {
        auto c = openAnother();
        c->execute("CREATE TABLE ctrver (codigo VARCHAR(15), versao VARCHAR(10), dtversao DATE, dtatual DATE)");
        c->execute("CREATE TABLE empresa (filial VARCHAR(3))");
        c->execute("CREATE TABLE us (nome VARCHAR(10))");
        c->execute("CREATE TABLE logsite (nsite INTEGER, nped INTEGER, dtstatus DATE)");
        c->execute("CREATE TABLE ctrped (nped INTEGER, usuario VARCHAR(10))");
        c->execute("CREATE TABLE movcli (nreg INTEGER)");
        c->execute("CREATE TABLE movfor (nreg INTEGER)");
        c->execute("CREATE TABLE movfil (nreg INTEGER)");
        c->execute("INSERT INTO empresa VALUES ('01')");
        // Orders 10 and 11 supply the users that the migration copies into logsite.portal.
        c->execute("INSERT INTO ctrped VALUES (10, 'MARIA'), (11, 'JOSE')");
        // The two log dates sit on either side of 1 October 2023, so only nsite 1 should receive a
        // user.
        c->execute("INSERT INTO logsite VALUES (1, 10, '2023-10-05'), (2, 11, '2023-09-30')");
        auto ctx = std::make_unique<core::AppContext>(std::move(c));
        ctx->session().vSfw = "Zelcora";
        return ctx;
    }
};
}  // namespace

TEST_P(OldDatabaseTest, ListsAddWhatIsMissingAndSecondPassRunsNothing) {
    auto ctx = context();
    shell::Migrations m(*ctx);
    m.alteracoesTabEmpresa();
    const QStringList empresa = ctx->db().columnsOf("empresa");
    for (const char* c : {"exped_online", "vlnfe_simplif", "ftp_log", "dir_log", "porta_log"}) EXPECT_TRUE(empresa.contains(c)) << c;
    // The existing '01' row gets 1 in the new column, not NULL.
    EXPECT_EQ(ctx->db().scalar("SELECT vlnfe_simplif FROM empresa").toInt(), 1);
    EXPECT_TRUE(ctx->db().columnsOf("us").contains("impdados"));
    m.alteracoesTabEmpresa();
    // The count is 0 even though the first call ran statements, so statementsRun covers only the
    // latest call.
    EXPECT_EQ(m.statementsRun(), 0);

    m.alteracoesBancoDados();
    EXPECT_TRUE(ctx->db().columnsOf("movfil").contains("qtsep"));
    // The site log of a pending order gets the order's user from 1 October 2023 on.
    EXPECT_EQ(ctx->db().scalar("SELECT portal FROM logsite WHERE nsite = 1").toString(), "MARIA");
    // The order for nsite 2 was logged on 2023-09-30, before the cut-off, so portal stays NULL.
    EXPECT_TRUE(ctx->db().scalar("SELECT portal FROM logsite WHERE nsite = 2").isNull());
    EXPECT_TRUE(ctx->db().tableExists("wa_log"));
    // A width added by the lists is enforced on both databases.
    EXPECT_THROW(ctx->db().execute("UPDATE logsite SET portal = 'ABCDEFGHIJK'"), db::DbError);
}

// The stored build 4.02.15 is one below the required 4.02.16, so the first check fails and reports
// through the message sink instead of altering anything.
TEST_P(OldDatabaseTest, VersionGate) {
    auto ctx = context();
    QStringList messages;
    shell::Migrations m(*ctx);
    m.setMessageSink([&](const QString& caption, const QString& text) { messages << caption + "|" + text; });

    ctx->db().execute("INSERT INTO ctrver (codigo, versao, dtversao) VALUES ('Zelcora', '4.02.15', '2024-01-01')");
    EXPECT_FALSE(m.ChecaVersao());
    // Caption and text reach the sink separately and are joined with "|" by the lambda; the \r is
    // part of the expected text.
    EXPECT_EQ(messages.value(0), QString::fromUtf8("Migração para versão 4.03|É necessário rodar o build 4.02.16\rantes de atualizar para esta versão!"));
    EXPECT_FALSE(ctx->db().columnsOf("movcli").contains("qtsep"));  // untouched

    ctx->db().execute("UPDATE ctrver SET versao = '4.02.16'");
    // Once the required build is stored, ChecaVersao both passes and runs the migrations, which
    // adds qtsep to movcli.
    EXPECT_TRUE(m.ChecaVersao());
    EXPECT_TRUE(ctx->db().columnsOf("movcli").contains("qtsep"));
}

TEST_P(OldDatabaseTest, StampNeverGoesBackwards) {
    auto ctx = context();
    shell::Migrations m(*ctx);
    // Each case has a stored version, its build date, and the version expected after GravaVersao.
    struct Case { const char* stored; const char* storedBuild; const char* expected; };
    const Case cases[] = {
        {"4.03.9", "2025-01-01", "4.03.13"},    // numerically older: stamped (a text compare would refuse)
        {"4.03.20", "2024-01-01", "4.03.20"},   // a newer program ran before: left alone
        {"4.03.13", "2025-01-01", "4.03.13"},   // same version, older build: stamped with this build
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The table is emptied before each case, so there is exactly one row to read back.
        ctx->db().execute("DELETE FROM ctrver");
        ctx->db().execute("INSERT INTO ctrver (codigo, versao, dtversao) VALUES ('Zelcora', :v, :d)",
                          {{":v", c.stored}, {":d", QDate::fromString(c.storedBuild, Qt::ISODate)}});
        // The stamped cases expect "4.03.13", the value of kProgramVersion that GravaVersao
        // writes.
        m.GravaVersao(shell::kProgramVersion);
        EXPECT_EQ(ctx->db().scalar("SELECT versao FROM ctrver").toString(), c.expected);
    }
    // This checks the date written by the last case, which stored the same version, and it must be
    // this program's build date.
    EXPECT_EQ(db::Query::toDate(ctx->db().scalar("SELECT dtversao FROM ctrver")), shell::programBuildDate());
}

TEST(Versions, CompareNumerically) {
    // 9 < 13 when compared as numbers, although "9" > "13" as text.
    EXPECT_LT(shell::compareVersions("4.03.9", "4.03.13"), 0);
    // Leading zeros do not count: 3 and 03 are equal.
    EXPECT_EQ(shell::compareVersions("4.3.13", "4.03.13"), 0);
    // The second parts decide, 10 > 9, before any third part is looked at.
    EXPECT_GT(shell::compareVersions("4.10", "4.9.99"), 0);
    // An empty version ranks below any real one.
    EXPECT_LT(shell::compareVersions("", "4.02.16"), 0);
}

// The TEST_P cases above run only once the suite is instantiated, which this macro is used for.
ZC_DB_TEST_SUITE(OldDatabaseTest);
