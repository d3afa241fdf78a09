#pragma once
// The rows a report or a grid shows: result column names and values, read once from a query or
// built by code. One row set feeds both the grid and the printed report, so the two always agree.

#include "platform/db/Connection.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

namespace zc::db { class Query; }

namespace zc::report {

class RowSet {
public:
    RowSet() = default;
    explicit RowSet(QStringList columns) : m_columns(std::move(columns)) {}

    // Reads every remaining row of an executed query.
    static RowSet fromQuery(db::Query& q);
    // Runs a statement with bound parameters and reads its rows.
    static RowSet fromSql(db::Connection& conn, const QString& sql, const db::Params& params = {});

    const QStringList& columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // Index of a result column, case-insensitive (PostgreSQL folds names to lower case); -1 if absent.
    int indexOf(const QString& column) const;
    bool hasColumn(const QString& column) const { return indexOf(column) >= 0; }

    void addRow(QVector<QVariant> values);
    // A row given by column name; unknown names are an error of the caller's code.
    void addRow(const QVariantMap& values);
    const QVector<QVariant>& row(int r) const { return m_rows[size_t(r)]; }
    QVariant value(int r, int c) const;
    QVariant value(int r, const QString& column) const;
    QVariantMap rowMap(int r) const;
    void clear() { m_rows.clear(); }

private:
    QStringList m_columns;
    std::vector<QVector<QVariant>> m_rows;
};

}  // namespace zc::report
