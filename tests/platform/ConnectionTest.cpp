/*
 * Exercises the database connection layer on each dialect the suite is instantiated for. It covers
 * value round trips, bound parameters, nested transactions, error classification, additive schema
 * creation, lookup of columns by name, nested result sets and statements kept on the connection.
 * Created tables choose their column types with isSQLite(), so the same checks run on SQLite and
 * on the server. A final plain test calls Query's static date conversions directly on text values.
 */
#include "common/DbFixture.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

using namespace zc;
using namespace zc::db;

class ConnectionTest : public test::DbTest {};

TEST_P(ConnectionTest, DatesBoolsAndMoneyRoundTrip) {
    // On SQLite the dates are stored as TEXT, so the comparisons below rely on that text ordering
    // the same way dates do.
    conn().execute(QStringLiteral("CREATE TABLE t_rt (id INTEGER, d %1, dt %2, b SMALLINT, m %3, f %4)")
                       .arg(conn().isSQLite() ? "TEXT" : "DATE", conn().isSQLite() ? "TEXT" : "TIMESTAMP",
                            conn().isSQLite() ? "NUMERIC" : "NUMERIC(19,4)",
                            conn().isSQLite() ? "REAL" : "DOUBLE PRECISION"));
    const QDate d(2024, 12, 25);
    const QDateTime dt(d, QTime(14, 5, 9));
    conn().execute(QStringLiteral("INSERT INTO t_rt VALUES (1, :d, :dt, :b, :m, :f)"),
                   {{":d", d}, {":dt", dt}, {":b", true}, {":m", QVariant::fromValue(Money::fromRaw(123456789))}, {":f", 0.1}});
    // dt is 14:05:09 on the same day, so it passes the 14:00 bound, and b = 1 checks that true was
    // stored as 1.
    Query q(conn(), QStringLiteral("SELECT * FROM t_rt WHERE d = :d AND dt >= :from AND b = 1"));
    q.bind(":d", d).bind(":from", QDateTime(d, QTime(14, 0))).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date("d"), d);
    EXPECT_EQ(q.dateTime("dt"), dt);
    EXPECT_TRUE(q.flag("b"));
    EXPECT_EQ(q.money("m"), Money::fromRaw(123456789));
    // The double 0.1 read as money equals fromRaw(1000), so one raw unit is a ten-thousandth: 0.1
    // × 10000 = 1000, and the raw 123456789 in m stands for 12345.6789.
    EXPECT_EQ(q.money("f"), Money::fromRaw(1000));
    // Dates sort and compare as dates on both databases.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_rt WHERE d < :d"), {{":d", QDate(2025, 1, 2)}}).toInt(), 1);
}

TEST_P(ConnectionTest, ValuesAreBoundNeverPasted) {
    conn().execute(QStringLiteral("CREATE TABLE t_names (nome VARCHAR(40))"));
    // Each text is bound through :n; its quotes would end the literal if it were pasted into the
    // SQL.
    for (const char* n : {"D'ÁVILA", "x' OR '1'='1", "O'NEIL; DROP TABLE t_names; --"})
        conn().execute(QStringLiteral("INSERT INTO t_names (nome) VALUES (:n)"), {{":n", QString::fromUtf8(n)}});
    // Exactly one match shows the text was compared as a value; read as SQL, its OR would have
    // matched all three rows.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_names WHERE nome = :n"), {{":n", "x' OR '1'='1"}}).toInt(), 1);
    // Three rows also show the table survived the text containing DROP TABLE.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_names")).toInt(), 3);
}

