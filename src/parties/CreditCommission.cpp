/*
 * Computes commission on money actually received: instalments paid in slip forms from movfin and
 * cash sale entries in every other form from caixa. The summary drains both queries through one
 * accumulator keyed by seller. The detail builds rows of one shape from both sources, sorted by
 * due date then name, and CreditCommissionBreakdown re-reads that row set by column name to fill
 * the footer groups.
 */
#include "parties/CreditCommission.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QHash>
#include <algorithm>

namespace zc::parties {

namespace {

const QString kSlipForms = QStringLiteral("mf.fpg IN ('BR', 'RR', 'DC')");
// Credit entries of sale orders outside the slip forms; a NULL bx is kept explicitly because <>
// alone would reject it.
const QString kCashSales = QStringLiteral("c.op IN ('2', 'I', 'L', 'N') AND cx.dc = 'C' AND cx.fpg NOT IN ('BR', 'RR', 'DC') "
                                          "AND (c.bx IS NULL OR c.bx <> '0')");

}  // namespace

CommissionSummary CreditCommissionSummaryOf(core::AppContext& ctx, const QDate& start, const QDate& end) {
    const db::Params period{{QStringLiteral(":i"), start}, {QStringLiteral(":f"), end}};
    QStringList order;
    QHash<QString, QString> names;
    QHash<QString, std::pair<double, double>> sums;
    CommissionSummary out;
    // A seller's name is taken from its first row. The LEFT JOIN on vendedor leaves the name empty
    // for an unknown code, which then falls back to the code.
    auto add = [&](db::Query& q) {
        while (q.next()) {
            const QString v = q.str(QStringLiteral("vendedor")).trimmed();
            if (!sums.contains(v)) {
                order << v;
                const QString name = q.str(QStringLiteral("nome")).trimmed();
                names.insert(v, name.isEmpty() ? v : name);
            }
            const double total = q.toDouble(QStringLiteral("total"));
            sums[v].first += total;
            // A NULL rate adds the value with no commission. Each row adds its total as read to
            // out.sales, since neither query negates returns.
            if (!q.isNull(QStringLiteral("perc"))) sums[v].second += total * q.toDouble(QStringLiteral("perc")) / 100.0;
            out.sales += total;
        }
    };
    db::Query mf(ctx.db(), QStringLiteral("SELECT c.vendedor, v.nome, mf.vlpgto AS total, mf.comissao AS perc FROM movfin mf "
                                          "JOIN ctr c ON c.nped = mf.nped LEFT JOIN vendedor v ON v.codigo = c.vendedor "
                                          "WHERE mf.dtbaixa BETWEEN :i AND :f AND %1 AND mf.nominal IS NULL "
                                          "ORDER BY c.vendedor, mf.nped, mf.compl")
                               .arg(kSlipForms));
    mf.bind(period).exec();
    // mf runs before cx and the lines are never re-sorted, so sellers with instalments come first.
    add(mf);
    db::Query cx(ctx.db(), QStringLiteral("SELECT c.vendedor, v.nome, cx.valor AS total, c.comissao AS perc FROM ctr c "
                                          "JOIN caixa cx ON cx.nped = c.nped LEFT JOIN vendedor v ON v.codigo = c.vendedor "
                                          "WHERE %1 AND cx.dtvencto BETWEEN :i AND :f ORDER BY c.vendedor, c.nped")
                               .arg(kCashSales));
    cx.bind(period).exec();
    add(cx);
    out.rows = report::RowSet(QStringList{QStringLiteral("vendedor"), QStringLiteral("vendas"), QStringLiteral("comis")});
    for (const QString& v : order) out.rows.addRow(QVector<QVariant>{names.value(v), sums[v].first, sums[v].second});
    return out;
}

report::RowSet CreditCommissionDetailOf(core::AppContext& ctx, const QString& vendedor, const QDate& start, const QDate& end) {
    // The instalment query tests receipt and due date with separate placeholder names; the cash
    // query binds only the first three.
    const db::Params p{{QStringLiteral(":v"), vendedor}, {QStringLiteral(":i"), start}, {QStringLiteral(":f"), end},
                       {QStringLiteral(":i2"), start}, {QStringLiteral(":f2"), end}};
    struct Row {
        QDate dtpgto;
        QString nome;
        QVector<QVariant> values;
    };
    std::vector<Row> rows;
    auto text = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral(" ") : s.trimmed(); };
    // Instalments qualify by receipt or due date in the period; COALESCE keeps a NULL baixa, which
    // <> 'E' alone would drop.
    db::Query mf(ctx.db(), QStringLiteral("SELECT mf.nped, mf.dtlcto, mf.compl, cl.nome, cl.telres, mf.dtbaixa, mf.dtpgto, mf.vlpgto, "
                                          "mf.comissao FROM movfin mf JOIN cliforn cl ON cl.codigo = mf.cliforn AND cl.tipo = 'C' "
                                          "JOIN ctr c ON c.nped = mf.nped WHERE c.vendedor = :v "
                                          "AND (mf.dtbaixa BETWEEN :i AND :f OR mf.dtpgto BETWEEN :i2 AND :f2) "
                                          "AND (c.bx IS NULL OR c.bx <> '0') AND %1 AND COALESCE(mf.baixa, '') <> 'E' "
                                          "AND mf.nominal IS NULL")
                               .arg(kSlipForms));
    mf.bind(p).exec();
    while (mf.next()) {
        const QDate baixa = mf.date(QStringLiteral("dtbaixa"));
        const QDate due = mf.date(QStringLiteral("dtpgto"));
        const QString nome = mf.str(QStringLiteral("nome")).trimmed();
        // dtbaixa is blanked when the receipt falls after end, so a row found by its due date
        // shows no receipt. The rate becomes a fraction: 2.5 gives 0.025.
        rows.push_back({due, nome,
                        {mf.toInt(QStringLiteral("nped")), text(mf.str(QStringLiteral("compl"))), mf.date(QStringLiteral("dtlcto")), nome,
                         mf.str(QStringLiteral("telres")).trimmed(), baixa.isValid() && baixa <= end ? QVariant(baixa) : QVariant(),
                         due, mf.toDouble(QStringLiteral("vlpgto")), mf.toDouble(QStringLiteral("comissao")) / 100.0}});
    }
    db::Query cx(ctx.db(), QStringLiteral("SELECT c.nped, c.dtped, cx.valor, cx.compl, cx.dtvencto, c.comissao, cl.nome, cl.telres "
                                          "FROM ctr c JOIN caixa cx ON cx.nped = c.nped "
                                          "JOIN cliforn cl ON cl.codigo = c.cliforn AND cl.tipo = 'C' "
                                          "WHERE %1 AND cx.dtvencto BETWEEN :i AND :f AND c.vendedor = :v")
                               .arg(kCashSales));
    cx.bind({p[0], p[1], p[2]}).exec();
    while (cx.next()) {
        const QDate due = cx.date(QStringLiteral("dtvencto"));
        const QString nome = cx.str(QStringLiteral("nome")).trimmed();
        // A cash entry is both due and received on its dtvencto, which the query keeps inside the
        // period, so the breakdown always puts it in due and never in late or paidBefore.
        rows.push_back({due, nome,
                        {cx.toInt(QStringLiteral("nped")), text(cx.str(QStringLiteral("compl"))), cx.date(QStringLiteral("dtped")), nome,
                         cx.str(QStringLiteral("telres")).trimmed(), due, due, cx.toDouble(QStringLiteral("valor")),
                         cx.toDouble(QStringLiteral("comissao")) / 100.0}});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.dtpgto != b.dtpgto ? a.dtpgto < b.dtpgto : a.nome < b.nome; });
    report::RowSet out(QStringList{QStringLiteral("nped"), QStringLiteral("ndocto"), QStringLiteral("dtlcto"), QStringLiteral("nome"),
                                   QStringLiteral("telres"), QStringLiteral("dtbaixa"), QStringLiteral("dtpgto"), QStringLiteral("vlpgto"),
                                   QStringLiteral("comissao")});
    for (Row& r : rows) out.addRow(std::move(r.values));
    return out;
}

