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
#include <memory>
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
struct Session {
    quint64 serial = 0;
    // Statements whose queries are gone, with the session they were prepared on.
    std::vector<std::pair<QByteArray, PGconn*>> released;
    bool closing = false;  // the connection is ending: its statements end with it
};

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
    struct Bound {
        QByteArray data;
        bool null = true;
        bool binary = false;
        QVariant original;
    };
    PGconn* handle() const;
    bool fail(PGconn* c, PGresult* r);
    void number();
    Connection& m_conn;
    std::shared_ptr<Session> m_session;
    QString m_sql;
    bool m_numbered = false;
    Placeholders m_ph;
    QHash<QString, int> m_slotByName;
    std::vector<Bound> m_values;
    QByteArray m_name;             // server-side name once prepared
    PGconn* m_preparedOn = nullptr;
    bool m_keep = false;
    int m_runs = 0;
    PGresult* m_result = nullptr;
    int m_row = -1;                // -1 before the first row; rows() after the last
    QSqlError m_error;
};


}  // namespace pg
}  // namespace zc::db
