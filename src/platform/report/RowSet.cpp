/*
 * Builds and reads RowSet tables. fromSql runs a statement and hands the executed query to
 * fromQuery, which takes the column names from the result record and copies each row into a vector
 * of values. Rows are then read by index or by column name, and name lookup ignores case.
 */
#include "platform/report/RowSet.h"

#include "platform/db/Query.h"

#include <QSqlRecord>
#include <stdexcept>

namespace zc::report {

RowSet RowSet::fromQuery(db::Query& q) {
    const QSqlRecord rec = q.record();
    QStringList cols;
    cols.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) cols << rec.fieldName(i);
    RowSet rs(cols);
    // Reads from the query's current position, so rows already consumed with next() are not
    // included.
    while (q.next()) {
        QVector<QVariant> values(rec.count());
        for (int i = 0; i < rec.count(); ++i) values[i] = q.value(i);
        rs.m_rows.push_back(std::move(values));
    }
    return rs;
}

RowSet RowSet::fromSql(db::Connection& conn, const QString& sql, const db::Params& params) {
    db::Query q(conn, sql);
    if (!params.empty()) q.bind(params);
    q.exec();
    return fromQuery(q);
}

int RowSet::indexOf(const QString& column) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void RowSet::addRow(QVector<QVariant> values) {
    // Shorter rows are padded with invalid QVariants and longer ones are cut, so every row is as
    // wide as the column list.
    values.resize(m_columns.size());
    m_rows.push_back(std::move(values));
}

void RowSet::addRow(const QVariantMap& values) {
    QVector<QVariant> row(m_columns.size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = indexOf(it.key());
        // Throws before anything is added, so a bad name leaves the row set unchanged; columns
        // that are not named stay invalid.
        if (i < 0) throw std::invalid_argument("RowSet::addRow: unknown column " + it.key().toStdString());
        row[i] = it.value();
    }
    m_rows.push_back(std::move(row));
}

QVariant RowSet::value(int r, int c) const {
    // Out-of-range rows or columns, including -1 from a failed name lookup, give an invalid
    // QVariant instead of failing.
    if (r < 0 || r >= rowCount() || c < 0 || c >= columnCount()) return {};
    return m_rows[size_t(r)][c];
}

QVariant RowSet::value(int r, const QString& column) const { return value(r, indexOf(column)); }

QVariantMap RowSet::rowMap(int r) const {
    QVariantMap m;
    // If two columns share a name, only the last one's value survives, because insert replaces the
    // earlier entry.
    for (int c = 0; c < columnCount(); ++c) m.insert(m_columns[c], value(r, c));
    return m;
}

}  // namespace zc::report
