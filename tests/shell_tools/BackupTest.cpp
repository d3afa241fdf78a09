/*
 * Tests of the backup tool on a filled database: how the backup folder is chosen, a backup that
 * opens again with the same rows, and failures that leave an earlier backup file as it was. fill()
 * adds two holidays and one user. holidaysOf() reads the holidays from any connection in date
 * order, so the source and the copy compare line by line. On PostgreSQL the dump is loaded with
 * pg_restore after the test schema is renamed aside, and TearDown drops that renamed schema before
 * the fixture's own teardown runs.
 */
#include "ShellFixture.h"
#include "platform/db/Query.h"
#include "shell/Backup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

class BackupTest : public test::ShellDbTest {
protected:
    void fill() {
        conn().execute("INSERT INTO feriados (dtferiado, nome) VALUES (:d, 'NATAL')", {{":d", QDate(2024, 12, 25)}});
        // The doubled quote is an escaped quote in SQL; with the accented letter it checks that
        // quoting and non-ASCII text survive the copy.
        conn().execute("INSERT INTO feriados (dtferiado, nome) VALUES (:d, 'TIRADENTES D''ÁVILA')", {{":d", QDate(2024, 4, 21)}});
        addUser("ANA", "pw");
    }
    // The rows as another program would read them back.
    static QStringList holidaysOf(db::Connection& c) {
        QStringList out;
        db::Query q(c, "SELECT dtferiado, nome FROM feriados ORDER BY dtferiado");
        q.exec();
        while (q.next()) out << q.date("dtferiado").toString(Qt::ISODate) + " " + q.str("nome");
        return out;
    }
    void restorePostgres(const QString& file) {
        // The dump recreates the test's own schema: move the original aside first.
        const QString schema = params().schema;
        // The admin connection has no schema set, so it can rename the test schema from outside
        // it.
        db::ConnectionParams admin = params();
        admin.schema.clear();
        db::Connection a(admin);
        // The restore recreates the schema under its original name, so the original has to be
        // moved out of the way first.
        a.execute("ALTER SCHEMA " + schema + " RENAME TO " + schema + "_orig");
        QProcess p;
        QStringList args{"--no-password", "--host=" + admin.host, "--port=" + QString::number(admin.port), "--dbname=" + admin.database, file};
        // The user name is passed only when set; otherwise pg_restore uses its own default.
        if (!admin.user.isEmpty()) args.prepend("--username=" + admin.user);
        p.start("pg_restore", args);
        // Waits up to two minutes; a failed ASSERT here returns from this helper only.
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Recorded so TearDown knows which moved schema to drop.
        m_renamed = schema + "_orig";
    }
    void TearDown() override {
        // Empty when no restore ran, as on SQLite, so nothing is dropped.
        if (!m_renamed.isEmpty()) {
            db::ConnectionParams admin = params();
            admin.schema.clear();
            db::Connection a(admin);
            a.execute("DROP SCHEMA " + m_renamed + " CASCADE");
        }
        test::ShellDbTest::TearDown();
    }
    QString m_renamed;
};

}  // namespace

TEST(BackupFolderTest, ParvinoFolderOrTheSharedFolder) {
    struct Case { const char* dirBase; const char* folder; };
    // A base path inside a Parvino folder maps to that folder, backslash paths become forward
    // slashes, any other path is kept with a trailing slash, and a name that merely starts with
    // Parvino does not count.
    const Case kCases[] = {
        {"/srv/Parvino/dados/", "/srv/Parvino/"},
        {"\\\\servidor\\Parvino\\Dados\\", "//servidor/Parvino/"},
        {"/srv/dados", "/srv/dados/"},
        {"/srv/Parvinos/", "/srv/Parvinos/"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dirBase);
        EXPECT_EQ(Backup::backupFolder(c.dirBase), QString::fromUtf8(c.folder));
    }
}

TEST_P(BackupTest, BackupOpensWithTheSameRows) {
    fill();
    auto ctx = context();
    Backup backup(*ctx);
    const QString file = tempPath() + "/copia.bak";
    // An older file already sits at the target, so the backup has to replace it.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();

    const BackupResult r = backup.run(file);
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    const QStringList expected = holidaysOf(conn());
    ASSERT_EQ(expected.size(), 2);
    // No hidden .zc_backup_* file is left in the folder after success.
    EXPECT_TRUE(QDir(tempPath()).entryList({".zc_backup_*"}, QDir::Files | QDir::Hidden).isEmpty());

    // On SQLite the backup is itself a database file and opens directly; on PostgreSQL it is a
    // dump that has to be restored first.
    if (dialect() == db::Dialect::SQLite) {
        db::ConnectionParams p;
        p.sqlitePath = file;
        db::Connection copy(p);
        EXPECT_EQ(holidaysOf(copy), expected);
        EXPECT_EQ(copy.scalar("SELECT COUNT(*) FROM us").toInt(), 1);
    } else {
        restorePostgres(file);
        auto restored = openAnother();
        EXPECT_EQ(holidaysOf(*restored), expected);
        EXPECT_EQ(restored->scalar("SELECT COUNT(*) FROM us").toInt(), 1);
    }
}

TEST_P(BackupTest, FailureKeepsThePreviousFileAndSaysSo) {
    fill();
    auto ctx = context();
    // The parent folder does not exist, so the run must fail without creating the file.
    const QString missing = tempPath() + "/nao-existe/copia.bak";
    BackupResult r = Backup(*ctx).run(missing);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Ocorreu um problema na rotina de backup. Verifique.");
    EXPECT_FALSE(QFile::exists(missing));

    // A client program that fails leaves the earlier backup as it was.
    const QString file = tempPath() + "/copia.bak";
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();
    if (dialect() == db::Dialect::Postgres) {
        // The second argument is "false", a program that always exits with an error.
        r = Backup(*ctx, "false").run(file);
        EXPECT_FALSE(r.ok);
    } else {
        // The target is the database file itself, which the backup refuses.
        r = Backup(*ctx).run(params().sqlitePath);
        EXPECT_FALSE(r.ok);   // never over the database itself
    }
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The earlier backup is byte for byte what it was.
    EXPECT_EQ(again.readAll(), QByteArray("an older backup"));
}

ZC_DB_TEST_SUITE(BackupTest);
