/*
 * Resolves catalogue codes to their names and reads the section and currency pick lists, each with
 * a single query on the connection passed in. The name lookups trim the code and return an empty
 * string for a blank one without querying. The pick lists come back as trimmed code–name pairs,
 * ordered by code.
 */
#include "catalog/CatalogLookups.h"

#include "core/PartyLookups.h"
#include "platform/db/Query.h"

namespace zc::catalog {

namespace {
QString nameOf(db::Connection& db, const QString& sql, const QString& code) {
    if (code.trimmed().isEmpty()) return {};
    return db.scalar(sql, {{QStringLiteral(":c"), code.trimmed()}}).toString().trimmed();
}
CodeNames list(db::Connection& db, const QString& sql) {
    db::Query q(db, sql);
    q.exec();
    CodeNames out;
    while (q.next()) out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return out;
}
}  // namespace

QString ProductTypeName(db::Connection& db, const QString& code) {
    return nameOf(db, QStringLiteral("SELECT nome FROM tipo_produto WHERE codigo = :c"), code);
}
QString StatusName(db::Connection& db, const QString& code) { return nameOf(db, QStringLiteral("SELECT nome FROM status WHERE codigo = :c"), code); }
QString SubjectName(db::Connection& db, const QString& code) { return nameOf(db, QStringLiteral("SELECT nome FROM espec WHERE codigo = :c"), code); }
QString PublisherLabel(db::Connection& db, const QString& code) {
    // Only a code of exactly six characters after trimming reaches SupplierName: " ABC123 " does,
    // while "ABC12" gives an empty label.
    return code.trimmed().size() == 6 ? core::SupplierName(db, code.trimmed()).trimmed() : QString();
}
CodeNames Sections(db::Connection& db) { return list(db, QStringLiteral("SELECT codigo, nome FROM secao ORDER BY codigo")); }
CodeNames Currencies(db::Connection& db) { return list(db, QStringLiteral("SELECT codigo, nome FROM moedas ORDER BY codigo")); }
QString LoadedIbptVersion(db::Connection& db) {
    return db.scalar(QStringLiteral("SELECT ver_ibpt FROM ver_impostos")).toString().trimmed();
}

}  // namespace zc::catalog
