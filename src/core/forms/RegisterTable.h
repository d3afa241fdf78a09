#pragma once
// The record set a register form works on: one table, its key, the columns shown, a fixed bound
// condition and an optional name filter. It reads the rows for the list and writes one row at a
// time (insert, update, delete by key), every value bound. Table and column names come from code.

#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"

#include <QVariantMap>
#include <optional>

namespace zc::core {

struct RegisterTableDef {
    QString table;
    QStringList keyColumns;        // e.g. {"codigo"} or {"codigo", "tipo"}
    QStringList columns;           // read for the list and the record page; empty: all ("*")
    QString orderBy;               // e.g. "codigo" or "nome"
    QString nameColumn = QStringLiteral("nome");  // searched by the name box and the filter
    QString condition;             // fixed bound condition, e.g. "tipo = :tipo"
    db::Params params;
    QVariantMap insertDefaults;    // values every new row gets (e.g. {"tipo", "C"})
};

class RegisterTable {
public:
    RegisterTable(db::Connection& conn, RegisterTableDef def);
    virtual ~RegisterTable() = default;

    const RegisterTableDef& definition() const { return m_def; }
    db::Connection& connection() { return m_conn; }

    // Re-reads the rows (condition and filter applied).
    void reload();
    const report::RowSet& rows() const { return m_rows; }
    int rowCount() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Rows whose name contains the text (bound); empty text: no filter.
    void setNameFilter(const QString& text);
    QString nameFilter() const { return m_nameFilter; }

    QVariantMap keyOf(int row) const;
    int findByKey(const QVariantMap& key) const;
    // The current state of a row in the database; nothing when it is gone.
    std::optional<QVariantMap> fetch(const QVariantMap& key);

    // Writes; each throws db::DbError on failure. Empty texts are stored as NULL, as a cleared
    // field of the original did, so required columns are reported by the database.
    virtual void insert(const QVariantMap& values);
    virtual void update(const QVariantMap& key, const QVariantMap& values);
    // Returns the number of rows deleted (0 when the row was already gone).
    virtual int remove(const QVariantMap& key);

protected:
    QString keyWhere(const QVariantMap& key, db::Params* params) const;
    db::Connection& m_conn;
    RegisterTableDef m_def;
    report::RowSet m_rows;
    QString m_nameFilter;
};

}  // namespace zc::core
