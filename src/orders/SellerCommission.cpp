#include "orders/SellerCommission.h"

#include "core/AppContext.h"
#include "core/StatementCache.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

struct CommissionBand {
    double descmin = 0, descmax = 0, rate = 0;
    bool complete = false;  // both limits set
};
using CommissionBands = QHash<QPair<int, QString>, QList<CommissionBand>>;

// Rows of (nivel, chave, nreg, descmin, descmax, comissao); a band met twice (two lines of one key)
// is kept once. Rows of level 4, when asked for, give a product's publisher and section (columns 6, 7).
CommissionBands readCommissionBands(db::Query& q, QHash<QString, QPair<QString, QString>>* productKeys = nullptr) {
    CommissionBands bands;
    QSet<QPair<int, int>> seen;
    while (q.next()) {
        const int level = q.value(0).toInt();
        if (level == 4) {
            if (productKeys) productKeys->insert(q.value(1).toString(), {q.value(6).toString(), q.value(7).toString()});
            continue;
        }
        if (seen.contains({level, q.value(2).toInt()})) continue;
        seen.insert({level, q.value(2).toInt()});
        CommissionBand b;
        const QVariant lo = q.value(3), hi = q.value(4);
        b.complete = !lo.isNull() && !hi.isNull();
        b.descmin = lo.toDouble();
        b.descmax = hi.toDouble();
        b.rate = q.value(5).toDouble();
        bands[{level, q.value(1).toString()}].append(b);
    }
    return bands;
}

// The first level (product, publisher, section, customer) where exactly one band holds the
// discount, both limits included; none or several pass on to the next; at the end the default.
double commissionRateOf(const CommissionBands& bands, const CommissionLine& l, double defaultRate) {
    const QString* k[] = {&l.nbook, &l.publisher, &l.secao, &l.customer};
    for (int t = 0; t < 4; ++t) {
        const QString key = k[t]->trimmed();
        if (key.isEmpty()) continue;
        int matches = 0;
        double rate = 0;
        for (const CommissionBand& b : bands.value({t, key})) {
            if (b.complete && b.descmin <= l.discount && b.descmax >= l.discount) {
                ++matches;
                rate = b.rate;
            }
        }
        if (matches == 1) return rate;
    }
    return defaultRate;
}

}  // namespace

double SellerCommissionRate(core::AppContext& ctx, const QString& vendedor, double defaultRate, const CommissionLine& line,
                            core::StatementCache* cache) {
    // The bands of the four levels in one statement.
    QStringList parts;
    const auto& tables = CommissionRuleTables();
    for (int t = 0; t < 4; ++t)
        parts << QStringLiteral("SELECT %1 AS nivel, %2 AS chave, nreg, descmin, descmax, comissao FROM %3 "
                                "WHERE vendedor = :v%1 AND %2 = :k%1")
                     .arg(t)
                     .arg(QLatin1String(tables[size_t(t)].keyColumn), QLatin1String(tables[size_t(t)].table));
    Stmt q(ctx.db(), cache, parts.join(QStringLiteral(" UNION ALL ")));
    const QString* k[] = {&line.nbook, &line.publisher, &line.secao, &line.customer};
    for (int t = 0; t < 4; ++t) {
        const QString key = k[t]->trimmed();
        q->bind(QStringLiteral(":v%1").arg(t), vendedor);
        q->bind(QStringLiteral(":k%1").arg(t), key.isEmpty() ? QVariant() : QVariant(key));
    }
    q->exec();
    return commissionRateOf(readCommissionBands(*q), line, defaultRate);
}

std::vector<double> SellerCommissionRates(core::AppContext& ctx, const QString& vendedor, double defaultRate,
                                          const QString& customer, std::vector<CommissionLine>& lines,
                                          core::StatementCache* cache) {
    std::vector<double> rates(lines.size(), 0.0);
    if (lines.empty()) return rates;
    // Every band of the seller for the products of the lines, their publishers and sections and the
    // customer, with the publisher and section of each product, in one statement per 16 products.
    QStringList products;
    for (const CommissionLine& l : lines)
        if (!products.contains(l.nbook)) products << l.nbook;
    CommissionBands bands;
    QHash<QString, QPair<QString, QString>> productKeys;  // nbook -> publisher, section
    const QString c = customer.trimmed();
    for (qsizetype at = 0; at < products.size(); at += core::kKeyListMax) {
        QVariantList raw, trimmed;
        for (const QString& b : products.mid(at, core::kKeyListMax)) {
            raw << b;
            trimmed << b.trimmed();
        }
        const int width = core::KeyListSlots(int(raw.size()));
        // The products are read by a scan when the catalogue is small: on the server their keys go as
        // rows, so the scan does not rebuild the list for every product it reads.
        const QString rawKeys = ctx.db().isPostgres() ? core::KeyRowsSql(QStringLiteral("b"), width)
                                                      : core::KeyListSql(QStringLiteral("b"), width);
        Stmt q(ctx.db(), cache,
               QStringLiteral(
                   "WITH l AS (SELECT nbook, publisher, cst FROM livros WHERE nbook IN (%2)) "
                   "SELECT 0 AS nivel, p.nbook AS chave, p.nreg, p.descmin, p.descmax, p.comissao, NULL AS publisher, "
                   "NULL AS secao FROM comprod p WHERE p.vendedor = :v AND p.nbook IN (%1) "
                   "UNION ALL SELECT 1, p.editora, p.nreg, p.descmin, p.descmax, p.comissao, NULL, NULL FROM l "
                   "JOIN comeditora p ON p.editora = TRIM(l.publisher) WHERE p.vendedor = :v "
                   "UNION ALL SELECT 2, p.secao, p.nreg, p.descmin, p.descmax, p.comissao, NULL, NULL FROM l "
                   "JOIN comsecao p ON p.secao = TRIM(l.cst) WHERE p.vendedor = :v "
                   "UNION ALL SELECT 3, p.cliente, p.nreg, p.descmin, p.descmax, p.comissao, NULL, NULL FROM comcli p "
                   "WHERE p.vendedor = :v AND p.cliente = :c "
                   "UNION ALL SELECT 4, l.nbook, 0, NULL, NULL, NULL, l.publisher, l.cst FROM l")
                   .arg(core::KeyListSql(QStringLiteral("t"), width), rawKeys));
        q->bind(QStringLiteral(":v"), vendedor);
        q->bind(QStringLiteral(":c"), c.isEmpty() ? QVariant() : QVariant(c));
        core::BindKeyList(*q, QStringLiteral("t"), trimmed, width);
        core::BindKeyList(*q, QStringLiteral("b"), raw, width);
        q->exec();
        bands.insert(readCommissionBands(*q, &productKeys));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        CommissionLine& l = lines[i];
        const auto keys = productKeys.value(l.nbook);
        l.publisher = keys.first;
        l.secao = keys.second;
        l.customer = customer;
        rates[i] = commissionRateOf(bands, l, defaultRate);
    }
    return rates;
}

}  // namespace zc::orders
