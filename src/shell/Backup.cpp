/*
 * Writes a backup of the open database to a file the user names. SQLite databases are copied
 * inside SQLite with VACUUM INTO; any other database is dumped by running pg_dump in custom
 * format. run checks the target, reserves a free temporary name in the same folder, has the engine
 * write there, and only after success replaces the target, so a failed run leaves an existing
 * backup untouched. Every failure is logged and returned with a general message plus a detail.
 */
#include "shell/Backup.h"

#include "core/AppContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryFile>

Q_LOGGING_CATEGORY(lcBackup, "zc.backup")

namespace zc::shell {

namespace {

const QString kBackupProblem = QStringLiteral("Ocorreu um problema na rotina de backup. Verifique.");

// Example: "C:\dados" becomes "C:/dados/"; an empty folder stays empty, so no bare "/" is
// produced.
QString backupWithSlash(QString folder) {
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

}  // namespace

Backup::Backup(core::AppContext& ctx, QString pgDump) : m_ctx(ctx), m_pgDump(std::move(pgDump)) {}

// Cuts the path just after the first occurrence of the marker folder, so backups of any subfolder
// go to that folder itself; without the marker the normalised base is returned.
QString Backup::backupFolder(const QString& dirBase) {
    const QString base = backupWithSlash(dirBase);
    const QString marker = QStringLiteral("Parvino/");
    const int at = base.indexOf(marker);
    return at >= 0 ? base.left(at + marker.size()) : base;
}

QString Backup::proposedFile() const {
    const auto& s = m_ctx.session();
    if (m_ctx.db().isSQLite()) {
        // The embedded database lives in the data folder; its copy goes beside it.
        const QString folder = QFileInfo(m_ctx.db().params().sqlitePath).absolutePath();
        return backupWithSlash(folder) + QStringLiteral("Pembrol_bkp.db");
    }
    // When DirBase is empty, the data folder is used in its place.
    const QString folder = backupFolder(s.DirBase.isEmpty() ? s.Dirdados : s.DirBase);
    return folder + QStringLiteral("Pembrol.bak");
}

BackupResult Backup::fail(const QString& detail) const {
    qCWarning(lcBackup).noquote() << "backup failed:" << detail;
    return {false, kBackupProblem, detail};
}

BackupResult Backup::run(const QString& file) {
    const QString target = file.trimmed();
    if (target.isEmpty()) return fail(QStringLiteral("Informe o arquivo do backup."));
    const QFileInfo info(target);
    if (!info.absoluteDir().exists()) return fail(QStringLiteral("A pasta %1 não existe.").arg(info.absolutePath()));
    if (info.isDir()) return fail(QStringLiteral("%1 é uma pasta.").arg(target));
    // Paths are compared after making them absolute, so a relative path that points at the live
    // database file is refused as well.
    if (m_ctx.db().isSQLite() &&
        info.absoluteFilePath() == QFileInfo(m_ctx.db().params().sqlitePath).absoluteFilePath())
        return fail(QStringLiteral("O backup não pode ser gravado sobre o próprio banco de dados."));

    // A free name in the target's folder, so the final rename stays on one file system.
    QString tmp;
    {
        QTemporaryFile t(info.absoluteDir().filePath(QStringLiteral(".zc_backup_XXXXXX")));
        if (!t.open()) return fail(QStringLiteral("Não foi possível gravar na pasta %1.").arg(info.absolutePath()));
        tmp = t.fileName();
    }  // removed here: VACUUM INTO needs a name that does not exist yet
    QFile::remove(tmp);

    BackupResult r;
    try {
        // Exceptions from the query or the process become an ordinary failed result, so the
        // temporary file is still removed below.
        r = m_ctx.db().isSQLite() ? runSqlite(tmp) : runPostgres(tmp);
    } catch (const std::exception& e) {
        r = fail(QString::fromUtf8(e.what()));
    }
    if (!r.ok) {
        QFile::remove(tmp);
        return r;
    }
    // Access is limited to the owner before the file takes its final name.
    QFile::setPermissions(tmp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The old target is removed first because QFile::rename does not overwrite an existing file.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(tmp);
        return fail(QStringLiteral("Não foi possível substituir o arquivo %1.").arg(target));
    }
    if (!QFile::rename(tmp, target)) {
        QFile::remove(tmp);
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(target));
    }
    qCInfo(lcBackup).noquote() << "backup written to" << target;
    return {true, {}, {}};
}

BackupResult Backup::runSqlite(const QString& tmp) {
    // A consistent copy of the open database, taken inside SQLite, with the path bound.
    m_ctx.db().execute(QStringLiteral("VACUUM INTO :arquivo"), {{QStringLiteral(":arquivo"), tmp}});
    if (!QFileInfo::exists(tmp)) return fail(QStringLiteral("O arquivo do backup não foi criado."));
    return {true, {}, {}};
}

BackupResult Backup::runPostgres(const QString& tmp) {
    const auto& p = m_ctx.db().params();
    // With --no-password, pg_dump fails instead of waiting at a prompt. The port is always passed,
    // while host, user and schema are passed only when set.
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + tmp};
    if (!p.host.isEmpty()) args << QStringLiteral("--host=") + p.host;
    args << QStringLiteral("--port=") + QString::number(p.port);
    if (!p.user.isEmpty()) args << QStringLiteral("--username=") + p.user;
    if (!p.schema.isEmpty()) args << QStringLiteral("--schema=") + p.schema;
    args << QStringLiteral("--dbname=") + p.database;

    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment, never on the command line.
    if (!p.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), p.password);
    proc.setProcessEnvironment(env);
    proc.start(m_pgDump, args);
    // waitForStarted fails when the program cannot be found or started.
    if (!proc.waitForStarted())
        return fail(QStringLiteral("O programa %1 não foi encontrado (pacote postgresql-client).").arg(m_pgDump));
    // After the timeout the process is killed and then waited for, so it has ended before the
    // temporary file is removed.
    if (!proc.waitForFinished(kTimeoutSeconds * 1000)) {
        proc.kill();
        proc.waitForFinished();
        return fail(QStringLiteral("O backup excedeu o tempo limite."));
    }
    // A crash or a non-zero exit code fails, with pg_dump's trimmed error output as the detail.
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
        return fail(QString::fromLocal8Bit(proc.readAllStandardError()).trimmed());
    if (!QFileInfo::exists(tmp)) return fail(QStringLiteral("O arquivo do backup não foi criado."));
    return {true, {}, {}};
}

}  // namespace zc::shell
