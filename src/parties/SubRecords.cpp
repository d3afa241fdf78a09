/*
 * Reads and writes the rows that hang off a customer, driven by the SubRecordDef entries of kDefs.
 * Each SubRecordStore takes its definition once and builds every SELECT, INSERT, UPDATE and DELETE
 * from that definition's table, key and customer column, with every value bound. Column names
 * coming from callers pass through checkedIdentifier, while table and key names come only from
 * kDefs. A new row's nreg is either assigned by the database (serial) or taken by the program as
 * the highest plus one (numbered); composite-key tables use neither.
 */
#include "parties/SubRecords.h"

#include "core/AppContext.h"
#include "core/widgets/SqlIdentifier.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace zc::parties {

namespace {

// Field order: kind, table, key, codeColumn, serial, numbered, withTipo, orderBy. Entrega and
// Contatos are serial and carry tipo 'C'; Alunos is numbered; ItDirAut is serial but is keyed to
// contrato; CFDesc, CFLV and ObsCli have two-column keys.
const SubRecordDef kDefs[] = {
    {SubKind::Entrega, QStringLiteral("entrega"), {QStringLiteral("nreg")}, QStringLiteral("codigo"), true, false, true,
     QStringLiteral("nreg")},
    {SubKind::Contatos, QStringLiteral("contatos"), {QStringLiteral("nreg")}, QStringLiteral("codigo"), true, false, true,
     QStringLiteral("nreg")},
    {SubKind::Alunos, QStringLiteral("alunos"), {QStringLiteral("nreg")}, QStringLiteral("codigo"), false, true, false,
     QStringLiteral("nreg")},
    {SubKind::CFDesc, QStringLiteral("cfdesc"), {QStringLiteral("cliforn"), QStringLiteral("fornec")}, QStringLiteral("cliforn"),
     false, false, false, QStringLiteral("fornec")},
    {SubKind::CFLV, QStringLiteral("cflv"), {QStringLiteral("cliforn"), QStringLiteral("nbook")}, QStringLiteral("cliforn"),
     false, false, false, QStringLiteral("nbook")},
    {SubKind::ObsCli, QStringLiteral("obs_cli"), {QStringLiteral("dtcad"), QStringLiteral("cliente")}, QStringLiteral("cliente"),
     false, false, false, QStringLiteral("dtcad")},
    {SubKind::ItDirAut, QStringLiteral("itdiraut"), {QStringLiteral("nreg")}, QStringLiteral("contrato"), true, false, false,
     QStringLiteral("nreg")},
};

}  // namespace

// Only string variants are tested: "" or "   " becomes a null QVariant, while a number 0 or any
// other type passes unchanged.
QVariant StoredValue(const QVariant& v) {
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
    return v;
}

// Linear search over kDefs; each of the seven SubKind values has an entry, and a kind without one
// throws std::invalid_argument.
const SubRecordDef& subRecordDef(SubKind kind) {
    for (const SubRecordDef& d : kDefs)
        if (d.kind == kind) return d;
    throw std::invalid_argument("sub-record kind");
}

// m_def refers to an element of the static kDefs array, so the reference outlives every store.
SubRecordStore::SubRecordStore(core::AppContext& ctx, SubKind kind) : m_ctx(ctx), m_def(subRecordDef(kind)) {}

QList<QVariantMap> SubRecordStore::list(const QString& customer) {
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = :c").arg(m_def.table, m_def.codeColumn);
    if (m_def.withTipo) sql += QStringLiteral(" AND tipo = 'C'");
    sql += QStringLiteral(" ORDER BY ") + m_def.orderBy;
    db::Query q(m_ctx.db(), sql);
    q.bind(QStringLiteral(":c"), customer).exec();
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord rec = q.record();
        // Field names are lower-cased so callers find "nreg" or "codigo" whatever case the driver
        // reports.
        for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
        out.append(row);
    }
    return out;
}

QVariantMap SubRecordStore::keyOf(const QVariantMap& row) const {
    QVariantMap key;
    for (const QString& k : m_def.key) key.insert(k, row.value(k));
    return key;
}

