/*
 * Turns a map of column values into one INSERT or UPDATE. assignments() walks the allowed list in
 * its own order and keeps only the columns the map holds, naming each bound value :rw_ plus the
 * column. InsertRow and UpdateRow splice those lists into the statement text.
 */
#include "core/RowWrites.h"

namespace zc::core {

namespace {

struct Assignments {
    QStringList columns, marks, sets;
    db::Params params;
};

Assignments assignments(const QStringList& allowed, const QVariantMap& values) {
    Assignments a;
    for (const QString& c : allowed) {
        if (!values.contains(c)) continue;
        QVariant v = values.value(c);
        // A text of only blanks counts as a cleared field: {"nome": "  "} binds NULL, not a blank
        // string. Values of other types pass as given.
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) v = QVariant();
        a.columns << c;
        a.marks << QStringLiteral(":rw_") + c;
        a.sets << c + QStringLiteral(" = :rw_") + c;
        a.params.push_back({QStringLiteral(":rw_") + c, v});
    }
    return a;
}

}  // namespace

void InsertRow(db::Connection& db, const QString& table, const QStringList& allowed, const QVariantMap& values) {
    const Assignments a = assignments(allowed, values);
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, a.columns.join(QStringLiteral(", ")), a.marks.join(QStringLiteral(", "))),
               a.params);
}

int UpdateRow(db::Connection& db, const QString& table, const QStringList& allowed, const QVariantMap& values,
              const QString& keyCondition, const db::Params& keyParams) {
    Assignments a = assignments(allowed, values);
    // When none of the allowed columns is in the map, no statement runs and no row counts as
    // changed.
    if (a.sets.isEmpty()) return 0;
    for (const auto& p : keyParams) a.params.push_back(p);
    return db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, a.sets.join(QStringLiteral(", ")), keyCondition), a.params);
}

}  // namespace zc::core