// The late and paidBefore tests are independent of the due/overdue/early chain, so one row can
// count twice. Example: 100 at rate 0.05, due in the period but received before start, adds 100
// and 5 to both paidBefore and due, and normal() subtracts it back out.
CreditBreakdown CreditCommissionBreakdown(const report::RowSet& detail, const QDate& start, const QDate& end) {
    CreditBreakdown b;
    for (int r = 0; r < detail.rowCount(); ++r) {
        const QDate baixa = detail.value(r, QStringLiteral("dtbaixa")).toDate();
        const QDate due = detail.value(r, QStringLiteral("dtpgto")).toDate();
        const double v = detail.value(r, QStringLiteral("vlpgto")).toDouble();
        const double c = v * detail.value(r, QStringLiteral("comissao")).toDouble();
        auto add = [v, c](CreditBreakdown::Pair& p) {
            p.value += v;
            p.commission += c;
        };
        // An empty dtbaixa, which is what the detail leaves for a receipt after end, counts the
        // same as one after end.
        if (!baixa.isValid() || baixa > end) add(b.late);
        if (baixa.isValid() && baixa < start) add(b.paidBefore);
        if (due >= start && due <= end) add(b.due);
        else if (due < start) add(b.overdue);
        else add(b.early);
    }
    return b;
}

}  // namespace zc::parties