TEST_P(ConnectionTest, TransactionRollsBackUnlessCommitted) {
    conn().execute(QStringLiteral("CREATE TABLE t_tx (n INTEGER)"));
    {
        // Never committed, so leaving the scope rolls back the insert, and the count is 0.
        Transaction tx(conn());
        conn().execute(QStringLiteral("INSERT INTO t_tx VALUES (1)"));
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_tx")).toInt(), 0);
    {
        Transaction outer(conn());
        conn().execute(QStringLiteral("INSERT INTO t_tx VALUES (2)"));
        {
            Transaction inner(conn());
            conn().execute(QStringLiteral("INSERT INTO t_tx VALUES (3)"));
        }  // inner rolled back to its savepoint only
        // Only row 2 survives: row 3 went with the inner rollback, so the sum is 2.
        outer.commit();
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SUM(n) FROM t_tx")).toInt(), 2);
    // Both scopes have closed, so no transaction is left open.
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_P(ConnectionTest, ErrorsAreClassified) {
    conn().execute(QStringLiteral("CREATE TABLE t_err (k INTEGER PRIMARY KEY, nome VARCHAR(5) NOT NULL %1)")
                       .arg(conn().isSQLite() ? "CONSTRAINT w_nome CHECK (length(nome) <= 5)" : ""));
    // Key 1 now exists, so the first case collides with it.
    conn().execute(QStringLiteral("INSERT INTO t_err VALUES (1, 'a')"));
    struct Case { const char* sql; DbError::Kind kind; };
    // Key 1 again, a missing nome, eight letters against a limit of five, and a misspelled
    // keyword, each with the kind it must raise.
    const Case cases[] = {
        {"INSERT INTO t_err VALUES (1, 'b')", DbError::Kind::Unique},
        {"INSERT INTO t_err (k) VALUES (2)", DbError::Kind::NotNull},
        {"INSERT INTO t_err VALUES (3, 'abcdefgh')", DbError::Kind::TooLong},
        {"SELEC nothing", DbError::Kind::Syntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            conn().execute(QString::fromUtf8(c.sql));
            // Reached only when execute returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(int(e.kind()), int(c.kind)) << e.message().toStdString();
        }
    }
    // runSql must report the same duplicate key by returning false rather than throwing.
    EXPECT_FALSE(conn().runSql(QStringLiteral("INSERT INTO t_err VALUES (1, 'c')")));
}

TEST_P(ConnectionTest, SchemaEnsureIsAdditiveAndIdempotent) {
    // A table block lists its columns, key and index; a seed block gives the table and its
    // pipe-separated columns, then rows in which \N stands for NULL.
    const Schema s = Schema::parse(QStringLiteral(
        "table t_s\n  codigo varchar(3) notnull\n  nome varchar(10)\n  key (codigo)\n  index (nome)\n"
        "seed t_s codigo|nome\n  A|Alfa\n  B|\\N\n"), QStringLiteral("t.schema"));
    // The first ensure reports the one table it created.
    EXPECT_EQ(s.ensure(conn()), QStringList{"t_s"});
    conn().execute(QStringLiteral("UPDATE t_s SET nome = 'mudado' WHERE codigo = 'A'"));
    // A second run creates nothing and does not rewrite the seed row changed above.
    EXPECT_TRUE(s.ensure(conn()).isEmpty());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT nome FROM t_s WHERE codigo = 'A'")).toString(), "mudado");
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT nome FROM t_s WHERE codigo = 'B'")).isNull());
    // A later version adds a column and a seed row; existing rows stay as they are.
    const Schema s2 = Schema::parse(QStringLiteral(
        "table t_s\n  codigo varchar(3) notnull\n  nome varchar(10)\n  ativo bool default 1\n  key (codigo)\n  index (nome)\n"
        "seed t_s codigo|nome\n  A|Alfa\n  B|\\N\n  C|Gama\n"), QStringLiteral("t.schema"));
    s2.ensure(conn());
    // All three rows have ativo = 1: A and B got the default of the new column, and C came from
    // the new seed row.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_s WHERE ativo = 1")).toInt(), 3);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT nome FROM t_s WHERE codigo = 'A'")).toString(), "mudado");
}

ZC_DB_TEST_SUITE(ConnectionTest);

// Regression: a lookup run inside a loop over another query must not end the outer result
// (PostgreSQL's row-by-row mode allows one open result per connection).
// Columns are read by name in any case; of two equal names the first wins; each execution reads its
// own row; an unknown name is an error that names it.
TEST_P(ConnectionTest, ColumnsAreReadByNameOnEveryExecution) {
    conn().execute(QStringLiteral("CREATE TABLE t_q (codigo VARCHAR(6), nome VARCHAR(20))"));
    conn().execute(QStringLiteral("INSERT INTO t_q VALUES ('A', 'Alfa'), ('B', 'Beta')"));
    // Two columns are called nome; the later 'outro' must never be the one read.
    Query q(conn(), QStringLiteral("SELECT codigo, nome, 'outro' AS nome FROM t_q WHERE codigo = :c"));
    struct Case { const char* codigo; const char* nome; };
    for (const Case& c : {Case{"A", "Alfa"}, Case{"B", "Beta"}}) {
        SCOPED_TRACE(c.codigo);
        // The same Query is bound and run again for each case, and each run must show its own row.
        q.bind(":c", QString::fromLatin1(c.codigo)).exec();
        ASSERT_TRUE(q.next());
        // CODIGO, nome and Nome all resolve, so names are matched without regard to case.
        EXPECT_EQ(q.str("CODIGO"), QLatin1String(c.codigo));
        EXPECT_EQ(q.str("nome"), QLatin1String(c.nome));
        EXPECT_EQ(q.str("Nome"), QLatin1String(c.nome));
    }
    try {
        // "nomes" names no column, so reading it throws a DbError whose message names it.
        q.value("nomes");
        ADD_FAILURE() << "an unknown column was read";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Coluna inexistente: nomes"));
    }
}

TEST_P(ConnectionTest, NestedQueriesKeepTheOuterResult) {
    conn().execute(QStringLiteral("CREATE TABLE t_outer (n INTEGER)"));
    conn().execute(QStringLiteral("INSERT INTO t_outer VALUES (1), (2), (3)"));
    Query outer(conn(), QStringLiteral("SELECT n FROM t_outer ORDER BY n"));
    outer.exec();
    int seen = 0, sum = 0;
    while (outer.next()) {
        ++seen;
        // Runs while the outer result is still being read.
        sum += conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_outer WHERE n <= :n"), {{":n", outer.value(0)}}).toInt();
    }
    EXPECT_EQ(seen, 3);
    // 1 + 2 + 3 = 6: each lookup saw the whole table, and the outer loop still reached all three
    // rows.
    EXPECT_EQ(sum, 6);
}

// Statements kept on the connection are prepared once; one still being read is never handed out
// again (the second use gets a statement of its own), and a failed transaction does not spoil them.
TEST_P(ConnectionTest, KeptStatementsArePreparedOnceAndNeverShared) {
    conn().execute(QStringLiteral("CREATE TABLE t_kept (n INTEGER)"));
    for (int n = 1; n <= 3; ++n) conn().execute(QStringLiteral("INSERT INTO t_kept VALUES (:n)"), {{":n", n}});
    const QString sql = QStringLiteral("SELECT n FROM t_kept WHERE n >= :n ORDER BY n");
    // The statement is on loan until giveBackKeptStatement is called.
    Query* q = conn().takeKeptStatement(sql);
    ASSERT_NE(q, nullptr);
    q->bind(":n", 1).exec();
    ASSERT_TRUE(q->next());
    EXPECT_EQ(conn().takeKeptStatement(sql), nullptr);  // still being read
    EXPECT_EQ(q->value(0).toInt(), 1);
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toInt(), 2);
    // Given back after reading two of its three rows.
    conn().giveBackKeptStatement(q);

    // The count taken after the first use must not grow over the two rounds below.
    const quint64 prepared = conn().statementsPrepared();
    for (int round = 0; round < 2; ++round) {
        {
            Transaction tx(conn());
            // The missing table makes the insert throw; leaving the scope then rolls the
            // transaction back.
            EXPECT_THROW(conn().execute(QStringLiteral("INSERT INTO t_kept_missing VALUES (1)")), DbError);
        }  // rolled back after the failure
        Query* again = conn().takeKeptStatement(sql);
        // The statement handed out after the failed transaction is the same object as before.
        ASSERT_EQ(again, q);
        again->bind(":n", 3).exec();
        ASSERT_TRUE(again->next());
        EXPECT_EQ(again->value(0).toInt(), 3);
        // Only n = 3 meets n >= 3, so a single row follows.
        EXPECT_FALSE(again->next());
        conn().giveBackKeptStatement(again);
    }
    // No new preparation happened, even after two failed transactions.
    EXPECT_EQ(conn().statementsPrepared(), prepared);
}

// Stored dates and date-times read back exactly; impossible ones read as none.
TEST(QueryDatesTest, StoredTextsReadAsDatesAndTimes) {
    // Each case gives a stored text with its expected date and date-time; a null QDate or
    // QDateTime means the text is rejected.
    const struct {
        const char* text;
        QDate date;
        QDateTime dateTime;
    } cases[] = {
        {"2024-02-29", QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2024-02-30", QDate(), QDateTime()},
        {"2024-01-15 10:20:30", QDate(2024, 1, 15), QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30))},
        {"2024-01-15 10:20:30.250", QDate(2024, 1, 15), QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30))},
        {"2024-01-15T10:20:30", QDate(2024, 1, 15), QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30))},
        {"2024-13-01 10:00:00", QDate(), QDateTime()},
        {"15/01/2024", QDate(), QDateTime()},
        {"", QDate(), QDateTime()},
    };
    // 2024-02-29 exists in a leap year while 02-30 and month 13 do not. A date alone reads as
    // midnight, a T works as a separator, the .250 fraction is dropped, and day/month/year text or
    // an empty string give no date.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant v = QString::fromLatin1(c.text);
        // Static calls, so no connection is needed and this is a plain TEST.
        EXPECT_EQ(Query::toDate(v), c.date);
        EXPECT_EQ(Query::toDateTime(v), c.dateTime);
    }
}
