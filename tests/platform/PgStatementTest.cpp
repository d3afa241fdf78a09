// Statements on PostgreSQL run through libpq (platform/db/PgNative): values must read exactly as
// Qt's driver reads them, every value type must reach the server intact, failures must report and
// roll back as before, and a lost server must be reported as such.
#include "common/DbFixture.h"
#include "platform/db/PgNative.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <cmath>
#include <vector>

using namespace zc;
using namespace zc::db;

namespace {

class PgStatementTest : public test::DbTest {};

// Two variants agree when they hold the same type, the same nullness and the same value.
void expectSameVariant(const QVariant& qt, const QVariant& ours, const QString& column) {
    SCOPED_TRACE(column.toStdString());
    EXPECT_EQ(ours.metaType(), qt.metaType()) << ours.typeName() << " vs " << qt.typeName();
    EXPECT_EQ(ours.isNull(), qt.isNull());
    if (qt.typeId() == QMetaType::Double && std::isnan(qt.toDouble())) {
        EXPECT_TRUE(std::isnan(ours.toDouble()));
    } else if (qt.typeId() == QMetaType::QDateTime) {
        EXPECT_EQ(ours.toDateTime(), qt.toDateTime());
        EXPECT_EQ(ours.toDateTime().timeSpec(), qt.toDateTime().timeSpec());
    } else {
        EXPECT_EQ(ours, qt) << ours.toString().toStdString() << " vs " << qt.toString().toStdString();
    }
}

}  // namespace

// Every type the schema uses (and a few the server adds), with and without a value: the same value
// types, values and column descriptions as Qt's own driver gives for the same row.
TEST_P(PgStatementTest, ValuesReadAsQtsDriverReadsThem) {
    const QString select = QStringLiteral(
        "SELECT 7::smallint AS a, (-2147483648)::int AS b, 3000000000::bigint AS c, (-5)::bigint AS c2, "
        "12345678901.1234::numeric(19,4) AS d, 0.1::numeric AS d2, 'NaN'::numeric AS d3, 2.25::float8 AS e, "
        "1.5::real AS e2, 'D''Ávila ção'::varchar(20) AS f, 'texto'::text AS f2, 'ab'::char(4) AS f3, "
        "DATE '2024-02-29' AS g, DATE 'infinity' AS g2, TIMESTAMP '2024-02-29 13:14:15' AS h, "
        "TIMESTAMP '2024-02-29 13:14:15.5' AS h2, TIMESTAMP '2024-02-29 13:14:15.123456' AS h3, "
        "TIMESTAMPTZ '2024-02-29 13:14:15+00' AS h4, TIME '10:11:12' AS i, true AS j, "
        "'\\x00ff41'::bytea AS k, count(*) AS l, NULL::int AS n1, NULL::bigint AS n2, NULL::numeric AS n3, "
        "NULL::varchar AS n4, NULL::date AS n5, NULL::timestamp AS n6, NULL::bytea AS n7, NULL AS n8, "
        "'2024-01-02'::date - DATE '2024-01-01' AS o, 'x' || 1 AS p");
    QSqlQuery qt(conn().qdb());
    ASSERT_TRUE(qt.exec(select)) << qt.lastError().text().toStdString();
    ASSERT_TRUE(qt.next());
    Query ours(conn(), select);
    ours.exec();
    const QSqlRecord before = ours.record();  // not yet on a row: names and types only
    ASSERT_TRUE(ours.next());
    const QSqlRecord qtRec = qt.record(), rec = ours.record();
    ASSERT_EQ(rec.count(), qtRec.count());
    for (int i = 0; i < qtRec.count(); ++i) {
        EXPECT_EQ(rec.fieldName(i), qtRec.fieldName(i));
        EXPECT_EQ(rec.field(i).metaType(), qtRec.field(i).metaType()) << qtRec.fieldName(i).toStdString();
        EXPECT_TRUE(before.value(i).isNull());
        expectSameVariant(qt.value(i), ours.value(i), qtRec.fieldName(i));
        expectSameVariant(qtRec.value(i), rec.value(i), qtRec.fieldName(i));
    }
    EXPECT_EQ(ours.numRowsAffected(), 1);
    EXPECT_FALSE(ours.value(qtRec.count()).isValid());  // past the last column
    EXPECT_FALSE(ours.next());
    EXPECT_FALSE(ours.value(0).isValid());  // past the last row
    EXPECT_TRUE(ours.first());
    EXPECT_EQ(ours.value(0).toInt(), 7);
}

