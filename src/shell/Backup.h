#pragma once
// Backup of the main database, written by this workstation. SQLite: a consistent copy of the open
// database through VACUUM INTO. PostgreSQL: the pg_dump client in its custom format (pg_restore reads
// it back). The copy is written beside the target under a temporary name and only then moved over it,
// so a failed backup never destroys the previous one.

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::shell {

struct BackupResult {
    bool ok = false;
    QString message;   // "Ocorreu um problema na rotina de backup. Verifique." on failure
    QString detail;    // what went wrong, for the user and the log
};

class Backup {
public:
    static constexpr int kTimeoutSeconds = 300;

    // pgDump: the client program to run (a test may pass another path).
    explicit Backup(core::AppContext& ctx, QString pgDump = QStringLiteral("pg_dump"));

    // The folder the proposal goes to: the shared folder up to and including its "Parvino" folder
    // when it has one, else the shared folder itself.
    static QString backupFolder(const QString& dirBase);
    // The file proposed when the dialog opens.
    QString proposedFile() const;

    // Writes the backup to the file. Never throws.
    BackupResult run(const QString& file);

private:
    BackupResult fail(const QString& detail) const;
    BackupResult runSqlite(const QString& tmp);
    BackupResult runPostgres(const QString& tmp);

    core::AppContext& m_ctx;
    QString m_pgDump;
};

}  // namespace zc::shell
