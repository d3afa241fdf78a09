#include "common/DbFixture.h"

#include "platform/db/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <unistd.h>

namespace zc::test {

namespace {
QAtomicInt g_serial;
}

bool runningUnderCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

bool postgresConfigured(db::ConnectionParams* out) {
    const QString host = qEnvironmentVariable("ZC_PG_HOST");
    if (host.isEmpty()) return false;
    if (out) {
        out->dialect = db::Dialect::Postgres;
        out->host = host;
        out->port = qEnvironmentVariableIntValue("ZC_PG_PORT");
        if (out->port == 0) out->port = 5432;
        out->user = qEnvironmentVariable("ZC_PG_USER");
        out->password = qEnvironmentVariable("ZC_PG_PASSWORD");
        out->database = qEnvironmentVariable("ZC_PG_DB");
    }
    return true;
}

std::string dialectParamName(const ::testing::TestParamInfo<db::Dialect>& info) {
    return info.param == db::Dialect::SQLite ? "SQLite" : "Postgres";
}

void DbTest::SetUp() {
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    if (GetParam() == db::Dialect::SQLite) {
        m_params.dialect = db::Dialect::SQLite;
        m_params.sqlitePath = m_dir->filePath(QStringLiteral("test.db"));
        m_conn = std::make_unique<db::Connection>(m_params);
    } else {
        if (!postgresConfigured(&m_params)) {
            if (runningUnderCi()) FAIL() << "PostgreSQL is not configured (ZC_PG_HOST) but CI needs it";
            GTEST_SKIP() << "PostgreSQL not configured; run through scripts/test.sh";
        }
        m_pgSchema = QStringLiteral("t%1_%2").arg(::getpid()).arg(g_serial.fetchAndAddRelaxed(1));
        {
            db::Connection admin(m_params);
            admin.execute(QStringLiteral("CREATE SCHEMA %1").arg(m_pgSchema));
        }
        m_params.schema = m_pgSchema;
        m_conn = std::make_unique<db::Connection>(m_params);
    }
    if (m_createSchema) db::Schema::builtIn().ensure(*m_conn);
}

void DbTest::TearDown() {
    m_conn.reset();
    if (!m_pgSchema.isEmpty()) {
        db::ConnectionParams p = m_params;
        p.schema.clear();
        try {
            db::Connection admin(p);
            admin.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_pgSchema));
        } catch (...) {
        }
    }
    m_dir.reset();
}

std::unique_ptr<db::Connection> DbTest::openAnother() const { return std::make_unique<db::Connection>(m_params); }

QString DbTest::tempPath() const { return m_dir->path(); }

}  // namespace zc::test
