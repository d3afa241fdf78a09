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
// is kept once.
CommissionBands readCommissionBands(db::Query& q) {
    CommissionBands bands;
    QSet<QPair<int, int>> seen;
    while (q.next()) {
        const int level = q.value(0).toInt();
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

void ComputeSellerCommission(core::AppContext& ctx, int nped, const QString& vendedor, double defaultRate,
                             const QString& customer, core::StatementCache* cache) {
    std::vector<int> nregs;
    std::vector<CommissionLine> lines;
    {
        Stmt q(ctx.db(), cache,
               QStringLiteral("SELECT m.nreg, m.nbook, m.prlista, m.prunit, l.publisher, l.cst "
                              "FROM movcli m LEFT JOIN livros l ON l.nbook = m.nbook WHERE m.nped = :n ORDER BY m.nreg"));
        q->bind(QStringLiteral(":n"), nped).exec();
        while (q->next()) {
            CommissionLine l;
            l.nbook = q->str(QStringLiteral("nbook"));
            l.publisher = q->str(QStringLiteral("publisher"));
            l.secao = q->str(QStringLiteral("cst"));
            l.customer = customer;
            l.discount = LineDiscountPercent(q->toDouble(QStringLiteral("prlista")), q->toDouble(QStringLiteral("prunit")));
            nregs.push_back(q->toInt(QStringLiteral("nreg")));
            lines.push_back(l);
        }
    }
    if (lines.empty()) return;
    // Every band of the seller for the products, publishers and sections of the order's lines and
    // for the customer, in one statement driven by the lines.
    CommissionBands bands;
    {
        Stmt q(ctx.db(), cache,
               QStringLiteral(
                   "SELECT 0 AS nivel, p.nbook AS chave, p.nreg, p.descmin, p.descmax, p.comissao FROM movcli m "
                   "JOIN comprod p ON p.nbook = TRIM(m.nbook) WHERE m.nped = :n0 AND p.vendedor = :v0 "
                   "UNION ALL SELECT 1, p.editora, p.nreg, p.descmin, p.descmax, p.comissao FROM movcli m "
                   "JOIN livros l ON l.nbook = m.nbook JOIN comeditora p ON p.editora = TRIM(l.publisher) "
                   "WHERE m.nped = :n1 AND p.vendedor = :v1 "
                   "UNION ALL SELECT 2, p.secao, p.nreg, p.descmin, p.descmax, p.comissao FROM movcli m "
                   "JOIN livros l ON l.nbook = m.nbook JOIN comsecao p ON p.secao = TRIM(l.cst) "
                   "WHERE m.nped = :n2 AND p.vendedor = :v2 "
                   "UNION ALL SELECT 3, p.cliente, p.nreg, p.descmin, p.descmax, p.comissao FROM comcli p "
                   "WHERE p.vendedor = :v3 AND p.cliente = :c"));
        for (int t = 0; t < 3; ++t) q->bind(QStringLiteral(":n%1").arg(t), nped);
        for (int t = 0; t < 4; ++t) q->bind(QStringLiteral(":v%1").arg(t), vendedor);
        const QString c = customer.trimmed();
        q->bind(QStringLiteral(":c"), c.isEmpty() ? QVariant() : QVariant(c));
        q->exec();
        bands = readCommissionBands(*q);
    }
    std::vector<double> rates(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) rates[i] = commissionRateOf(bands, lines[i], defaultRate);
    // The lines of one rate are written together; a rate of 0 leaves the line as it was.
    QList<double> order;
    QHash<double, QVariantList> byRate;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!(rates[i] > 0)) continue;
        if (!byRate.contains(rates[i])) order << rates[i];
        byRate[rates[i]] << nregs[i];
    }
    for (double rate : order) {
        const QVariantList& keys = byRate[rate];
        for (qsizetype at = 0; at < keys.size(); at += core::kKeyListMax) {
            const QVariantList chunk = keys.mid(at, core::kKeyListMax);
            const int width = core::KeyListSlots(int(chunk.size()));
            Stmt up(ctx.db(), cache, QStringLiteral("UPDATE movcli SET comissaovd = :r WHERE nreg IN (%1)")
                                         .arg(core::KeyListSql(QStringLiteral("n"), width)));
            up->bind(QStringLiteral(":r"), rate);
            core::BindKeyList(*up, QStringLiteral("n"), chunk, width);
            up->exec();
        }
    }
}

}  // namespace zc::orders