// Bound values of every kind arrive as they were given; Qt's driver reads them back.
TEST_P(PgStatementTest, EveryValueTypeIsBoundIntact) {
    conn().execute(QStringLiteral(
        "CREATE TABLE t_vals (k INTEGER, v VARCHAR(40), t TEXT, i INTEGER, big BIGINT, s SMALLINT, f DOUBLE PRECISION, "
        "m NUMERIC(19,4), d DATE, dt TIMESTAMP, b BYTEA)"));
    const QByteArray bytes("\x00\x01'\\\xff", 5);
    struct Row {
        QVariant v, t, i, big, s, f, m, d, dt, b;
    };
    const Row rows[] = {
        {QStringLiteral("D'Ávila; -- ação \"x\" :nome $1"), QString(1000, QLatin1Char('z')), 42,
         qlonglong(9007199254740993LL), true, 0.1, QVariant::fromValue(Money::fromRaw(-123456789)),
         QDate(2024, 2, 29), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)), bytes},
        {QString(""), QStringLiteral("linha 1\r\nlinha 2\t"), -2147483647, qlonglong(-1), false, -1.5e300,
         QVariant::fromValue(Money::fromRaw(1)), QDate(1900, 1, 1), QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
         QByteArray("")},
        // Null texts, dates and byte arrays are NULL, as Qt's drivers send them.
        {QVariant(), QString(), QVariant(QMetaType::fromType<int>()), QVariant(), QVariant(), QVariant(), QVariant(),
         QDate(), QDateTime(), QByteArray()},
    };
    Query ins(conn(), QStringLiteral("INSERT INTO t_vals VALUES (:k, :v, :t, :i, :big, :s, :f, :m, :d, :dt, :b)"));
    for (int k = 0; k < 3; ++k) {
        const Row& r = rows[k];
        ins.bind({{":k", k}, {":v", r.v}, {":t", r.t}, {":i", r.i}, {":big", r.big}, {":s", r.s}, {":f", r.f},
                  {":m", r.m}, {":d", r.d}, {":dt", r.dt}, {":b", r.b}})
            .exec();
        EXPECT_EQ(ins.numRowsAffected(), 1);
    }
    QSqlQuery qt(conn().qdb());
    ASSERT_TRUE(qt.exec(QStringLiteral("SELECT v, t, i, big, s, f, m, d, dt, b FROM t_vals ORDER BY k")));
    ASSERT_TRUE(qt.next());
    EXPECT_EQ(qt.value(0).toString(), rows[0].v.toString());
    EXPECT_EQ(qt.value(1).toString(), rows[0].t.toString());
    EXPECT_EQ(qt.value(2).toInt(), 42);
    EXPECT_EQ(qt.value(3).toLongLong(), 9007199254740993LL);
    EXPECT_EQ(qt.value(4).toInt(), 1);
    EXPECT_EQ(qt.value(5).toDouble(), 0.1);
    EXPECT_EQ(Money::fromVariant(qt.value(6)), Money::fromRaw(-123456789));
    EXPECT_EQ(qt.value(7).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(qt.value(8).toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(qt.value(9).toByteArray(), bytes);
    ASSERT_TRUE(qt.next());
    EXPECT_FALSE(qt.value(0).isNull());  // an empty text is not a null
    EXPECT_EQ(qt.value(0).toString(), QString());
    EXPECT_EQ(qt.value(1).toString(), QStringLiteral("linha 1\r\nlinha 2\t"));
    EXPECT_EQ(qt.value(2).toInt(), -2147483647);
    EXPECT_EQ(qt.value(4).toInt(), 0);
    EXPECT_EQ(qt.value(5).toDouble(), -1.5e300);
    EXPECT_EQ(Money::fromVariant(qt.value(6)), Money::fromRaw(1));
    EXPECT_FALSE(qt.value(9).isNull());
    ASSERT_TRUE(qt.next());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(qt.value(i).isNull()) << i;
    // The same values found again through bound parameters of a query.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT k FROM t_vals WHERE v = :v AND b = :b AND dt = :dt AND m = :m"),
                            {{":v", rows[0].v}, {":b", bytes}, {":dt", rows[0].dt}, {":m", rows[0].m}}).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_vals WHERE v IS NULL AND COALESCE(:n, 0) = 0"),
                            {{":n", QVariant()}}).toInt(), 1);
}