int SubRecordStore::insert(const QString& customer, QVariantMap values) {
    db::Connection& db = m_ctx.db();
    values.insert(m_def.codeColumn, customer);
    if (m_def.withTipo) values.insert(QStringLiteral("tipo"), QStringLiteral("C"));
    // A serial table drops any nreg the caller sent, so the database assigns it.
    if (m_def.serial) values.remove(QStringLiteral("nreg"));
    // Students are numbered by the program; a number taken by another workstation meanwhile is
    // passed over instead of failing the post.
    for (int attempt = 0;; ++attempt) {
        // Each attempt runs in its own transaction, so the MAX read and the insert that uses it
        // are in the same transaction.
        db::Transaction tx(db);
        if (m_def.numbered)
            values.insert(QStringLiteral("nreg"),
                          db.scalar(QStringLiteral("SELECT COALESCE(MAX(nreg), 0) + 1 FROM %1").arg(m_def.table)).toInt());
        QStringList cols, marks;
        db::Params params;
        int i = 0;
        for (auto it = values.begin(); it != values.end(); ++it) {
            // Caller-supplied column names are checked before they go into the SQL; placeholders
            // run :v0, :v1… in the map's key order.
            cols << core::checkedIdentifier(it.key());
            marks << QStringLiteral(":v%1").arg(i);
            params.emplace_back(QStringLiteral(":v%1").arg(i++), StoredValue(it.value()));
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_def.table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        try {
            int nreg = 0;
            if (m_def.serial) {
                db::Query q(db, sql + QStringLiteral(" RETURNING nreg"));
                q.bind(params).exec();
                // RETURNING gives back the number the database assigned; no returned row yields 0.
                // The query is finished before the commit.
                nreg = q.next() ? q.value(0).toInt() : 0;
                q.finish();
            } else {
                db.execute(sql, params);
                if (m_def.numbered) nreg = values.value(QStringLiteral("nreg")).toInt();
            }
            tx.commit();
            return nreg;
        } catch (const db::DbError& e) {
            // Only numbered tables retry, and only on a unique-key violation. attempt runs from 0
            // to 5, so there are at most six tries; any other error, or a sixth failure, is
            // rethrown.
            if (!m_def.numbered || e.kind() != db::DbError::Kind::Unique || attempt >= 5) throw;
        }
    }
}

void SubRecordStore::update(const QVariantMap& key, const QVariantMap& values) {
    QStringList sets, where;
    db::Params params;
    int i = 0;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // On serial tables key columns in values are skipped, so the database number is never
        // overwritten. On other tables a key column can be changed: its new value is set and the
        // old one, from key, goes into the WHERE.
        if (m_def.key.contains(it.key()) && m_def.serial) continue;
        sets << QStringLiteral("%1 = :v%2").arg(core::checkedIdentifier(it.key())).arg(i);
        params.emplace_back(QStringLiteral(":v%1").arg(i++), StoredValue(it.value()));
    }
    // Key placeholders continue the same counter as the SET ones.
    for (const QString& k : m_def.key) {
        where << QStringLiteral("%1 = :k%2").arg(k).arg(i);
        params.emplace_back(QStringLiteral(":k%1").arg(i++), key.value(k));
    }
    // When every value was skipped, no statement runs.
    if (sets.isEmpty()) return;
    m_ctx.db().execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_def.table, sets.join(QStringLiteral(", ")),
                                                                       where.join(QStringLiteral(" AND "))),
                       params);
}

int SubRecordStore::remove(const QVariantMap& key) {
    QStringList where;
    db::Params params;
    int i = 0;
    for (const QString& k : m_def.key) {
        where << QStringLiteral("%1 = :k%2").arg(k).arg(i);
        params.emplace_back(QStringLiteral(":k%1").arg(i++), key.value(k));
    }
    // Returns the count that execute gives back for the DELETE.
    return m_ctx.db().execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_def.table, where.join(QStringLiteral(" AND "))), params);
}

QList<QPair<QString, QString>> NoteSubjects(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM obs_assunto ORDER BY codigo"));
    q.exec();
    QList<QPair<QString, QString>> out;
    while (q.next()) out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return out;
}

}  // namespace zc::parties
