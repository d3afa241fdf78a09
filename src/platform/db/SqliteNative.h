#pragma once
// What Qt's SQLite driver does not offer, done on its native handle: Unicode upper/lower (so a search
// ignores case beyond ASCII, as the server does), a read-only authorizer for connections that run
// statements typed by users, and the check of a database file before anything opens it for writing.

#include <QSet>
#include <QString>

class QSqlDatabase;

namespace zc::db {

// Tables a restricted connection may not read and columns it reads as NULL (lower case).
struct ReadRestriction {
    QSet<QString> deniedTables;
    QSet<QString> hiddenColumns;
};

namespace sqlite {

// Replaces upper() and lower() of the connection by code-point mappings of the whole Unicode range,
// and adds zc_sem_acento(), the capitals of a text without its accents.
void installUnicodeCase(QSqlDatabase& db);

// From now on the connection compiles nothing but reads: every write, PRAGMA, ATTACH, transaction
// command and the denied tables are refused by SQLite itself, hidden columns read as NULL. The
// restriction lives as long as the connection (the caller keeps it).
void installReadAuthorizer(QSqlDatabase& db, const ReadRestriction* restriction);

// State of an embedded database file, found without writing a byte to it.
enum class FileState { Missing, Empty, NotDatabase, Truncated, Damaged, Unreadable, Ok };
struct FileCheck {
    FileState state = FileState::Ok;
    QString detail;   // what the check found (bytes, SQLite's own words)
};
FileCheck checkFile(const QString& path);

}  // namespace sqlite
}  // namespace zc::db
