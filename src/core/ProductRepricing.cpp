/*
 * Recomputes sale prices in one transaction. It first collects each matching product's list price,
 * then writes list times factor back with one update per product.
 */
#include "core/ProductRepricing.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/types/Money.h"

#include <QList>
#include <QPair>

namespace zc::core {

int RepriceProducts(db::Connection& db, const QString& condition, const db::Params& params, double factor, int decimals,
                    const QString& cadlocal) {
    db::Transaction tx(db);
    // The caller's condition sits in parentheses, so an OR inside it cannot bypass the flagpr
    // test.
    db::Query q(db, QStringLiteral("SELECT nbook, list FROM livros WHERE (%1) AND COALESCE(flagpr, 0) = 0").arg(condition));
    q.bind(params).exec();
    QList<QPair<QString, Money>> rows;
    while (q.next()) rows.append({q.str(QStringLiteral("nbook")), q.money(QStringLiteral("list"))});
    db::Query u(db, QStringLiteral("UPDATE livros SET sellpr = :p, cadlocal = :m WHERE nbook = :n"));
    // Example: list 39.90 with factor 1.1 gives 43.89, which is stored as 44 with 0 decimals.
    for (const auto& [nbook, list] : rows)
        u.bind(QStringLiteral(":p"), QVariant::fromValue((list * factor).rounded(decimals)))
            .bind(QStringLiteral(":m"), cadlocal)
            .bind(QStringLiteral(":n"), nbook)
            .exec();
    tx.commit();
    return int(rows.size());
}

}  // namespace zc::core
