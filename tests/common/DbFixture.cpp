#include "common/DbFixture.h"

#include "platform/db/Schema.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace zc::test {

namespace {

QAtomicInt g_serial;

// Every test runs in a process of its own (CTest runs one case per process), so the schema is built
// once into a template kept across processes and each test starts from a copy of it. The template is
// named after a digest of everything that shapes it: a change of the description builds a new one.
// The revision changes with the way this fixture builds its templates.
constexpr auto kTemplateRevision = "1";
// The schema every PostgreSQL test database works in.
constexpr auto kPgSchema = "zc";

// The description files as compiled in, and the code that turns them into SQL (a digest of its source,
// refreshed by CMake whenever that source changes). Hashing the text is quicker than parsing it, and the
// parse is needed only when a template is built.
QString schemaDigest(db::Dialect d) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(kTemplateRevision);
    h.addData(ZC_SCHEMA_CODE_DIGEST);
    h.addData(db::dialectName(d).toUtf8());
    const QDir dir(QStringLiteral(":/schema"));
    for (const QString& f : dir.entryList({QStringLiteral("*.schema")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read a schema resource");
        h.addData(f.toUtf8());
        h.addData(file.readAll());
    }
    return QString::fromLatin1(h.result().toHex().left(16));
}

// SQLite: a database file in the build folder, written under a name of this process and renamed into
// place, so a process that reads it never sees a half-written one.
QString sqliteTemplate() {
    static const QString path = [] {
        const QString dir = QStringLiteral(ZC_TEST_CACHE_DIR);
        const QString target = dir + QStringLiteral("/schema-") + schemaDigest(db::Dialect::SQLite) + QStringLiteral(".db");
        if (QFile::exists(target)) return target;
        QDir().mkpath(dir);
        const QString building = target + QStringLiteral(".%1.tmp").arg(::getpid());
        QFile::remove(building);
        {
            db::ConnectionParams p;
            p.sqlitePath = building;
            db::Connection c(p);
            db::Schema::builtIn().ensure(c);
            // Left in WAL mode, which the file records: a copy opens without rewriting its header, and
            // its commits sync only the log, not the whole copied file. Closing the last connection
            // folds the log back into the file.
        }
        if (QFile::exists(building + QStringLiteral("-wal"))) throw std::runtime_error("the SQLite template kept its log");
        if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(building);
            if (!QFile::exists(target)) throw std::runtime_error("cannot write the SQLite template database");
        }
        // Templates of earlier schema descriptions are of no more use to this build.
        for (const QString& old : QDir(dir).entryList({QStringLiteral("schema-*.db")}, QDir::Files))
            if (QDir(dir).filePath(old) != target) QFile::remove(QDir(dir).filePath(old));
        return target;
    }();
    return path;
}

db::ConnectionParams adminParams() {
    db::ConnectionParams p;
    postgresConfigured(&p);
    return p;
}

// The connection that creates and drops the test databases, opened once per process. It is never
// closed by hand: the process ends with it.
db::Connection& admin() {
    static db::Connection* const c = new db::Connection(adminParams());
    return *c;
}

// PostgreSQL: a template database in the test cluster, built under an advisory lock so that parallel
// test processes build it once. Connections to it are refused afterwards: CREATE DATABASE … TEMPLATE
// fails while anyone is connected to the template.
QString postgresTemplate() {
    static const QString name = [] {
        db::Connection& admin = zc::test::admin();
        const QString target = QStringLiteral("zc_tpl_") + schemaDigest(db::Dialect::Postgres);
        const auto exists = [&] {
            return admin.exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral(":n"), target}});
        };
        if (exists()) return target;
        admin.execute(QStringLiteral("SELECT pg_advisory_lock(7302019)"));
        try {
            if (!exists()) {
                const QString building = target + QStringLiteral("_b%1").arg(::getpid());
                admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
                admin.execute(QStringLiteral("CREATE DATABASE %1").arg(building));
                {
                    db::ConnectionParams p = adminParams();
                    p.database = building;
                    db::Connection c(p);
                    c.execute(QStringLiteral("CREATE SCHEMA %1").arg(QLatin1String(kPgSchema)));
                    c.execute(QStringLiteral("SET search_path TO %1").arg(QLatin1String(kPgSchema)));
                    db::Schema::builtIn().ensure(c);
                }
                admin.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, target));
                admin.execute(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(target));
            }
        } catch (...) {
            admin.execute(QStringLiteral("SELECT pg_advisory_unlock(7302019)"));
            throw;
        }
        admin.execute(QStringLiteral("SELECT pg_advisory_unlock(7302019)"));
        return target;
    }();
    return name;
}

}  // namespace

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
        if (m_createSchema) {
            // A plain copy: the file is thrown away after the test, so it needs no flush to disk.
            std::error_code err;
            std::filesystem::copy_file(QFile::encodeName(sqliteTemplate()).toStdString(),
                                       QFile::encodeName(m_params.sqlitePath).toStdString(), err);
            ASSERT_FALSE(err) << "copying the SQLite template: " << err.message();
        }
        m_conn = std::make_unique<db::Connection>(m_params);
    } else {
        if (!postgresConfigured(&m_params)) {
            if (runningUnderCi()) FAIL() << "PostgreSQL is not configured (ZC_PG_HOST) but CI needs it";
            GTEST_SKIP() << "PostgreSQL not configured; run through scripts/test.sh";
        }
        // A database of the test's own, so another connection (another workstation, a child process,
        // pg_dump) sees exactly this test's data.
        m_pgDatabase = QStringLiteral("zc_t%1_%2").arg(::getpid()).arg(g_serial.fetchAndAddRelaxed(1));
        // FILE_COPY: the template is small and the cluster runs without fsync, so copying its files
        // beats writing every page through the log.
        if (m_createSchema) {
            admin().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(m_pgDatabase, postgresTemplate()));
        } else {
            admin().execute(QStringLiteral("CREATE DATABASE %1").arg(m_pgDatabase));
        }
        m_params.database = m_pgDatabase;
        if (!m_createSchema) {
            db::Connection c(m_params);
            c.execute(QStringLiteral("CREATE SCHEMA %1").arg(QLatin1String(kPgSchema)));
        }
        m_params.schema = QLatin1String(kPgSchema);
        m_conn = std::make_unique<db::Connection>(m_params);
    }
}

void DbTest::TearDown() {
    m_conn.reset();
    if (!m_pgDatabase.isEmpty()) {
        try {
            // FORCE ends connections a test left open (a derived fixture's context outlives TearDown).
            admin().execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
        } catch (...) {
        }
    }
    m_dir.reset();
}

std::unique_ptr<db::Connection> DbTest::openAnother() const { return std::make_unique<db::Connection>(m_params); }

QString DbTest::tempPath() const { return m_dir->path(); }

}  // namespace zc::test
