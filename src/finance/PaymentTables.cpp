/*
 * Answers register questions with existence queries: whether a payment method or a currency is
 * still referenced elsewhere, and whether a user holds the support role.
 */
#include "finance/PaymentTables.h"

#include "platform/db/Connection.h"

namespace zc::finance {

bool PaymentMethodInUse(db::Connection& db, const QString& code) {
    // The lookups short-circuit, so the first table that uses the code ends the search.
    const db::Params p{{QStringLiteral(":c"), code}};
    // In the order the register asks: orders, cash entries, suppliers' and customers' default terms.
    return db.exists(QStringLiteral("SELECT 1 FROM ctr WHERE fpg = :c"), p) ||
           db.exists(QStringLiteral("SELECT 1 FROM caixa WHERE fpg = :c"), p) ||
           db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE tipo = 'F' AND fpg = :c"), p) ||
           db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE tipo = 'C' AND fpg = :c"), p);
}

bool CurrencyInUse(db::Connection& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM livros WHERE moeda = :c"), {{QStringLiteral(":c"), code}});
}

bool HasSupportRole(db::Connection& db, const QString& user) {
    // The columns are checked first, so a us table without sql_ or admin gives false instead of
    // running a query on columns it lacks.
    const QStringList cols = db.columnsOf(QStringLiteral("us"));
    if (!cols.contains(QStringLiteral("sql_"), Qt::CaseInsensitive) || !cols.contains(QStringLiteral("admin"), Qt::CaseInsensitive))
        return false;
    return db.exists(QStringLiteral("SELECT 1 FROM us WHERE nome = :n AND sql_ = 1 AND admin = 1"), {{QStringLiteral(":n"), user}});
}

}  // namespace zc::finance
