#include "common/DbFixture.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

using namespace zc;
using namespace zc::db;

class ConnectionTest : public test::DbTest {};

TEST_P(ConnectionTest, DatesBoolsAndMoneyRoundTrip) {
    conn().execute(QStringLiteral("CREATE TABLE t_rt (id INTEGER, d %1, dt %2, b SMALLINT, m %3, f %4)")
                       .arg(conn().isSQLite() ? "TEXT" : "DATE", conn().isSQLite() ? "TEXT" : "TIMESTAMP",
                            conn().isSQLite() ? "NUMERIC" : "NUMERIC(19,4)",
                            conn().isSQLite() ? "REAL" : "DOUBLE PRECISION"));
    const QDate d(2024, 12, 25);
    const QDateTime dt(d, QTime(14, 5, 9));
    conn().execute(QStringLiteral("INSERT INTO t_rt VALUES (1, :d, :dt, :b, :m, :f)"),
                   {{":d", d}, {":dt", dt}, {":b", true}, {":m", QVariant::fromValue(Money::fromRaw(123456789))}, {":f", 0.1}});
    Query q(conn(), QStringLiteral("SELECT * FROM t_rt WHERE d = :d AND dt >= :from AND b = 1"));
    q.bind(":d", d).bind(":from", QDateTime(d, QTime(14, 0))).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date("d"), d);
    EXPECT_EQ(q.dateTime("dt"), dt);
    EXPECT_TRUE(q.flag("b"));
    EXPECT_EQ(q.money("m"), Money::fromRaw(123456789));
    EXPECT_EQ(q.money("f"), Money::fromRaw(1000));
    // Dates sort and compare as dates on both databases.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_rt WHERE d < :d"), {{":d", QDate(2025, 1, 2)}}).toInt(), 1);
}

TEST_P(ConnectionTest, ValuesAreBoundNeverPasted) {
    conn().execute(QStringLiteral("CREATE TABLE t_names (nome VARCHAR(40))"));
    for (const char* n : {"D'ÁVILA", "x' OR '1'='1", "O'NEIL; DROP TABLE t_names; --"})
        conn().execute(QStringLiteral("INSERT INTO t_names (nome) VALUES (:n)"), {{":n", QString::fromUtf8(n)}});
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_names WHERE nome = :n"), {{":n", "x' OR '1'='1"}}).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_names")).toInt(), 3);
}

TEST_P(ConnectionTest, TransactionRollsBackUnlessCommitted) {
    conn().execute(QStringLiteral("CREATE TABLE t_tx (n INTEGER)"));
    {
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
        outer.commit();
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SUM(n) FROM t_tx")).toInt(), 2);
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_P(ConnectionTest, ErrorsAreClassified) {
    conn().execute(QStringLiteral("CREATE TABLE t_err (k INTEGER PRIMARY KEY, nome VARCHAR(5) NOT NULL %1)")
                       .arg(conn().isSQLite() ? "CONSTRAINT w_nome CHECK (length(nome) <= 5)" : ""));
    conn().execute(QStringLiteral("INSERT INTO t_err VALUES (1, 'a')"));
    struct Case { const char* sql; DbError::Kind kind; };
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
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(int(e.kind()), int(c.kind)) << e.message().toStdString();
        }
    }
    EXPECT_FALSE(conn().runSql(QStringLiteral("INSERT INTO t_err VALUES (1, 'c')")));
}

TEST_P(ConnectionTest, SchemaEnsureIsAdditiveAndIdempotent) {
    const Schema s = Schema::parse(QStringLiteral(
        "table t_s\n  codigo varchar(3) notnull\n  nome varchar(10)\n  key (codigo)\n  index (nome)\n"
        "seed t_s codigo|nome\n  A|Alfa\n  B|\\N\n"), QStringLiteral("t.schema"));
    EXPECT_EQ(s.ensure(conn()), QStringList{"t_s"});
    conn().execute(QStringLiteral("UPDATE t_s SET nome = 'mudado' WHERE codigo = 'A'"));
    EXPECT_TRUE(s.ensure(conn()).isEmpty());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT nome FROM t_s WHERE codigo = 'A'")).toString(), "mudado");
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT nome FROM t_s WHERE codigo = 'B'")).isNull());
    // A later version adds a column and a seed row; existing rows stay as they are.
    const Schema s2 = Schema::parse(QStringLiteral(
        "table t_s\n  codigo varchar(3) notnull\n  nome varchar(10)\n  ativo bool default 1\n  key (codigo)\n  index (nome)\n"
        "seed t_s codigo|nome\n  A|Alfa\n  B|\\N\n  C|Gama\n"), QStringLiteral("t.schema"));
    s2.ensure(conn());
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
    Query q(conn(), QStringLiteral("SELECT codigo, nome, 'outro' AS nome FROM t_q WHERE codigo = :c"));
    struct Case { const char* codigo; const char* nome; };
    for (const Case& c : {Case{"A", "Alfa"}, Case{"B", "Beta"}}) {
        SCOPED_TRACE(c.codigo);
        q.bind(":c", QString::fromLatin1(c.codigo)).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.str("CODIGO"), QLatin1String(c.codigo));
        EXPECT_EQ(q.str("nome"), QLatin1String(c.nome));
        EXPECT_EQ(q.str("Nome"), QLatin1String(c.nome));
    }
    try {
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
        sum += conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_outer WHERE n <= :n"), {{":n", outer.value(0)}}).toInt();
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(sum, 6);
}
