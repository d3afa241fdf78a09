#pragma once
#include "platform/db/Connection.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <utility>
#include <vector>

namespace zc::db {

namespace pg {
class Statement;
}
namespace sqlite {
class Statement;
}

// A prepared statement with named, bound parameters and typed readers.
//   Query q(conn, "SELECT nome FROM cliforn WHERE codigo = :codigo");
//   q.bind(":codigo", codigo).exec();
//   while (q.next()) use(q.str("nome"));
// It runs on the handle Qt's driver opened: on SQLite through SQLite's own API (SqliteStatement.h), on
// PostgreSQL through libpq (PgNative.h), with the results Qt's driver would give.
class Query {
public:
    Query(Connection& conn, const QString& sql);
    ~Query();
    Query(Query&&) noexcept;

    Query& bind(const QString& name, const QVariant& value);
    Query& bind(const Params& params);
    // Executes; throws DbError with the statement on failure. Returns *this for chaining.
    Query& exec();
    // Executes and reports failure by its result instead (logged).
    bool tryExec() noexcept;
    // Executes a write whose result the caller does not read. Inside a transaction on PostgreSQL it is
    // sent without waiting: it travels with the next statement that waits for its own result, and a
    // failure of it fails that statement and every one after it until the rollback
    // (Connection::sentFailure names it by `label`). Elsewhere it runs as exec(). A read sent this way
    // has its rows once a later statement has waited for its own result (or Connection::settleSent):
    // independent lookups share that round trip. The BEGIN of a transaction travels the same way.
    Query& send(const QString& label);

    bool next();
    bool first();
    int numRowsAffected() const;
    QVariant lastInsertId() const;
    QSqlRecord record() const;
    // Ends the current result, so it holds nothing open (SQLite will not commit under a stepping
    // statement); the statement stays prepared.
    void finish();
    // The value bound to a name, as the database receives it.
    QVariant boundValue(const QString& name) const;
    const QString& sql() const { return m_sql; }

    // Reads a column by name (case-insensitive). The names are resolved once per execution, not per
    // read: a row of a wide table is read column by column.
    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QString str(const QString& column) const { return value(column).toString(); }
    int toInt(const QString& column) const { return value(column).toInt(); }
    qint64 toLong(const QString& column) const { return value(column).toLongLong(); }
    double toDouble(const QString& column) const { return value(column).toDouble(); }
    Money money(const QString& column) const { return Money::fromVariant(value(column)); }
    bool flag(const QString& column) const;
    QDate date(const QString& column) const;
    QDateTime dateTime(const QString& column) const;

    // Conversions shared with code that reads QVariants from other sources.
    static QDate toDate(const QVariant& v);
    static QDateTime toDateTime(const QVariant& v);
    static bool toFlag(const QVariant& v);

private:
    friend class Connection;
    void prepareOnce();
    bool run();
    QSqlError lastError() const;
    // Kept for the life of the connection: on PostgreSQL parsed by the server once, on first use.
    void keepOnServer();
    void ran();
    int indexOf(const QString& column) const;
    Connection& m_conn;
    QString m_sql;
    std::unique_ptr<pg::Statement> m_pg;          // PostgreSQL
    std::unique_ptr<sqlite::Statement> m_lite;    // SQLite
    bool m_prepared = false;
    bool m_keep = false;  // kept for the life of the connection
    mutable std::vector<std::pair<QString, int>> m_columns;  // name -> index, for the current execution
    mutable bool m_columnsRead = false;
};

}  // namespace zc::db
