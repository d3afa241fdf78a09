#pragma once
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqliteNative.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zc::db {

class Query;
namespace pg {
struct Session;
class Statement;
}  // namespace pg
namespace sqlite {
struct Live;
class Statement;
}  // namespace sqlite

// Named parameters for one statement: {{":codigo", codigo}, {":nome", nome}}.
using Params = std::vector<std::pair<QString, QVariant>>;

struct ConnectionParams {
    Dialect dialect = Dialect::SQLite;
    QString sqlitePath;          // SQLite: the database file
    QString host;                // PostgreSQL
    int port = 5432;
    QString user;                // empty: libpq's default (PGUSER or the login name)
    QString password;            // empty: libpq's default (.pgpass)
    QString database;
    QString schema;              // PostgreSQL search path; empty: the server default
    // How long a statement waits for a lock another session holds before it fails (SQLite's busy
    // timeout, PostgreSQL's lock_timeout): a blocked save ends with a message instead of hanging.
    int lockTimeoutMs = kDefaultLockTimeoutMs;
    bool readOnly = false;       // SQLite: opened read-only (console and checks)
    static constexpr int kDefaultLockTimeoutMs = 15000;
};

// The one way to the main database. Wraps a QSqlDatabase with its dialect; every statement goes
// through Query with bound parameters. Not thread-safe: one connection per thread.
class Connection {
public:
    explicit Connection(const ConnectionParams& params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Dialect dialect() const { return m_params.dialect; }
    bool isSQLite() const { return m_params.dialect == Dialect::SQLite; }
    bool isPostgres() const { return m_params.dialect == Dialect::Postgres; }
    const ConnectionParams& params() const { return m_params; }
    QSqlDatabase& qdb() { return m_db; }

    // Runs one statement and returns the number of rows it changed; throws DbError on failure.
    int execute(const QString& sql, const Params& params = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // True when the statement returns at least one row.
    bool exists(const QString& sql, const Params& params = {});
    // As execute, for a statement without parameters run again and again (transaction control): on
    // SQLite it stays prepared for the life of the connection.
    int executeKept(const QString& sql);
    // Runs a statement and reports failure by its result; every failure is logged.
    bool runSql(const QString& sql, const Params& params = {}) noexcept;

    bool tableExists(const QString& table);
    QStringList columnsOf(const QString& table);

    // Transaction nesting depth (0: none). Managed by Transaction.
    int transactionDepth() const { return m_txDepth; }

    // Value conversion at the boundary: dates become ISO text, booleans 0/1, money its decimal form.
    QVariant toDb(const QVariant& v) const;

    // Builds a DbError from the driver's last error of a statement.
    DbError errorFrom(const class QSqlError& e, const QString& sql) const;

    // SQLite: from now on this connection only reads, never the denied tables (see SqliteNative.h).
    void restrictToReading(ReadRestriction restriction);

    // Statements kept prepared for the life of this connection, by their text, so services that run
    // the same statements for every order (the save pipeline) prepare each one once per session.
    // Null while an earlier use of the same text is still open: the caller then prepares its own.
    // A kept statement is given back when its use ends.
    Query* takeKeptStatement(const QString& sql);
    void giveBackKeptStatement(Query* q);

    // PostgreSQL: the statement sent ahead (Query::send) that failed in the current or last
    // transaction: what the caller was doing when it sent it (its label) and its error. False when
    // none did.
    bool sentFailure(QString* label, DbError* error) const;
    // PostgreSQL: waits for the statements sent ahead; throws the failure of one of them.
    void settleSent();

    // Statements run and prepared on this connection so far: figures for benchmarks and diagnostics.
    quint64 statementsRun() const { return m_statementsRun; }
    quint64 statementsPrepared() const { return m_statementsPrepared; }
    // Called after every statement that ran (benchmarks record what a service sends).
    std::function<void(const Query&)> statementObserver;

private:
    friend class Transaction;
    friend class Query;
    friend class pg::Statement;
    friend class sqlite::Statement;
    struct KeptStatements;
    ConnectionParams m_params;
    QString m_name;
    QSqlDatabase m_db;
    int m_txDepth = 0;
    std::unique_ptr<ReadRestriction> m_restriction;
    std::unique_ptr<KeptStatements> m_kept;
    std::shared_ptr<pg::Session> m_pgSession;  // PostgreSQL: statements run through libpq
    std::shared_ptr<sqlite::Live> m_sqliteLive;  // SQLite: statements run on the native handle
    quint64 m_statementsRun = 0;
    quint64 m_statementsPrepared = 0;
};

}  // namespace zc::db
