/*
 * Builds the seller sales reports from one shared read. salesOrders runs a single query over ctr
 * for the date range, with an optional seller and school, and turns each row into a SaleOrder
 * whose value, commission and item count are already negative for returns. The analytic report
 * copies those orders row by row. The monthly and per-seller reports fold them into Sums held in a
 * QMap, so their rows come out in key order. SchoolsOfSeller reads customers of type "I" on its
 * own.
 */
#include "parties/SellerSalesReports.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QMap>

namespace zc::parties {

namespace {

// One counted order, with valor, comissao and itens already signed, so the reports only add them.
struct SaleOrder {
    int nped = 0;
    QDateTime dtDocto;
    QString nome, op, vendedor, nomeVend;
    double valor = 0, comissao = 0;
    int itens = 0;
    // op "4" marks a return: salesOrders uses it to pick the sign, the monthly report to split a
    // month into two rows, and the summary to take the order off the count.
    bool isReturn() const { return op == QLatin1String("4"); }
};

// The orders the sales reports count, each once, with its signed value and commission.
QList<SaleOrder> salesOrders(core::AppContext& ctx, const SellerSalesFilter& f) {
    // The join on cliforn with tipo 'C' keeps customer orders only; the bx test keeps rows whose
    // bx is NULL or anything but "0". Items are summed per order in a subquery, so an order with
    // many movcli lines still gives one row.
    QString sql = QStringLiteral(
        "SELECT c.nped, c.dt_docto, cl.nome, c.op, c.vendedor, v.nome AS nomevend, c.vlped, c.comissao, "
        "(SELECT SUM(m.qtde) FROM movcli m WHERE m.nped = c.nped) AS itens FROM ctr c "
        "JOIN cliforn cl ON cl.codigo = c.cliforn AND cl.tipo = 'C' LEFT JOIN vendedor v ON v.codigo = c.vendedor "
        "WHERE c.dt_docto >= :i AND c.dt_docto < :f AND (c.bx IS NULL OR c.bx <> '0') AND c.op IN ('2', 'I', 'L', 'N', '4')");
    // The end bound is the day after f.end at midnight, compared with a strict "<", so the whole
    // end day counts whatever the time of day: an end day D covers up to, but not including, D+1
    // at 00:00.
    db::Params p{{QStringLiteral(":i"), QDateTime(f.start, QTime(0, 0))}, {QStringLiteral(":f"), QDateTime(f.end.addDays(1), QTime(0, 0))}};
    // Seller and school filters are added only when given, each with its own bound parameter, so
    // an empty filter means every seller or school.
    if (!f.vendedor.isEmpty()) {
        sql += QStringLiteral(" AND c.vendedor = :v");
        p.push_back({QStringLiteral(":v"), f.vendedor});
    }
    if (!f.instituicao.isEmpty()) {
        sql += QStringLiteral(" AND c.instituicao = :inst");
        p.push_back({QStringLiteral(":inst"), f.instituicao});
    }
    // Ordering by nped gives the analytic report its order-number sequence.
    sql += QStringLiteral(" ORDER BY c.nped, c.dt_docto");
    db::Query q(ctx.db(), sql);
    q.bind(p).exec();
    QList<SaleOrder> out;
    while (q.next()) {
        SaleOrder o;
        o.nped = q.toInt(QStringLiteral("nped"));
        o.dtDocto = q.dateTime(QStringLiteral("dt_docto"));
        o.nome = q.str(QStringLiteral("nome")).trimmed();
        o.op = q.str(QStringLiteral("op")).trimmed();
        o.vendedor = q.str(QStringLiteral("vendedor")).trimmed();
        o.nomeVend = q.str(QStringLiteral("nomevend")).trimmed();
        const double sign = o.isReturn() ? -1 : 1;
        o.valor = sign * q.toDouble(QStringLiteral("vlped"));
        // ctr.comissao is taken as a percentage of the already-signed value: a return of 200.00 at
        // 5 gives valor -200 and comissao -10.
        o.comissao = o.valor * q.toDouble(QStringLiteral("comissao")) / 100.0;
        // int(sign) is exactly -1 or 1, so a return of 3 items gives itens -3.
        o.itens = int(sign) * q.toInt(QStringLiteral("itens"));
        out << o;
    }
    return out;
}

// Running totals of one report group.
struct Sums {
    QString key, name;
    int ped = 0, itens = 0;
    double valor = 0, comissao = 0;
    // count is the step added to the order tally: 1 in the monthly report, where returns have
    // their own row, and -1 for returns in the summary. Items, value and commission are added with
    // the signs they already carry.
    void add(const SaleOrder& o, int count) {
        ped += count;
        itens += o.itens;
        valor += o.valor;
        comissao += o.comissao;
    }
};

}  // namespace

report::RowSet SellerSalesAnalytic(core::AppContext& ctx, const SellerSalesFilter& f) {
    report::RowSet out(QStringList{QStringLiteral("nped"), QStringLiteral("dt_docto"), QStringLiteral("nome"), QStringLiteral("op"),
                                   QStringLiteral("valor"), QStringLiteral("comissao")});
    // Only the date part of dt_docto is shown.
    for (const SaleOrder& o : salesOrders(ctx, f)) out.addRow(QVector<QVariant>{o.nped, o.dtDocto.date(), o.nome, o.op, o.valor, o.comissao});
    return out;
}

report::RowSet SellerSalesMonthly(core::AppContext& ctx, const SellerSalesFilter& f) {
    // The third key element separates sales (0) from returns (1), and QMap orders the tuples by
    // year, then month, then that flag. A month with 3 sales worth 500 and 1 return of 100 gives a
    // row with ped 3, valor 500, then a row with ped 1, valor -100.
    QMap<std::tuple<int, int, int>, Sums> months;   // year, month, 0 sales / 1 returns
    for (const SaleOrder& o : salesOrders(ctx, f))
        months[{o.dtDocto.date().year(), o.dtDocto.date().month(), o.isReturn() ? 1 : 0}].add(o, 1);
    report::RowSet out(QStringList{QStringLiteral("ano"), QStringLiteral("mes"), QStringLiteral("ped"), QStringLiteral("valor"),
                                   QStringLiteral("comissao"), QStringLiteral("itens")});
    for (auto it = months.begin(); it != months.end(); ++it)
        out.addRow(QVector<QVariant>{std::get<0>(it.key()), std::get<1>(it.key()), it->ped, it->valor, it->comissao, it->itens});
    return out;
}

report::RowSet SellerSalesSummary(core::AppContext& ctx, const QDate& start, const QDate& end) {
    QMap<QString, Sums> sellers;
    // The summary takes no seller or school filter, so every seller in the range is counted.
    for (const SaleOrder& o : salesOrders(ctx, {start, end, {}, {}})) {
        // Grouped by the trimmed seller code; orders with no seller gather under an empty code,
        // and the LEFT JOIN leaves their name empty.
        Sums& s = sellers[o.vendedor];
        s.name = o.nomeVend;
        // 5 sales and 2 returns of one seller give ped 3, while valor and comissao are the sales
        // less the returns.
        s.add(o, o.isReturn() ? -1 : 1);   // returns take their order off the count
    }
    report::RowSet out(QStringList{QStringLiteral("vendedor"), QStringLiteral("nomevend"), QStringLiteral("ped"), QStringLiteral("valor"),
                                   QStringLiteral("comissao"), QStringLiteral("itens")});
    for (auto it = sellers.begin(); it != sellers.end(); ++it)
        out.addRow(QVector<QVariant>{it.key(), it->name, it->ped, it->valor, it->comissao, it->itens});
    return out;
}

// Customers of type 'C' with tipo_cli 'I'; esp1 and esp2 are the espec names of subj1 and subj2,
// found by subqueries.
report::RowSet SchoolsOfSeller(core::AppContext& ctx, const QString& vendedor, const QString& cidade, const QString& estado) {
    QString sql = QStringLiteral("SELECT nome, codigo, endereco, num, complemento, telres, bairro, estado, contato, cidade, vendedor, "
                                 "(SELECT e.nome FROM espec e WHERE e.codigo = cliforn.subj1) AS esp1, "
                                 "(SELECT e.nome FROM espec e WHERE e.codigo = cliforn.subj2) AS esp2 "
                                 "FROM cliforn WHERE tipo = 'C' AND tipo_cli = 'I'");
    db::Params p;
    // Column names are fixed literals here, and only the values are bound. A value that is blank
    // after trimming is skipped, and the trimmed value is the one bound.
    const std::pair<const char*, QString> conditions[] = {{"vendedor", vendedor}, {"cidade", cidade}, {"estado", estado}};
    for (const auto& [column, value] : conditions) {
        if (value.trimmed().isEmpty()) continue;
        // The column and its placeholder share a name, e.g. "cidade = :cidade".
        sql += QStringLiteral(" AND %1 = :%1").arg(QLatin1String(column));
        p.push_back({QStringLiteral(":") + QLatin1String(column), value.trimmed()});
    }
    sql += QStringLiteral(" ORDER BY cidade, nome");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

}  // namespace zc::parties
