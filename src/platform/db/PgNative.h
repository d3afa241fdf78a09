#pragma once
// Statements on PostgreSQL run straight through libpq on the connection Qt's driver opened (so they
// share its session and transaction). Qt's driver sends a prepared statement as the text
// "EXECUTE name('value', ...)", which the server parses again on every run, and formats, quotes and
// re-reads every value on the way; here the values go as parameters of the extended protocol and a
// statement used more than once is parsed once per connection. Results are read as Qt's driver
// reads them (the same value types), so callers see no difference.
//
// libpq is the library the driver already loaded; it is reached on first use (platform/lazy), so the
// program does not link it for its start.

#include <QByteArray>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVarLengthArray>
#include <memory>
#include <optional>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace zc::db {

class Connection;

namespace pg {

// A statement text with its ":name" placeholders numbered $1, $2... in order. Each occurrence gets a
// number of its own (as Qt's driver does), so one name may stand where the server infers different
// types. Quoted texts and identifiers and "::" casts are left alone.
struct Placeholders {
    QByteArray text;          // UTF-8, with $n
    QStringList names;        // distinct names, in order of first use
    std::vector<int> slotOf;  // for each $n, its index in names
};
Placeholders numberPlaceholders(const QString& sql);

// State of one connection's session kept beside Qt's driver: statement names and those to release.
// Shared with the statements, so a query that outlives its connection's session touches nothing.
class Statement;

// A statement sent ahead inside a transaction (Statement::send): its result is read with the next
// statement that waits for its own, in the same round trip.
struct Pending {
    Statement* owner = nullptr;  // null once its statement is gone or sent again: only its outcome counts
    QString sql;
    QString label;               // what the caller was doing when it sent it
    bool prepare = false;        // the parse of the owner's named statement
};

// The first statement sent ahead that failed. It stays until the transaction ends: every later
// statement but ROLLBACK fails with it, so a failure can never be followed by a commit.
struct SentFailure {
    QSqlError error;
    QString sql;
    QString label;
};

struct Session {
    quint64 serial = 0;
    // Statements whose queries are gone, with the session they were prepared on.
    std::vector<std::pair<QByteArray, PGconn*>> released;
    bool closing = false;  // the connection is ending: its statements end with it
    // Statements sent ahead (libpq's pipeline mode), in the order their results come.
    std::vector<Pending> pending;
    PGconn* pipelineOn = nullptr;  // the session in pipeline mode, if any
    std::optional<SentFailure> failure;
    std::optional<SentFailure> lastFailure;  // the same, kept until the next transaction begins
};

// Reads the results of every statement sent ahead and leaves pipeline mode; a failure among them is
// kept in the session. False when one failed (or had failed before).
bool settle(Session& s);

// One statement run through libpq, with Query's reading interface.
class Statement {
public:
    Statement(Connection& conn, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // A value already in the form the database layer stores it (Connection::toDb).
    void bind(const QString& name, const QVariant& value);
    QVariant boundValue(const QString& name) const;
    // Runs the statement: with `withParams` through the extended protocol (named once it runs a
    // second time, or at once when `keep` was asked), else as plain text (utility statements,
    // several statements in one text). False with lastError() set on failure.
    bool exec(bool withParams);
    // Sends the statement without waiting for its result (inside a transaction on a server that takes
    // pipelines; otherwise it runs at once as exec does). Its result, and a failure, arrive with the
    // next statement that runs; `label` names, in the failure, what the caller was doing.
    bool send(bool withParams, const QString& label);
    // The statement the last failure belongs to: this one, or one sent ahead.
    QString failedSql() const { return m_failedSql.isNull() ? m_sql : m_failedSql; }
    // Named on its first run: the statement is kept for the life of the connection.
    void keep() { m_keep = true; }
    const QSqlError& lastError() const { return m_error; }

    bool next();
    bool first();
    int numRowsAffected() const;
    QVariant lastInsertId() const;
    QVariant value(int column) const;
    int columnCount() const;
    QString columnName(int column) const;
    QSqlRecord record() const;
    // Drops the result (memory only: a libpq result holds nothing on the server).
    void finish();

private:
    friend bool settle(Session& s);
    struct Bound {
        QByteArray data;
        bool null = true;
        bool binary = false;
        QVariant original;
    };
    PGconn* handle() const;
    bool fail(PGconn* c, PGresult* r);
    bool failWith(const SentFailure& f);
    // Queues this statement in pipeline mode (prepared first when it is to be kept).
    bool enqueue(PGconn* c, bool withParams, const QString& label);
    void fillParams();
    void number();
    // Index in m_ph.names of a parameter name, -1 when the statement has none of that name.
    int slotOf(const QString& name) const;
    Connection& m_conn;
    std::shared_ptr<Session> m_session;
    QString m_sql;
    bool m_numbered = false;
    Placeholders m_ph;
    mutable int m_nextSlot = 0;    // where the search for the next bound name begins
    std::vector<Bound> m_values;
    QByteArray m_name;             // server-side name once prepared
    PGconn* m_preparedOn = nullptr;
    bool m_keep = false;
    int m_runs = 0;
    PGresult* m_result = nullptr;
    int m_row = -1;                // -1 before the first row; rows() after the last
    QSqlError m_error;
    QString m_failedSql;           // set when the failure was another statement's, sent ahead
    QVarLengthArray<const char*, 64> m_pv;
    QVarLengthArray<int, 64> m_pl, m_pf;
};


}  // namespace pg
}  // namespace zc::db
