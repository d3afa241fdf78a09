/*
 * Single-value queries over the connection, each answering empty, 0 or false when no row fits.
 * Where a column or table name must go into the statement text, it is first checked against a
 * plain-name pattern. For edi the name is also checked against the table's real columns.
 */
#include "core/SingleValueLookups.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

namespace zc::core {

namespace {
bool isIdentifier(const QString& s) {
    // At most 63 characters, the length limit of a PostgreSQL identifier.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(s).hasMatch();
}
}  // namespace

QString OpenCorreiosService(db::Connection& db, const QString& contract, const QString& service) {
    return db.scalar(QStringLiteral("SELECT codigo FROM serv_correios WHERE contrato = :c AND servico = :s"),
                     {{QStringLiteral(":c"), contract}, {QStringLiteral(":s"), service}})
        .toString();
}

QString InvoiceIssueDate(db::Connection& db, const QString& nf, const QString& cliforn, const QString& es) {
    bool ok = false;
    // Surrounding blanks are allowed, so " 12 " reads as 12. Any other text that is not a number
    // returns empty before any query runs.
    const int n = nf.trimmed().toInt(&ok);
    if (!ok) return {};
    db::Query q(db, QStringLiteral("SELECT dtemissao FROM nfiscal WHERE nf = :nf AND cliforn = :cf AND es = :es"));
    q.bind(QStringLiteral(":nf"), n).bind(QStringLiteral(":cf"), cliforn).bind(QStringLiteral(":es"), es).exec();
    if (!q.next()) return {};
    const QDate d = q.date(QStringLiteral("dtemissao"));
    // A second matching note makes the answer ambiguous, so the result is empty.
    if (q.next()) return {};
    return d.toString(QStringLiteral("dd/MM/yy"));
}

bool BranchMissing(db::Connection& db, const QString& filial) {
    return !db.exists(QStringLiteral("SELECT filial FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), filial}});
}

bool IsEdiOptionOn(db::Connection& db, const QString& column) {
    // The column name goes into the statement, so it must be one of the table's own columns.
    if (!isIdentifier(column) || !db.columnsOf(QStringLiteral("edi")).contains(column.toLower())) return false;
    return db.exists(QStringLiteral("SELECT 1 FROM edi WHERE %1 = 1 LIMIT 1").arg(column.toLower()));
}

bool TableExists(db::Connection& db, const QString& table) {
    if (!isIdentifier(table)) return false;
    try {
        // SQLite compares the name without regard to case; PostgreSQL compares it lower-cased with
        // the table names of the current schema. Any query error answers false.
        if (db.isSQLite())
            return db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND lower(name) = lower(:t)"),
                             {{QStringLiteral(":t"), table}});
        return db.exists(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                        "AND table_name = lower(:t)"),
                         {{QStringLiteral(":t"), table}});
    } catch (const std::exception&) {
        return false;
    }
}

int FindPrinterIndex(const QStringList& printers, const QString& text) {
    int found = 0;
    // A later match overwrites an earlier one, and the comparison is case-sensitive. For ["HP A",
    // "Epson", "HP B"] and "HP" the result is 2. An empty text matches every name and gives the
    // last index.
    for (int i = 0; i < printers.size(); ++i)
        if (printers[i].contains(text)) found = i;
    return found;
}

bool UserHasRight(db::Connection& db, const QString& user, const QString& column) {
    // Rights are columns of us: only a plain name reaches the statement.
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9_]*$"));
    if (!plain.match(column).hasMatch()) return false;
    return db::Query::toFlag(db.scalar(QStringLiteral("SELECT %1 FROM us WHERE nome = :u").arg(column), {{QStringLiteral(":u"), user}}));
}

}  // namespace zc::core
