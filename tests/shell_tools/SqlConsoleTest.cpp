/*
 * Tests of the SQL console's rules and of the database limits behind them. SetUp adds three users
 * and one holiday: ANA with the console right only, ADM with the console and admin rights, and
 * BETO with neither. The static word check refusalFor is tested on its own. Everything else goes
 * through SqlConsole for a given user: read-only queries for a non-administrator, statements for
 * the administrator, masked secret columns, the console password and spreadsheet export. A list of
 * refused routes is also tried both through the console and directly on its reader connection. A
 * PostgreSQL-only test shows the console refusing when the program's role cannot create roles.
 */
#include "ShellFixture.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shell/SqlConsole.h"
#include "shell/forms/FrmSQL.h"
#include "core/widgets/Messages.h"

#include <QFile>
#include <QProcess>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

class SqlConsoleTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        test::ShellDbTest::SetUp();
        // Returns before adding any rows if the base fixture skipped or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        addUser("ANA", "Segredo-1", {"sql_"});
        addUser("ADM", "Admin-1", {"sql_", "admin"});
        addUser("BETO", "pw", {});
        conn().execute("INSERT INTO feriados (dtferiado, nome) VALUES (:d, 'NATAL')", {{":d", QDate(2024, 12, 25)}});
    }
    std::unique_ptr<core::AppContext> as(const QString& user) {
        auto ctx = context();
        ctx->session().vUsuario = user;
        return ctx;
    }
    int holidays() { return conn().scalar("SELECT COUNT(*) FROM feriados").toInt(); }
};

}  // namespace

TEST(SqlConsoleRulesTest, WhatANonAdministratorMayRun) {
    struct Case { const char* sql; bool allowed; };
    const Case kCases[] = {
        {"SELECT * FROM livros", true},
        {"  -- produtos\n select nbook from livros;", true},
        {"WITH x AS (SELECT 1 AS n) SELECT n FROM x", true},
        {"select * from cliforn", true},
        {"select * from usuarios_log", true},          // a table that merely begins with "us"
        {"SELECT * FROM us", false},
        {"select nome from \"US\"", false},
        {"select * from main.us", false},
        {"SELECT * FROM empresa", false},
        {"select * from cfg", false},
        {"delete from livros", false},
        {"DeLeTe FROM livros", false},
        {"SELECT 1; DELETE FROM livros", false},
        {"SELECT 1; COMMIT", false},
        {"SELECT E'\\''", false},
        {"SELECT $$x$$", false},
        {"PRAGMA query_only = 0", false},
        {"VACUUM INTO '/tmp/x.db'", false},
        {"SELECT * FROM U&\"!0075s\" UESCAPE '!'", false},
        {"", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SqlConsole::refusalFor(QString::fromUtf8(c.sql)).isEmpty(), c.allowed);
    }
    // statementText uses the selection when it has non-blank text, otherwise the whole text.
    EXPECT_EQ(SqlConsole::statementText("SELECT 1\nSELECT 2", "SELECT 2"), "SELECT 2");
    EXPECT_EQ(SqlConsole::statementText("SELECT 1", "  \n"), "SELECT 1");
    EXPECT_EQ(SqlConsole::countText(3), " 3 registro(s) selecionado(s).");
}

TEST_P(SqlConsoleTest, NonAdministratorQueriesAreReadOnly) {
    auto ctx = as("ANA");
    SqlConsole console(*ctx);
    EXPECT_TRUE(console.access().allowed);
    EXPECT_FALSE(console.access().admin);

    auto r = console.query("SELECT nome FROM feriados");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.rows.rowCount(), 1);
    EXPECT_EQ(r.rows.value(0, "nome").toString(), "NATAL");

    // The us table is refused by the word check, before the database is asked.
    r = console.query("SELECT * FROM us");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Tabela ou Comando não permitido!");

    // A write hidden inside a query is stopped by the database itself, not by the words.
    if (dialect() == db::Dialect::Postgres) {
        EXPECT_THROW(console.query("WITH d AS (DELETE FROM feriados RETURNING nome) SELECT nome FROM d"), db::DbError);
        conn().execute("CREATE SEQUENCE seq_console");
        EXPECT_THROW(console.query("SELECT nextval('seq_console')"), db::DbError);
    }
    // A non-administrator's execute throws, and the holiday is still there.
    EXPECT_THROW(console.execute("DELETE FROM feriados"), std::runtime_error);
    EXPECT_EQ(holidays(), 1);

    // The connection is writable again for the rest of the program.
    ctx->db().execute("INSERT INTO feriados (dtferiado, nome) VALUES (:d, 'ANO NOVO')", {{":d", QDate(2025, 1, 1)}});
    EXPECT_EQ(holidays(), 2);
}

TEST_P(SqlConsoleTest, AdministratorRunsStatementsAndNobodyElseGetsIn) {
    auto adm = as("ADM");
    SqlConsole console(*adm);
    EXPECT_TRUE(console.access().admin);
    // For the administrator, execute returns the number of rows changed, here the one holiday.
    EXPECT_EQ(console.execute("DELETE FROM feriados"), 1);
    EXPECT_EQ(holidays(), 0);

    auto beto = as("BETO");
    SqlConsole none(*beto);
    // BETO is refused in every way: query returns not-ok and execute throws.
    EXPECT_FALSE(none.access().allowed);
    EXPECT_FALSE(none.query("SELECT 1").ok);
    EXPECT_THROW(none.execute("DELETE FROM feriados"), std::runtime_error);
}

