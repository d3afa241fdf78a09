// Statements on SQLite run through SQLite's own API (platform/db/SqliteStatement): values must read and
// bind exactly as Qt's driver reads and binds them, failures must be reported with SQLite's words, and
// a connection must close cleanly under statements still open.
#include "common/DbFixture.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace zc;
using namespace zc::db;

namespace {

class SqliteStatementTest : public test::DbTest {};

void expectSameVariant(const QVariant& qt, const QVariant& ours, const QString& column) {
    SCOPED_TRACE(column.toStdString());
    EXPECT_EQ(ours.metaType(), qt.metaType()) << ours.typeName() << " vs " << qt.typeName();
    EXPECT_EQ(ours.isNull(), qt.isNull());
    EXPECT_EQ(ours, qt) << ours.toString().toStdString() << " vs " << qt.toString().toStdString();
}

}  // namespace

// Every declared type of the schema, with and without a value, and computed columns: the same value
// types, values and column descriptions as Qt's own driver gives for the same rows.
TEST_P(SqliteStatementTest, ValuesReadAsQtsDriverReadsThem) {
    conn().execute(QStringLiteral(
        "CREATE TABLE t_read (i INTEGER, n NUMERIC(19,4), r REAL, d DOUBLE, v VARCHAR(20), t TEXT, dt DATE, "
        "ts TIMESTAMP, b BLOB, f BOOLEAN, c CHAR(3))"));
    conn().execute(QStringLiteral(
        "INSERT INTO t_read VALUES (7, 12.5, 0.1, -3, 'D''Ávila ção', 'x', '2024-02-29', '2024-02-29 13:14:15', "
        "x'00ff41', 1, 'ab')"));
    conn().execute(QStringLiteral("INSERT INTO t_read VALUES (NULL, 3, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL, NULL)"));
    const QString select = QStringLiteral(
        "SELECT i, n, r, d, v, t, dt, ts, b, f, c, i + 1 AS soma, count(*) OVER () AS linhas, 'a' || v AS junto, "
        "NULL AS nada, 2.5 AS lit FROM t_read ORDER BY rowid");
    QSqlQuery qt(conn().qdb());
    qt.setForwardOnly(true);
    ASSERT_TRUE(qt.exec(select)) << qt.lastError().text().toStdString();
    Query ours(conn(), select);
    ours.exec();
    const QSqlRecord before = ours.record();  // not yet on a row: names and types only
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(qt.next());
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
        EXPECT_FALSE(ours.value(qtRec.count()).isValid());  // past the last column
    }
    EXPECT_FALSE(ours.next());
    EXPECT_FALSE(ours.value(0).isValid());  // past the last row
    EXPECT_FALSE(ours.next());
    // Run again: the same rows from the start, first() on the first.
    ours.exec();
    EXPECT_TRUE(ours.first());
    EXPECT_EQ(ours.value(0).toInt(), 7);
    EXPECT_TRUE(ours.first());
    EXPECT_TRUE(ours.next());
    EXPECT_FALSE(ours.first());  // forward only
}

