#pragma once
// One fixture for every database test: each test gets a new database with the whole schema, on SQLite
// (a file in a temporary folder) and on PostgreSQL (a database of its own, schema "zc", in the test
// cluster that scripts/test.sh starts). The schema is built once into a template and copied for each
// test. Under CI a missing PostgreSQL fails the test instead of skipping it.
//
//   class StockTest : public zc::test::DbTest {};
//   TEST_P(StockTest, MovesCounters) { auto& db = conn(); ... }
//   ZC_DB_TEST_SUITE(StockTest);

#include "platform/db/Connection.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

#include <QTemporaryDir>

namespace zc::test {

// Parameters of the test PostgreSQL cluster from the environment (ZC_PG_HOST, ZC_PG_PORT, ZC_PG_USER,
// ZC_PG_DB); false when it is not configured.
bool postgresConfigured(db::ConnectionParams* out = nullptr);
bool runningUnderCi();

class DbTest : public ::testing::TestWithParam<db::Dialect> {
protected:
    void SetUp() override;
    void TearDown() override;

    db::Connection& conn() { return *m_conn; }
    db::Dialect dialect() const { return GetParam(); }
    // Parameters that open another connection to this test's database (another workstation).
    const db::ConnectionParams& params() const { return m_params; }
    std::unique_ptr<db::Connection> openAnother() const;
    // A folder of this test, removed afterwards.
    QString tempPath() const;

    // Set to false in a derived fixture's constructor for a database with no tables at all.
    bool m_createSchema = true;

private:
    db::ConnectionParams m_params;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Connection> m_conn;
    QString m_pgDatabase;
};

std::string dialectParamName(const ::testing::TestParamInfo<db::Dialect>& info);

}  // namespace zc::test

#define ZC_DB_TEST_SUITE(Fixture)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Db, Fixture,                                                            \
                             ::testing::Values(::zc::db::Dialect::SQLite, ::zc::db::Dialect::Postgres), \
                             ::zc::test::dialectParamName)