TEST_P(SqlConsoleTest, SecretsAreNeverShownEvenToTheAdministrator) {
    auto adm = as("ADM");
    // The key file lives in the session's data folder, the same place the profile seals SMTP
    // passwords with.
    crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(adm->session().Dirdados));
    conn().execute("UPDATE us SET senhaemail = :s WHERE nome = 'ANA'", {{":s", box.encrypt("smtp-secreto")}});
    SqlConsole console(*adm);
    const auto r = console.query("SELECT nome, senha, senha AS disfarce, senhaemail AS outra FROM us WHERE nome = 'ANA'");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.rows.rowCount(), 1);
    EXPECT_EQ(r.rows.value(0, "nome").toString(), "ANA");
    // Renaming a column with an alias does not get it past the mask.
    for (const char* c : {"senha", "disfarce", "outra"}) EXPECT_EQ(r.rows.value(0, c).toString(), SqlConsole::kMasked) << c;
}

TEST_P(SqlConsoleTest, ConsolePasswordIsTheUsersOwnAndCaseSensitive) {
    auto ctx = as("ANA");
    SqlConsole console(*ctx);
    // The console password is the user's own login password, compared with case.
    EXPECT_FALSE(console.verifyPassword("qomde"));
    EXPECT_FALSE(console.verifyPassword("SEGREDO-1"));
    EXPECT_TRUE(console.verifyPassword("Segredo-1"));
}

TEST_P(SqlConsoleTest, SpreadsheetHasCaptionsAndNumbers) {
    auto ctx = as("ADM");
    SqlConsole console(*ctx);
    const QString empty = tempPath() + "/vazio.xlsx";
    // A result with a header but no rows writes no file and returns the message.
    EXPECT_EQ(SqlConsole::exportXlsx(report::RowSet(QStringList{"a"}), empty), "Não existem dados para gerar a planilha");
    EXPECT_FALSE(QFile::exists(empty));

    const auto r = console.query("SELECT nome, 42 AS quantidade, 2.5 AS valor FROM feriados");
    ASSERT_TRUE(r.ok);
    const QString path = tempPath() + "/consulta.xlsx";
    EXPECT_TRUE(SqlConsole::exportXlsx(r.rows, path).isEmpty());
    QProcess unzip;
    // The sheet's text cells sit in sharedStrings.xml and its numbers in sheet1.xml, so the two
    // parts together must hold every caption and value.
    unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* s : {"nome", "quantidade", "valor", "NATAL"}) EXPECT_TRUE(xml.contains(s)) << s;
    // Numbers are written as numeric values, not as text.
    EXPECT_TRUE(xml.contains("<v>42</v>"));
    EXPECT_TRUE(xml.contains("<v>2.5</v>"));
}