// Bound values of every kind arrive as Qt's driver would send them: a null text is NULL, an empty one
// is not; a name used twice takes one value; a name the statement lacks is ignored; values stay bound
// from one run to the next until bound again.
TEST_P(SqliteStatementTest, ValuesAreBoundAsQtsDriverBindsThem) {
    conn().execute(QStringLiteral("CREATE TABLE t_vals (k INTEGER, v TEXT, i INTEGER, f DOUBLE, d DATE, dt TIMESTAMP, b BLOB, w TEXT)"));
    const QByteArray bytes("\x00\x01'\\\xff", 5);
    Query ins(conn(), QStringLiteral("INSERT INTO t_vals VALUES (:k, :v, :i, :f, :d, :dt, :b, :v || '!')"));
    ins.bind({{":k", 1}, {":v", QStringLiteral("D'Ávila; -- :nome ?")}, {":i", qlonglong(9007199254740993LL)},
              {":f", 0.1}, {":d", QDate(2024, 2, 29)}, {":dt", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))},
              {":b", bytes}, {":naoexiste", 5}})
        .exec();
    EXPECT_EQ(ins.numRowsAffected(), 1);
    EXPECT_EQ(ins.lastInsertId().toLongLong(), 1);
    ins.bind({{":k", 2}, {":v", QString()}, {":b", QByteArray("")}}).exec();  // the rest stays bound
    ins.bind({{":k", 3}, {":v", QString("")}, {"i", true}, {":b", QByteArray()}}).exec();
    EXPECT_EQ(ins.boundValue(QStringLiteral(":v")), QVariant(QString("")));

    QSqlQuery qt(conn().qdb());
    ASSERT_TRUE(qt.exec(QStringLiteral(
        "SELECT v, i, f, d, dt, b, w, typeof(v), typeof(b), typeof(i) FROM t_vals ORDER BY k")));
    ASSERT_TRUE(qt.next());
    EXPECT_EQ(qt.value(0).toString(), QStringLiteral("D'Ávila; -- :nome ?"));
    EXPECT_EQ(qt.value(1).toLongLong(), 9007199254740993LL);
    EXPECT_EQ(qt.value(2).toDouble(), 0.1);
    EXPECT_EQ(qt.value(3).toString(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(qt.value(4).toString(), QStringLiteral("2024-12-31 23:59:58"));
    EXPECT_EQ(qt.value(5).toByteArray(), bytes);
    EXPECT_EQ(qt.value(6).toString(), QStringLiteral("D'Ávila; -- :nome ?!"));
    ASSERT_TRUE(qt.next());
    EXPECT_EQ(qt.value(7).toString(), QStringLiteral("null"));  // a null text
    EXPECT_EQ(qt.value(8).toString(), QStringLiteral("blob"));  // empty bytes are not null
    EXPECT_EQ(qt.value(1).toLongLong(), 9007199254740993LL);  // still bound from the first run
    ASSERT_TRUE(qt.next());
    EXPECT_EQ(qt.value(7).toString(), QStringLiteral("text"));  // an empty text is not null
    EXPECT_EQ(qt.value(9).toString(), QStringLiteral("integer"));
    EXPECT_EQ(qt.value(1).toInt(), 1);  // a name given without its colon
    EXPECT_EQ(qt.value(8).toString(), QStringLiteral("null"));
}

// Failures carry SQLite's own words, so they are told apart as before; a failed statement can run again.
TEST_P(SqliteStatementTest, FailuresAreReportedAndTheStatementRunsAgain) {
    conn().execute(QStringLiteral("CREATE TABLE t_u (k INTEGER PRIMARY KEY, v TEXT NOT NULL)"));
    Query ins(conn(), QStringLiteral("INSERT INTO t_u (k, v) VALUES (:k, :v)"));
    ins.bind({{":k", 1}, {":v", "a"}}).exec();
    try {
        ins.exec();
        FAIL() << "a repeated key was taken";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Unique);
    }
    try {
        ins.bind({{":k", 2}, {":v", QVariant()}}).exec();
        FAIL() << "a null was taken";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NotNull);
        EXPECT_EQ(e.column(), QStringLiteral("v"));
    }
    ins.bind({{":k", 2}, {":v", "b"}}).exec();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM t_u")).toInt(), 2);

    const auto kindOf = [&](const QString& sql) {
        try {
            conn().execute(sql);
        } catch (const DbError& e) {
            return e.kind();
        }
        return DbError::Kind::Other;
    };
    EXPECT_EQ(kindOf(QStringLiteral("SELEC 1")), DbError::Kind::Syntax);
    EXPECT_EQ(kindOf(QStringLiteral("SELECT * FROM nao_existe")), DbError::Kind::Syntax);
    // One statement per text, as before: the second is never run silently.
    EXPECT_THROW(conn().execute(QStringLiteral("DELETE FROM t_u; DELETE FROM t_u")), DbError);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT count(*) FROM t_u")).toInt(), 2);
    EXPECT_EQ(conn().execute(QStringLiteral("DELETE FROM t_u WHERE k = 2;  ")), 1);
}

// A read left open does not keep a commit from happening, and a connection closed under open
// statements still closes its file (its write-ahead log is folded back and removed).
TEST_P(SqliteStatementTest, OpenStatementsNeitherBlockACommitNorTheClose) {
    conn().execute(QStringLiteral("CREATE TABLE t_o (k INTEGER)"));
    conn().execute(QStringLiteral("INSERT INTO t_o VALUES (1), (2), (3)"));
    {
        Query read(conn(), QStringLiteral("SELECT k FROM t_o ORDER BY k"));
        read.exec();
        ASSERT_TRUE(read.next());
        Transaction tx(conn());
        conn().execute(QStringLiteral("INSERT INTO t_o VALUES (4)"));
        tx.commit();
        EXPECT_TRUE(read.next());
        EXPECT_EQ(read.value(0).toInt(), 2);
    }
    const QString path = tempPath() + QStringLiteral("/fecha.db");
    ConnectionParams p;
    p.sqlitePath = path;
    auto other = std::make_unique<Connection>(p);
    other->execute(QStringLiteral("CREATE TABLE t (k INTEGER)"));
    other->execute(QStringLiteral("INSERT INTO t VALUES (1), (2)"));
    auto open = std::make_unique<Query>(*other, QStringLiteral("SELECT k FROM t"));
    open->exec();
    ASSERT_TRUE(open->next());
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    other.reset();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(open->next());  // holds nothing any more
}

INSTANTIATE_TEST_SUITE_P(Db, SqliteStatementTest, ::testing::Values(Dialect::SQLite), test::dialectParamName);