// Names in quoted texts, quoted identifiers and casts stay as they are; each use of a name is a
// parameter of its own, so one value can stand where the server reads different types.
TEST(PgPlaceholdersTest, NamesBecomeNumberedParameters) {
    struct Case {
        const char* sql;
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE a = :a", "SELECT a FROM t WHERE a = $1", {":a"}},
        {"SELECT ':x', \"c:y\" FROM t WHERE d = :d::date", "SELECT ':x', \"c:y\" FROM t WHERE d = $1::date", {":d"}},
        {"UPDATE t SET n = :n WHERE n = :n OR m = :m_2", "UPDATE t SET n = $1 WHERE n = $2 OR m = $3", {":n", ":m_2"}},
        {"SELECT 'it''s :no', x::text, :a||:b", "SELECT 'it''s :no', x::text, $1||$2", {":a", ":b"}},
        {"SELECT '10:30', :1x FROM t", "SELECT '10:30', $1 FROM t", {":1x"}},
        {"SELECT a : b", "SELECT a : b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const pg::Placeholders p = pg::numberPlaceholders(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.text, QByteArray(c.text));
        EXPECT_EQ(p.names, c.names);
    }
    const pg::Placeholders rep = pg::numberPlaceholders(QStringLiteral("SELECT :a, :b, :a"));
    EXPECT_EQ(rep.slotOf, (std::vector<int>{0, 1, 0}));
}

TEST_P(PgStatementTest, RepeatedNameTakesTheTypeOfEachPlace) {
    conn().execute(QStringLiteral("CREATE TABLE t_rep (n INTEGER, c VARCHAR(10))"));
    conn().execute(QStringLiteral("INSERT INTO t_rep VALUES (5, 'x'), (6, '5')"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_rep WHERE n = :v OR c = :v"), {{":v", 5}}).toInt(), 2);
}

// A statement used again is parsed by the server once; one used once is not kept there. Statements
// of queries that ended are released, so a long session does not gather them.
TEST_P(PgStatementTest, StatementsUsedAgainAreParsedOnceAndReleasedAfterwards) {
    const auto onServer = [&] {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
    };
    const int base = onServer();
    {
        Query q(conn(), QStringLiteral("SELECT :n + 1"));
        const quint64 prepared = conn().statementsPrepared();
        for (int n = 0; n < 5; ++n) {
            q.bind(":n", n).exec();
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), n + 1);
        }
        // The first run parses and forgets, the second prepares by name, the rest only run.
        EXPECT_EQ(conn().statementsPrepared() - prepared, 2u);
        EXPECT_EQ(onServer(), base + 1);
    }
    for (int k = 0; k < 40; ++k) {
        Query q(conn(), QStringLiteral("SELECT :n + %1").arg(k));
        q.bind(":n", 1).exec();
        q.exec();
    }
    conn().execute(QStringLiteral("SELECT 1"), {{":x", 1}});
    EXPECT_LE(onServer(), base + 16);
    // Releasing waits until no transaction is open: it can never fail the caller's transaction.
    {
        Transaction tx(conn());
        for (int k = 0; k < 20; ++k) {
            Query q(conn(), QStringLiteral("SELECT :n + %1").arg(k + 100));
            q.bind(":n", 1).exec();
            q.exec();
        }
        EXPECT_GE(onServer(), base + 20);
        EXPECT_THROW(conn().execute(QStringLiteral("SELECT 1/0")), DbError);
        EXPECT_THROW(conn().execute(QStringLiteral("SELECT :n"), {{":n", 1}}), DbError);
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT :n * 2"), {{":n", 21}}).toInt(), 42);
    EXPECT_LE(onServer(), base + 16);
}

// A violated constraint inside a transaction: classified as before, everything of the transaction
// rolled back, and the connection and its kept statements fine afterwards.
TEST_P(PgStatementTest, ConstraintViolationRollsBackTheTransaction) {
    conn().execute(QStringLiteral("CREATE TABLE t_cv (k INTEGER PRIMARY KEY, nome VARCHAR(5) NOT NULL)"));
    const QString insert = QStringLiteral("INSERT INTO t_cv (k, nome) VALUES (:k, :nome)");
    struct Case {
        int k;
        QVariant nome;
        DbError::Kind kind;
        const char* words;
    };
    const Case cases[] = {
        {1, QStringLiteral("b"), DbError::Kind::Unique, "duplicate key"},
        {2, QVariant(), DbError::Kind::NotNull, "null value"},
        {3, QStringLiteral("abcdefgh"), DbError::Kind::TooLong, "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        conn().execute(QStringLiteral("DELETE FROM t_cv"));
        conn().execute(insert, {{":k", 1}, {":nome", "a"}});
        try {
            Transaction tx(conn());
            Query* q = conn().takeKeptStatement(insert);
            ASSERT_NE(q, nullptr);
            q->bind({{":k", 10}, {":nome", "x"}}).exec();
            conn().giveBackKeptStatement(q);
            q = conn().takeKeptStatement(insert);
            try {
                q->bind({{":k", c.k}, {":nome", c.nome}}).exec();
            } catch (...) {
                conn().giveBackKeptStatement(q);
                throw;
            }
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(int(e.kind()), int(c.kind));
            EXPECT_TRUE(e.message().contains(QLatin1String(c.words))) << e.message().toStdString();
            if (c.kind == DbError::Kind::NotNull) {
                EXPECT_EQ(e.column(), QStringLiteral("nome"));
            }
            EXPECT_EQ(e.sql(), insert);
        }
        EXPECT_EQ(conn().transactionDepth(), 0);
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_cv")).toInt(), 1);  // row 10 rolled back
        Query* q = conn().takeKeptStatement(insert);
        q->bind({{":k", 20}, {":nome", "ok"}}).exec();
        conn().giveBackKeptStatement(q);
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT nome FROM t_cv WHERE k = 20")).toString(), "ok");
    }
}

// Writes sent ahead inside a transaction arrive with the next statement that waits, in order, in one
// round trip. One that fails fails that statement with its own error and label, every statement after
// it until the rollback (never a commit that ends as a rollback), and leaves nothing behind: the kept
// statements and the connection work afterwards, a name the server never parsed included.
TEST_P(PgStatementTest, WritesSentAheadFailWithTheirOwnErrorAndRollBack) {
    conn().execute(QStringLiteral("CREATE TABLE t_sent (k INTEGER PRIMARY KEY, v INTEGER CHECK (v < 100))"));
    const QString insert = QStringLiteral("INSERT INTO t_sent (k, v) VALUES (:k, :v)");
    const QString bad = QStringLiteral("INSERT INTO t_sent_missing (k) VALUES (:k)");
    // Sent, they are read back in order with the statement that waits.
    {
        Transaction tx(conn());
        for (int k = 1; k <= 3; ++k) {
            Query* q = conn().takeKeptStatement(insert);
            q->bind({{":k", k}, {":v", k * 10}}).send(QStringLiteral("linha %1").arg(k));
            conn().giveBackKeptStatement(q);
        }
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SUM(v) FROM t_sent WHERE k > :k"), {{":k", 0}}).toInt(), 60);
        tx.commit();
    }
    EXPECT_FALSE(conn().sentFailure(nullptr, nullptr));
    struct Case {
        const char* what;
        QString sql;
        int k, v;
        DbError::Kind kind;
    };
    const Case cases[] = {
        {"a row the table refuses", insert, 5, 500, DbError::Kind::Check},
        {"a duplicate key", insert, 1, 1, DbError::Kind::Unique},
        {"a statement the server cannot parse, kept by name", bad, 9, 0, DbError::Kind::Syntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Transaction tx(conn());
            Query* q = conn().takeKeptStatement(insert);
            q->bind({{":k", 4}, {":v", 40}}).send(QStringLiteral("antes"));
            conn().giveBackKeptStatement(q);
            q = conn().takeKeptStatement(c.sql);
            q->bind({{":k", c.k}, {":v", c.v}}).send(QStringLiteral("a falha"));
            conn().giveBackKeptStatement(q);
            q = conn().takeKeptStatement(insert);
            q->bind({{":k", 6}, {":v", 60}}).send(QStringLiteral("depois"));
            conn().giveBackKeptStatement(q);
            try {
                conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_sent WHERE k > :k"), {{":k", 0}});
                ADD_FAILURE() << "the statement after the failure went through";
            } catch (const DbError& e) {
                EXPECT_EQ(int(e.kind()), int(c.kind)) << e.message().toStdString();
                EXPECT_EQ(e.sql(), c.sql);
            }
            QString label;
            EXPECT_TRUE(conn().sentFailure(&label, nullptr));
            EXPECT_EQ(label, QStringLiteral("a falha"));
            // Nothing else gets through, the commit least of all.
            EXPECT_THROW(conn().execute(insert, {{":k", 7}, {":v", 7}}), DbError);
            tx.commit();
            ADD_FAILURE() << "the commit went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.sql(), c.sql);
        }
        EXPECT_EQ(conn().transactionDepth(), 0);
        QString label;
        DbError error(DbError::Kind::Other, QString());
        EXPECT_TRUE(conn().sentFailure(&label, &error));
        EXPECT_EQ(label, QStringLiteral("a falha"));
        EXPECT_EQ(int(error.kind()), int(c.kind));
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_sent")).toInt(), 3);
        // The same kept statements, sent again, work.
        {
            Transaction tx(conn());
            EXPECT_FALSE(conn().sentFailure(nullptr, nullptr));
            Query* q = conn().takeKeptStatement(insert);
            q->bind({{":k", 8}, {":v", 80}}).send(QStringLiteral("de novo"));
            conn().giveBackKeptStatement(q);
            tx.commit();
        }
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT v FROM t_sent WHERE k = 8")).toInt(), 80);
        conn().execute(QStringLiteral("DELETE FROM t_sent WHERE k = 8"));
    }
    // Outside a transaction a sent statement runs at once.
    Query q(conn(), insert);
    q.bind({{":k", 9}, {":v", 90}}).send(QStringLiteral("fora"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_sent")).toInt(), 4);
    EXPECT_THROW(q.bind({{":k", 9}, {":v", 1}}).send(QStringLiteral("fora")), DbError);
}

// Names bound in any order, again and again, each reach their own place; a name the statement does
// not use changes nothing.
TEST_P(PgStatementTest, NamesBoundInAnyOrderReachTheirPlaces) {
    Query q(conn(), QStringLiteral("SELECT :a || '-' || :b || '-' || :c || '-' || :a"));
    struct Case {
        std::vector<const char*> order;
        const char* expected;
    };
    const Case cases[] = {
        {{":a", ":b", ":c"}, "A-B-C-A"},
        {{":c", ":a", ":b"}, "A-B-C-A"},
        {{":b", ":x", ":c", ":a"}, "A-B-C-A"},
        {{":c", ":b", ":a", ":c"}, "A-B-C-A"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(run);
        ++run;
        for (const char* name : c.order) {
            const QString n = QString::fromLatin1(name);
            q.bind(n, n.mid(1).toUpper() + (n == QLatin1String(":x") ? QStringLiteral("?") : QString()));
        }
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QLatin1String(c.expected));
        EXPECT_EQ(q.boundValue(QStringLiteral(":b")).toString(), QStringLiteral("B"));
        EXPECT_FALSE(q.boundValue(QStringLiteral(":x")).isValid());
    }
}

// A read sent ahead inside a transaction has its rows once a later statement has waited for its own;
// the BEGIN travels with the first statement, and a transaction with none still ends cleanly.
TEST_P(PgStatementTest, ReadsSentAheadArriveWithTheNextStatement) {
    conn().execute(QStringLiteral("CREATE TABLE t_ahead (k INTEGER PRIMARY KEY, v VARCHAR(10))"));
    conn().execute(QStringLiteral("INSERT INTO t_ahead VALUES (1, 'um'), (2, 'dois')"));
    {
        Transaction tx(conn());
        Query read(conn(), QStringLiteral("SELECT v FROM t_ahead WHERE k = :k"));
        read.bind(QStringLiteral(":k"), 2).send(QStringLiteral("leitura"));
        conn().execute(QStringLiteral("INSERT INTO t_ahead VALUES (:k, :v)"), {{":k", 3}, {":v", "três"}});
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.str(QStringLiteral("v")), QStringLiteral("dois"));
        EXPECT_FALSE(read.next());
        tx.commit();
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT v FROM t_ahead WHERE k = 3")).toString(), QStringLiteral("três"));
    { Transaction tx(conn()); tx.commit(); }
    { Transaction tx(conn()); }
    EXPECT_EQ(conn().transactionDepth(), 0);
    // A first statement the server refuses rolls back with its BEGIN; the session goes on.
    try {
        Transaction tx(conn());
        conn().execute(QStringLiteral("INSERT INTO t_ahead VALUES (1, 'repetido')"));
        tx.commit();
        ADD_FAILURE() << "a duplicate key went through";
    } catch (const DbError& e) {
        EXPECT_EQ(int(e.kind()), int(DbError::Kind::Unique));
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM t_ahead")).toInt(), 3);
}

// The server ends the session (restart, network, an administrator): the next statement fails as a
// lost connection, the open transaction's rows are gone, and nothing crashes on the way out.
TEST_P(PgStatementTest, LostServerIsReportedAsALostConnection) {
    conn().execute(QStringLiteral("CREATE TABLE t_lost (n INTEGER)"));
    auto admin = openAnother();
    const int pid = conn().scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    try {
        Transaction tx(conn());
        conn().execute(QStringLiteral("INSERT INTO t_lost VALUES (:n)"), {{":n", 1}});
        admin->execute(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{":p", pid}});
        conn().execute(QStringLiteral("INSERT INTO t_lost VALUES (:n)"), {{":n", 2}});
        tx.commit();
        ADD_FAILURE() << "the statement after the end of the session went through";
    } catch (const DbError& e) {
        EXPECT_EQ(int(e.kind()), int(DbError::Kind::Connection)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("conexão com o servidor"))) << e.message().toStdString();
    }
    EXPECT_EQ(admin->scalar(QStringLiteral("SELECT COUNT(*) FROM t_lost")).toInt(), 0);
    EXPECT_THROW(conn().scalar(QStringLiteral("SELECT :n"), {{":n", 1}}), DbError);
}

INSTANTIATE_TEST_SUITE_P(Db, PgStatementTest, ::testing::Values(Dialect::Postgres), test::dialectParamName);