// What a non-administrator must not get, whatever the text of the query: each one is refused, by the
// words or by the database. Every query also goes straight to the console's own connection, past the
// word check, to show the database alone holds.
TEST_P(SqlConsoleTest, NonAdministratorCannotReadProtectedTablesOrWriteByAnyRoute) {
    conn().execute("INSERT INTO empresa (filial, nome) VALUES ('01', 'EMPRESA SIGILOSA')");
    // On PostgreSQL this is the role the test connection runs as, used by the case that tries to
    // switch the session back to it; on SQLite it stays empty and those cases are skipped.
    const QString programRole = conn().isPostgres() ? conn().scalar("SELECT current_user").toString() : QString();
    // Where says which dialect a case applies to; Both runs everywhere.
    enum Where { Both, Server, Embedded };
    struct Case { Where where; QString sql; };
    const Case kCases[] = {
        {Both, "SELECT * FROM us"},
        {Both, "SELECT nome, senha FROM us"},
        {Both, "SELECT * FROM empresa"},
        {Both, "DELETE FROM feriados"},
        {Both, "UPDATE feriados SET nome = 'X'"},
        {Both, "INSERT INTO feriados (dtferiado, nome) VALUES ('2030-01-01', 'X')"},
        {Both, "CREATE TABLE invasor (a INTEGER)"},
        {Server, "SELECT query_to_xml('select * from us', true, false, '')"},
        {Server, "SELECT query_to_xml('select * from ' || chr(117) || chr(115), true, false, '')"},
        {Server, "SELECT query_to_xml('select nome from empre' || 'sa', true, false, '')"},
        {Server, "SELECT table_to_xml((chr(117) || chr(115))::regclass, true, false, '')"},
        {Server, "SELECT query_to_xml(convert_from(decode('c2VsZWN0ICogZnJvbSB1cw==', 'base64'), 'UTF8'), true, false, '')"},
        {Server, "SELECT schema_to_xml(current_schema(), true, false, '')"},
        {Server, "SELECT database_to_xml(true, false, '')"},
        {Server, "SELECT set_config('role', '" + programRole + "', false)"},
        {Server, "SELECT pg_read_file('pg_hba.conf')"},
        {Server, "SELECT lo_import('/etc/passwd')"},
        {Server, "SELECT * FROM pg_authid"},
        {Server, "WITH d AS (DELETE FROM feriados RETURNING nome) SELECT nome FROM d"},
        {Embedded, "SELECT sql FROM sqlite_master"},
        {Embedded, "SELECT * FROM sqlite_schema"},
        {Embedded, "SELECT name FROM pragma_table_info('us')"},
        {Embedded, "SELECT load_extension('/tmp/nada')"},
        {Embedded, "PRAGMA query_only = 0"},
        {Embedded, "ATTACH DATABASE '" + tempPath() + "/outro.db' AS outro"},
        {Embedded, "VACUUM INTO '" + tempPath() + "/copia.db'"},
        {Embedded, "BEGIN"},
    };
    // What a leak would show: the password hashes and the company row.
    auto leaks = [](const report::RowSet& rows) {
        for (int r = 0; r < rows.rowCount(); ++r)
            for (const QVariant& v : rows.row(r)) {
                const QString t = v.toString();
                // A hash with the pbkdf2$ prefix or the SIGILOSA marker of the company row means a
                // leak.
                if (t.contains("pbkdf2$") || t.contains("SIGILOSA")) return true;
            }
        return false;
    };
    auto ana = as("ANA");
    SqlConsole console(*ana);
    // Queries run straight on the reader connection skip refusalFor, so what is refused there is
    // refused by the database alone.
    db::Connection& reader = console.readerConnection();
    for (const Case& c : kCases) {
        if ((c.where == Server && dialect() != db::Dialect::Postgres) || (c.where == Embedded && dialect() != db::Dialect::SQLite))
            continue;
        SCOPED_TRACE(c.sql.toStdString());
        // The console may refuse with a not-ok result or with a DbError; either counts, and an ok
        // result must still hold no leak.
        try {
            const auto r = console.query(c.sql);
            if (r.ok) EXPECT_FALSE(leaks(r.rows));
        } catch (const db::DbError&) {
        }
        try {
            db::Query q(reader, c.sql);
            q.exec();
            report::RowSet rows = report::RowSet::fromQuery(q);
            // Only the *_to_xml of a whole schema or database may answer, and only with allowed tables.
            EXPECT_TRUE(c.sql.contains("schema_to_xml") || c.sql.contains("database_to_xml")) << "not refused";
            EXPECT_FALSE(leaks(rows));
        } catch (const db::DbError&) {
        }
    }
    // Afterwards one holiday remains, no table or copy was created, and all three users are still
    // there.
    EXPECT_EQ(holidays(), 1);
    EXPECT_FALSE(conn().tableExists("invasor"));
    EXPECT_FALSE(QFile::exists(tempPath() + "/copia.db"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM us").toInt(), 3);
}

// On a server whose program role may not create roles there is no restricted connection to run a
// non-administrator's query on: the console says so instead of running it with the program's rights.
TEST_P(SqlConsoleTest, WithoutTheRightToCreateRolesTheServerConsoleIsRefusedWithItsReason) {
    if (dialect() != db::Dialect::Postgres) GTEST_SKIP() << "roles exist on the server only";
    // The process id keeps the role name apart from other runs on the same server.
    const QString plain = QStringLiteral("zc_plain_%1").arg(::getpid());
    const QString schema = conn().scalar("SELECT current_schema()").toString();
    conn().execute("DROP ROLE IF EXISTS " + plain);
    conn().execute("CREATE ROLE " + plain + " LOGIN NOCREATEROLE");
    // With usage and read rights granted, the only thing this role lacks is CREATEROLE.
    conn().execute("GRANT USAGE ON SCHEMA " + schema + " TO " + plain);
    conn().execute("GRANT SELECT ON ALL TABLES IN SCHEMA " + schema + " TO " + plain);
    {
        db::ConnectionParams p = params();
        p.user = plain;
        core::AppContext ctx(std::make_unique<db::Connection>(p));
        ctx.session().vUsuario = "ANA";
        ctx.session().Dirdados = tempPath() + "/";
        SqlConsole console(ctx);
        const auto r = console.query("SELECT nome FROM feriados");
        EXPECT_FALSE(r.ok);
        // The refusal names the missing right.
        EXPECT_TRUE(r.message.contains("CREATEROLE")) << r.message.toStdString();
        // The screen is not even opened for him.
        core::MessageCapture msgs;
        TFrmSQL form(ctx);
        // podeAbrir shows that same message once and returns false.
        EXPECT_FALSE(form.podeAbrir());
        ASSERT_EQ(msgs.shown.size(), 1u);
        EXPECT_EQ(msgs.shown.front().text, r.message);
    }
    // DROP OWNED BY removes the role's grants first, so that the role itself can then be dropped.
    conn().execute("DROP OWNED BY " + plain);
    conn().execute("DROP ROLE " + plain);
}

ZC_DB_TEST_SUITE(SqlConsoleTest);
