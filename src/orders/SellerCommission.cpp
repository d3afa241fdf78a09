#include "orders/SellerCommission.h"

#include "core/AppContext.h"
#include "core/StatementCache.h"
#include "platform/db/Query.h"

#include <cmath>

namespace zc::orders {

using core::Stmt;

const std::array<CommissionRuleTable, 4>& CommissionRuleTables() {
    static const std::array<CommissionRuleTable, 4> kTables = {{
        {"comprod", "nbook", "Produto", "SELECT title FROM livros WHERE nbook = :k", 6},
        {"comeditora", "editora", "Editora", "SELECT nome FROM cliforn WHERE codigo = :k AND tipo = 'F'", 6},
        {"comsecao", "secao", "Seção", "SELECT nome FROM secao WHERE codigo = :k", 3},
        {"comcli", "cliente", "Cliente", "SELECT nome FROM cliforn WHERE codigo = :k AND tipo = 'C'", 8},
    }};
    return kTables;
}

double LineDiscountPercent(double prlista, double prunit) {
    if (prlista == 0) return 0;
    // Six decimals keep a discount of exactly 10 % at 10, so inclusive band edges match.
    return std::round((prlista - prunit) / prlista * 100.0 * 1e6) / 1e6;
}

double SellerCommissionRate(core::AppContext& ctx, const QString& vendedor, double defaultRate, const CommissionLine& line,
                            core::StatementCache* cache) {
    const QString* keys[] = {&line.nbook, &line.publisher, &line.secao, &line.customer};
    int i = 0;
    for (const CommissionRuleTable& t : CommissionRuleTables()) {
        const QString& key = *keys[i++];
        if (key.trimmed().isEmpty()) continue;
        Stmt q(ctx.db(), cache,
               QStringLiteral("SELECT comissao FROM %1 WHERE vendedor = :v AND %2 = :k AND descmin <= :d1 AND descmax >= :d2 "
                              "LIMIT 2")
                   .arg(QLatin1String(t.table), QLatin1String(t.keyColumn)));
        q->bind({{QStringLiteral(":v"), vendedor},
                 {QStringLiteral(":k"), key.trimmed()},
                 {QStringLiteral(":d1"), line.discount},
                 {QStringLiteral(":d2"), line.discount}})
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
        CommissionLine l;
        l.nbook = lines.str(QStringLiteral("nbook"));
        l.publisher = lines.str(QStringLiteral("publisher"));
        l.secao = lines.str(QStringLiteral("cst"));
        l.customer = customer;
        l.discount = LineDiscountPercent(lines.toDouble(QStringLiteral("prlista")), lines.toDouble(QStringLiteral("prunit")));
        const double rate = SellerCommissionRate(ctx, vendedor, defaultRate, l, cache);
        if (rate > 0) {
            Stmt up(ctx.db(), cache, QStringLiteral("UPDATE movcli SET comissaovd = :r WHERE nreg = :n"));
            up->bind({{QStringLiteral(":r"), rate}, {QStringLiteral(":n"), lines.toInt(QStringLiteral("nreg"))}}).exec();
        }
    }
}

}  // namespace zc::orders
