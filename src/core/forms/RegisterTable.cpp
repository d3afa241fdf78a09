/*
 * Builds SQL for one table from a RegisterTableDef and runs it through the connection. reload
 * fills m_rows for the list, fetch reads one row by key, and insert, update and remove write one
 * row each. Table and column names are pasted into the SQL text, while every value goes in as a
 * bound parameter. keyWhere builds the shared key condition and appends its values to the caller's
 * parameter list. The name filter is kept between calls, so every reload applies it together with
 * the fixed condition.
 */
#include "core/forms/RegisterTable.h"

#include "core/widgets/SqlIdentifier.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace zc::core {

namespace {
// Blank or whitespace-only strings become a null QVariant, which binds as NULL. For example, "  "
// turns into NULL, while "0" and non-string values pass through unchanged.
QVariant stored(const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
    return v;
}
}  // namespace

RegisterTable::RegisterTable(db::Connection& conn, RegisterTableDef def) : m_conn(conn), m_def(std::move(def)) {
    // Every name that later goes into SQL text passes through checkedIdentifier once here, before
    // any statement is built.
    checkedIdentifier(m_def.table);
    for (const QString& c : m_def.keyColumns) checkedIdentifier(c);
    for (const QString& c : m_def.columns) checkedIdentifier(c);
    if (!m_def.nameColumn.isEmpty()) checkedIdentifier(m_def.nameColumn);
    // An order entry may end in " DESC", which is cut off before the check: "codigo, nome DESC"
    // checks "codigo" and "nome".
    for (const QString& c : m_def.orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString col = c.trimmed();
        if (col.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) col.chop(5);
        checkedIdentifier(col.trimmed());
    }
}

void RegisterTable::reload() {
    QStringList where;
    // This is a local copy, so the filter's parameter added below never piles up in the definition
    // across reloads.
    db::Params params = m_def.params;
    // The parentheses keep an OR inside the fixed condition from binding looser than the AND with
    // the name filter.
    if (!m_def.condition.isEmpty()) where << QStringLiteral("(%1)").arg(m_def.condition);
    if (!m_nameFilter.isEmpty() && !m_def.nameColumn.isEmpty()) {
        where << QStringLiteral("%1%2:rt_nome").arg(m_def.nameColumn, db::DialectSql::ilike(m_conn.dialect()));
        // The text is wrapped for a contains match, so "silva" binds as "%silva%". Without a name
        // column the filter is ignored.
        params.push_back({QStringLiteral(":rt_nome"), QStringLiteral("%") + m_nameFilter + QStringLiteral("%")});
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(m_def.columns.isEmpty() ? QStringLiteral("*") : m_def.columns.join(QStringLiteral(", ")),
                                                          m_def.table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!m_def.orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + m_def.orderBy;
    m_rows = report::RowSet::fromSql(m_conn, sql, params);
}

void RegisterTable::setNameFilter(const QString& text) {
    m_nameFilter = text.trimmed();
    reload();
}

// Values are taken for each key column of the definition, so the map can be passed straight to
// fetch, update or remove.
QVariantMap RegisterTable::keyOf(int row) const {
    QVariantMap key;
    for (const QString& c : m_def.keyColumns) key.insert(c, m_rows.value(row, c));
    return key;
}

int RegisterTable::findByKey(const QVariantMap& key) const {
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        bool same = true;
        for (auto it = key.begin(); it != key.end() && same; ++it)
            same = m_rows.value(r, it.key()).toString().trimmed() == it.value().toString().trimmed();
        if (same) return r;
    }
    return -1;
}

QString RegisterTable::keyWhere(const QVariantMap& key, db::Params* params) const {
    QStringList parts;
    int i = 0;
    for (const QString& c : m_def.keyColumns) {
        // Placeholders are numbered :rt_k0, :rt_k1, and so on, in key-column order. Their prefix
        // differs from the :rt_v values of update, so both sets can share one parameter list. A
        // key column absent from the map binds an invalid QVariant.
        const QString p = QStringLiteral(":rt_k%1").arg(i++);
        parts << QStringLiteral("%1 = %2").arg(c, p);
        params->push_back({p, key.value(c)});
    }
    return parts.join(QStringLiteral(" AND "));
}

std::optional<QVariantMap> RegisterTable::fetch(const QVariantMap& key) {
    db::Params params;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(m_def.columns.isEmpty() ? QStringLiteral("*") : m_def.columns.join(QStringLiteral(", ")), m_def.table,
                                 keyWhere(key, &params));
    report::RowSet rs = report::RowSet::fromSql(m_conn, sql, params);
    if (rs.isEmpty()) return std::nullopt;
    // Only the first row is returned; the result is nullopt when the key finds nothing.
    return rs.rowMap(0);
}

void RegisterTable::insert(const QVariantMap& values) {
    QVariantMap all = m_def.insertDefaults;
    // Caller values overwrite the defaults of the same column.
    for (auto it = values.begin(); it != values.end(); ++it) all.insert(it.key(), it.value());
    QStringList cols, marks;
    db::Params params;
    int i = 0;
    // QVariantMap iterates in key order, so columns come out sorted by name. Columns, marks and
    // values stay aligned because they are built in the same pass. The keys come from callers,
    // hence the check on each one.
    for (auto it = all.begin(); it != all.end(); ++it) {
        cols << checkedIdentifier(it.key());
        const QString p = QStringLiteral(":rt_v%1").arg(i++);
        marks << p;
        params.push_back({p, stored(it.value())});
    }
    m_conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_def.table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   params);
}

void RegisterTable::update(const QVariantMap& key, const QVariantMap& values) {
    // With nothing to set, no statement is sent at all.
    if (values.isEmpty()) return;
    QStringList sets;
    db::Params params;
    int i = 0;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString p = QStringLiteral(":rt_v%1").arg(i++);
        sets << QStringLiteral("%1 = %2").arg(checkedIdentifier(it.key()), p);
        params.push_back({p, stored(it.value())});
    }
    // The key placeholders are appended after the :rt_v values in the same list.
    const QString where = keyWhere(key, &params);
    m_conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_def.table, sets.join(QStringLiteral(", ")), where), params);
}

int RegisterTable::remove(const QVariantMap& key) {
    db::Params params;
    const QString where = keyWhere(key, &params);
    // Returns whatever execute reports for the delete.
    return m_conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_def.table, where), params);
}

}  // namespace zc::core
