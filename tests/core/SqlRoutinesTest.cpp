/*
 * Checks, under the database connection chosen by the test parameter, that SqlDateTimeLiteral
 * gives text that matches and orders like a bound date-time. It also checks that RunSqlFlagError
 * reports each statement's outcome while keeping a failure flag that stays set once raised.
 */
#include "common/DbFixture.h"
#include "core/SqlRoutines.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::core;

class SqlRoutinesTest : public test::DbTest {};

TEST_P(SqlRoutinesTest, DateTimeLiteralMatchesTheBoundValue) {
    const QDateTime dt(QDate(2024, 12, 25), QTime(14, 5, 9));
    const QString lit = SqlDateTimeLiteral(dt, dialect());
    // Postgres gets a typed TIMESTAMP literal, and the other dialect gets a quoted text of the
    // same zero-padded form, so 14:05:09 keeps its leading zeros.
    EXPECT_EQ(lit, conn().isPostgres() ? "TIMESTAMP '2024-12-25 14:05:09'" : "'2024-12-25 14:05:09'");
    // An invalid QDateTime becomes the bare NULL keyword, not a quoted empty text.
    EXPECT_EQ(SqlDateTimeLiteral(QDateTime(), dialect()), "NULL");
    // The literal compares equal to the value the database layer stores, and orders as a date-time.
    conn().execute(QStringLiteral("CREATE TABLE t_lit (dt %1)").arg(conn().isPostgres() ? "TIMESTAMP" : "TEXT"));
    conn().execute(QStringLiteral("INSERT INTO t_lit VALUES (:dt)"), {{":dt", dt}});
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM t_lit WHERE dt = " + lit).toInt(), 1);
    // One second later and forty days earlier bracket the stored row, so the text column's
    // comparison has to follow date order as well.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM t_lit WHERE dt < " + SqlDateTimeLiteral(dt.addSecs(1), dialect())).toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM t_lit WHERE dt > " + SqlDateTimeLiteral(dt.addDays(-40), dialect())).toInt(), 1);
}

TEST_P(SqlRoutinesTest, FlagCollectsTheFailuresOfASeries) {
    conn().execute(QStringLiteral("CREATE TABLE t_flag (k INTEGER PRIMARY KEY)"));
    bool failed = false;
    EXPECT_TRUE(RunSqlFlagError(conn(), failed, "INSERT INTO t_flag VALUES (:k)", {{":k", 1}}));
    EXPECT_FALSE(failed);
    // Repeating key 1 breaks the primary key. The call returns false instead of throwing, and it
    // raises the flag.
    EXPECT_FALSE(RunSqlFlagError(conn(), failed, "INSERT INTO t_flag VALUES (:k)", {{":k", 1}}));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(RunSqlFlagError(conn(), failed, "INSERT INTO t_flag VALUES (:k)", {{":k", 2}}));
    EXPECT_TRUE(failed);  // a later success leaves it set
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM t_flag").toInt(), 2);
}

ZC_DB_TEST_SUITE(SqlRoutinesTest);
