#include "orders/SellerCommission.h"

#include "core/AppContext.h"
#include "core/StatementCache.h"
#include "platform/db/Query.h"

#include <cmath>

namespace zc::orders {

using core::Stmt;

double LineDiscountPercent(double prlista, double prunit) {
    if (prlista == 0) return 0;
    // Six decimals keep a discount of exactly 10 % at 10, so inclusive band edges match.
    return std::round((prlista - prunit) / prlista * 100.0 * 1e6) / 1e6;
}

double SellerCommissionRate(core::AppContext& ctx, const QString& vendedor, double defaultRate, const QString& nbook,
                            const QString& publisher, const QString& secao, const QString& customer, double discount,
                            core::StatementCache* cache) {
    struct Level { const char* table; const char* key; const QString* value; };
    const Level levels[] = {{"comprod", "nbook", &nbook},
                            {"comeditora", "editora", &publisher},
                            {"comsecao", "secao", &secao},
                            {"comcli", "cliente", &customer}};
    for (const Level& l : levels) {
        Stmt q(ctx.db(), cache,
               QStringLiteral("SELECT comissao FROM %1 WHERE vendedor = :v AND %2 = :k AND descmin <= :d1 AND descmax >= :d2 "
                              "LIMIT 2")
                   .arg(QLatin1String(l.table), QLatin1String(l.key)));
        q->bind({{QStringLiteral(":v"), vendedor},
                 {QStringLiteral(":k"), *l.value},
                 {QStringLiteral(":d1"), discount},
                 {QStringLiteral(":d2"), discount}})
            .exec();
        if (!q->next()) continue;
        const double rate = q->value(0).toDouble();
        if (q->next()) continue;   // several bands hold the discount: not a rule of this level
        return rate;
    }
    return defaultRate;
}

void ComputeSellerCommission(core::AppContext& ctx, int nped, const QString& vendedor, double defaultRate,
                             const QString& customer, core::StatementCache* cache) {
    db::Query lines(ctx.db(), QStringLiteral("SELECT m.nreg, m.nbook, m.prlista, m.prunit, l.publisher, l.cst "
                                             "FROM movcli m LEFT JOIN livros l ON l.nbook = m.nbook "
                                             "WHERE m.nped = :n ORDER BY m.nreg"));
    lines.bind(QStringLiteral(":n"), nped).exec();
    while (lines.next()) {
        const double d = LineDiscountPercent(lines.toDouble(QStringLiteral("prlista")), lines.toDouble(QStringLiteral("prunit")));
        const double rate = SellerCommissionRate(ctx, vendedor, defaultRate, lines.str(QStringLiteral("nbook")),
                                                 lines.str(QStringLiteral("publisher")), lines.str(QStringLiteral("cst")),
                                                 customer, d, cache);
        if (rate > 0) {
            Stmt up(ctx.db(), cache, QStringLiteral("UPDATE movcli SET comissaovd = :r WHERE nreg = :n"));
            up->bind({{QStringLiteral(":r"), rate}, {QStringLiteral(":n"), lines.toInt(QStringLiteral("nreg"))}}).exec();
        }
    }
}

}  // namespace zc::orders
