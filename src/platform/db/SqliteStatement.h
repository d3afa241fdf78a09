#pragma once
// Statements on SQLite run straight on the handle Qt's driver opened (so they share its connection,
// transaction, functions and authorizer). Qt's driver turns every named placeholder into a "?",
// looks each bound name up in a hash, keeps the values twice and copies every column of every row
// into a cache of variants; here SQLite's own ":name" parameters take the values and columns are read
// where they lie, once asked for. Values read and bound are those of Qt's driver (the same types, a
// null text binding NULL), so callers see no difference.

#include <QByteArray>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zc::db {

class Connection;

namespace sqlite {

class Statement;

// The statements alive on one connection: they are finalized before the connection closes (SQLite
// will not close under a prepared statement), whatever outlives it then holds nothing.
struct Live {
    std::unordered_set<Statement*> statements;
};
// Finalizes every statement still alive on a connection about to close.
void releaseAll(Live& live);

// One statement run through SQLite's API, with Query's reading interface.
class Statement {
public:
    Statement(Connection& conn, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Compiles the statement; false with lastError() set when SQLite refuses it.
    bool prepare(bool persistent);
    // A value already in the form the database layer stores it (Connection::toDb). A name the
    // statement does not use is ignored. The value reaches SQLite when the statement next runs.
    void bind(const QString& name, const QVariant& value);
    QVariant boundValue(const QString& name) const;
    // Runs the statement up to its first row (a write runs whole). False with lastError() set.
    bool exec();
    const QSqlError& lastError() const { return m_error; }

    bool next();
    bool first();
    int numRowsAffected() const;
    QVariant lastInsertId() const;
    QVariant value(int column) const;
    int columnCount() const;
    QString columnName(int column) const;
    QSqlRecord record() const;
    // Ends the current result: the statement holds no read open, and stays prepared.
    void finish();

private:
    friend void releaseAll(Live& live);
    enum class State { Idle, FirstRowWaiting, OnRow, Done };
    struct Bound {
        QVariant original;
        QByteArray data;  // text or bytes, alive while SQLite may read them
        bool dirty = false;
    };
    sqlite3* handle() const;
    void finalize();
    bool fail(int rc, const char* what, QSqlError::ErrorType type);
    bool applyBindings();
    int slotOf(const QString& name) const;
    Connection& m_conn;
    std::shared_ptr<Live> m_live;
    QString m_sql;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    mutable std::vector<QString> m_names;  // parameter names in SQLite's order, with their prefix
    std::vector<Bound> m_values;
    bool m_anyDirty = false;
    mutable int m_nextSlot = 0;    // where the search for the next bound name begins
    mutable std::vector<QString> m_columnNames;
    mutable std::vector<QMetaType> m_types;  // of this run's columns, once described
    State m_state = State::Idle;
    int m_row = -1;
    bool m_active = false;         // ran successfully (lastInsertId is answered only then)
    QSqlError m_error;
};

}  // namespace sqlite
}  // namespace zc::db
