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
    bool pagesRead = false;   // the integrity check read every page (not spared by a clean close)
};
// The header is always read. The integrity check, which reads every page of the file, is spared for a
// file that is still exactly as this program left it at its last clean close (see rememberCleanClose)
// and whose pages were all read within the last week.
FileCheck checkFile(const QString& path);

// Called once the program has closed the database: records, in "<file>-fechado" beside it, the file's
// size, inode and modification and change times, with when its pages were last all read. A file
// anything touched since (another program, a copy put back, a crash that left its log) no longer
// matches and is checked in full at the next start. Only a file checkFile() passed in this run is
// recorded, and only when no log is left beside it.
void rememberCleanClose(const QString& path);

}  // namespace sqlite
}  // namespace zc::db
