/*
 * Builds the period's sales rankings by product, customer and publisher, and workbooks for the
 * product and customer rankings. Each ranking function writes its SQL into a SqlText with bound
 * parameters and reads the result into a RowSet. The product and publisher queries return rows
 * already in ranking order; the customer rows are merged and sorted in memory first. The rows then
 * go through rank, which totals every entry, keeps the first `limit` and adds the position,
 * cumulative and share columns. When any entry comes back, a second condition over ctr is built
 * and passed to OtherCharges for the period's other charges.
 */
#include "sales/reports/Rankings.h"

#include "core/AppContext.h"

#include <algorithm>
#include <cmath>

namespace zc::sales {

// The charges are rounded to cents first, then added to the value in cents and the sum is rounded
// again. For example, value 10.004 and charges 1.236 give 1000.4 + 124 = 1124.4, which rounds to
// 1124, so the result is 11.24.
double RankingTotals::periodSales() const { return std::round(periodValue * 100 + std::round(charges * 100)) / 100; }

namespace {

QString personCondition(SqlText& s, PersonKind k) {
    if (k == PersonKind::Todos) return {};
    return QStringLiteral(" AND cf.fj = ") + s.bind(k == PersonKind::Fisica ? QStringLiteral("F") : QStringLiteral("J"));
}
// Added only when a kind of person is chosen, because only personCondition refers to cf.
const QString kCustomerJoin = QStringLiteral(" INNER JOIN cliforn cf ON (c.cliforn = cf.codigo AND cf.tipo = 'C')");

// Positions, cumulative values and shares of rows already in ranking order; keeps the first `limit`.
Ranking rank(const report::RowSet& all, int limit, const QString& valueCol, const QString& qtyCol) {
    Ranking out;
    // The output keeps every input column, in order, and appends the six computed ones.
    QStringList cols = all.columns();
    cols << QStringLiteral("pos") << QStringLiteral("acumqt") << QStringLiteral("acumvl") << QStringLiteral("rankac") << QStringLiteral("perc")
         << QStringLiteral("acumulado");
    out.rows = report::RowSet(cols);
    RankingTotals& t = out.totals;
    // Counts every input row, not only the rows shown, so rankac is the position over all entries.
    t.lines = all.rowCount();
    // The first pass totals the whole period so the share columns in the second pass can be taken
    // against it.
    for (int r = 0; r < all.rowCount(); ++r) {
        t.periodValue += all.value(r, valueCol).toDouble();
        t.periodQty += all.value(r, qtyCol).toDouble();
    }
    double acumQt = 0, acumVl = 0;
    for (int r = 0; r < all.rowCount(); ++r) {
        const double v = all.value(r, valueCol).toDouble(), q = all.value(r, qtyCol).toDouble();
        acumQt += q;
        acumVl += v;
        // Rows past the limit still add to the running sums but are not output. For example,
        // values 50, 30 and 20 with limit 2 output pos 1 and 2 with acumvl 50 and 80 and
        // rankedValue 80, while periodValue is 100 and lines is 3. A limit of 0 keeps every row.
        if (limit > 0 && r >= limit) continue;
        t.rankedValue += v;
        t.rankedQty += q;
        QVector<QVariant> row = all.row(r);
        // The order of these appended values must match the six column names added above.
        row << (r + 1) << acumQt << acumVl << Ratio(r + 1, t.lines) * 100 << Ratio(v, t.periodValue) * 100 << Ratio(acumVl, t.periodValue) * 100;
        out.rows.addRow(row);
    }
    return out;
}

}  // namespace

Ranking ProductRanking(core::AppContext& ctx, const ProductRankingFilter& f) {
    db::Connection& db = ctx.db();
    // The sales date column comes from SalesDateColumn for this connection and is qualified with
    // the ctr alias c.
    const QString dateCol = QStringLiteral("c.") + SalesDateColumn(db);
    SqlText s;
    s << QStringLiteral("SELECT mov.nbook, lv.isbn1, lv.author, lv.publisher, ff.shortn, lv.title, lv.edition, lv.ano, e.disp, "
                        "SUM(mov.prlista * mov.qtde) AS vdlista, SUM(mov.prunit * mov.qtde) AS vendas, SUM(mov.qtde) AS qtde "
                        "FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped INNER JOIN livros lv ON lv.nbook = mov.nbook");
    if (f.person != PersonKind::Todos) s << kCustomerJoin;
    // Stock is left-joined for the session's branch only, so disp is null for products with no
    // stock row there. The publisher register is also left-joined, so products without one still
    // rank with a null shortn.
    s << QStringLiteral(" LEFT JOIN estoque e ON (mov.nbook = e.nbook AND e.filial = ") << s.bind(ctx.session().vFilial)
      << QStringLiteral(") LEFT JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F') WHERE ") << s.inPeriod(dateCol, f.period);
    if (!f.publisher.isEmpty()) s << QStringLiteral(" AND lv.publisher = ") << s.bind(f.publisher);
    if (!f.customer.isEmpty()) s << QStringLiteral(" AND c.cliforn = ") << s.bind(f.customer);
    if (!f.seller.isEmpty()) s << QStringLiteral(" AND c.vendedor = ") << s.bind(f.seller);
    if (!f.branch.isEmpty()) s << QStringLiteral(" AND c.filial = ") << s.bind(f.branch);
    s << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOps, false);
    if (!f.event.isEmpty()) s << QStringLiteral(" AND c.cgr = ") << s.bind(f.event);
    s << personCondition(s, f.person)
      << QStringLiteral(" GROUP BY mov.nbook, lv.isbn1, lv.author, lv.publisher, ff.shortn, lv.title, lv.edition, lv.ano, e.disp")
      << (f.order == RankOrder::Valor ? QStringLiteral(" ORDER BY SUM(mov.prunit * mov.qtde) DESC, mov.nbook")
                                      : QStringLiteral(" ORDER BY SUM(mov.qtde) DESC, mov.nbook"));
    Ranking out = rank(report::RowSet::fromSql(db, s.sql, s.params), f.limit, QStringLiteral("vendas"), QStringLiteral("qtde"));
    // With no entries the charges stay 0 and no second query is run.
    if (out.totals.lines == 0) return out;
    // The charges follow the documents' date, branch, event and kind of customer, not the product,
    // customer or seller chosen.
    SqlText o;
    // The customer join is repeated because personCondition tests cf here as well.
    o << QStringLiteral("FROM ctr c") << (f.person != PersonKind::Todos ? kCustomerJoin : QString()) << QStringLiteral(" WHERE ")
      << o.inPeriod(dateCol, f.period) << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOps, false);
    if (!f.event.isEmpty()) o << QStringLiteral(" AND c.cgr = ") << o.bind(f.event);
    if (!f.branch.isEmpty()) o << QStringLiteral(" AND c.filial = ") << o.bind(f.branch);
    o << personCondition(o, f.person);
    out.totals.charges = OtherCharges(db, o);
    return out;
}

report::ReportDocument ProductRankingSheet(const Ranking& r, const QString& title, const QString& company) {
    using report::Format;
    report::ReportDocument doc;
    // The company's line shares the title row, so the headers stay on the row after it.
    doc.title = title + QStringLiteral(" - ") + company;
    doc.sheetColumns = {{QStringLiteral("#"), Format::Integer, -1}, {QStringLiteral("ISBN"), Format::Text, -1},
                        {QStringLiteral("TITULO"), Format::Text, -1}, {QStringLiteral("QTDE"), Format::Integer, -1},
                        {QStringLiteral("PREÇO MÉDIO"), Format::Money, -1}};
    // seq counts only the lines written, so "#" stays consecutive when zero-quantity rows are
    // skipped and may differ from pos.
    int seq = 0;
    for (int i = 0; i < r.rows.rowCount(); ++i) {
        const double qtde = r.rows.value(i, QStringLiteral("qtde")).toDouble();
        // Skipping a zero quantity also avoids dividing by it in the average below. The 1e-9 keeps
        // float error from losing a cent when the cents are cut: 0.58 over 2 gives
        // 28.999999999999996 cents, which becomes 29, so the average is 0.29. 100 over 3 gives
        // 33.33.
        if (qtde == 0) continue;
        // The average price is cut, not rounded, to cents.
        const double avg = std::trunc(r.rows.value(i, QStringLiteral("vendas")).toDouble() / qtde * 100 + 1e-9) / 100;
        report::SheetLine l;
        l.values << ++seq << r.rows.value(i, QStringLiteral("isbn1")).toString().trimmed() << r.rows.value(i, QStringLiteral("title")).toString().trimmed()
                 << qtde << avg;
        doc.sheet.push_back(l);
    }
    return doc;
}

// Groups the period's items by customer code. Entries are then built by name, so the ranking is by
// trimmed customer name rather than by code.
Ranking CustomerRanking(core::AppContext& ctx, const CustomerRankingFilter& f) {
    db::Connection& db = ctx.db();
    const QString dateCol = QStringLiteral("c.") + SalesDateColumn(db);
    SqlText s;
    s << QStringLiteral("SELECT c.cliforn, cl.nome, cl.cgc, SUM(mov.qtde) AS qt, SUM(mov.qtde * mov.prunit) AS valor "
                        "FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped "
                        "INNER JOIN cliforn cl ON (c.cliforn = cl.codigo AND cl.tipo = 'C') WHERE ")
      << s.inPeriod(dateCol, f.period) << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOps, true);
    if (!f.product.isEmpty()) s << QStringLiteral(" AND mov.nbook = ") << s.bind(f.product);
    if (!f.branch.isEmpty()) s << QStringLiteral(" AND c.filial = ") << s.bind(f.branch);
    // Ordering by name puts rows with the same name next to each other, which the merge loop below
    // relies on.
    s << QStringLiteral(" GROUP BY c.cliforn, cl.nome, cl.cgc ORDER BY cl.nome, c.cliforn");
    const report::RowSet raw = report::RowSet::fromSql(db, s.sql, s.params);
    // Consecutive groups of one name are one customer.
    struct Entry { QString nome, cgc; double qtde = 0, valor = 0; };
    std::vector<Entry> entries;
    for (int r = 0; r < raw.rowCount(); ++r) {
        const QString nome = raw.value(r, QStringLiteral("nome")).toString().trimmed();
        // Only a change of name starts a new entry, so two codes named "JOAO" worth 10 and 5
        // become one entry worth 15. The cgc kept is the one from the first row.
        if (entries.empty() || entries.back().nome != nome) entries.push_back({nome, raw.value(r, QStringLiteral("cgc")).toString().trimmed()});
        entries.back().qtde += raw.value(r, QStringLiteral("qt")).toDouble();
        entries.back().valor += raw.value(r, QStringLiteral("valor")).toDouble();
    }
    // A stable sort by value, descending, keeps entries of equal value in name order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.valor > b.valor; });
    report::RowSet sorted(QStringList{QStringLiteral("nome"), QStringLiteral("cgc"), QStringLiteral("qtde"), QStringLiteral("valor")});
    for (const Entry& e : entries) sorted.addRow(QVector<QVariant>{e.nome, e.cgc, e.qtde, e.valor});
    Ranking out = rank(sorted, f.limit, QStringLiteral("valor"), QStringLiteral("qtde"));
    if (out.totals.lines == 0) return out;
    // The charges use only the period and the operation condition; the product and branch filters
    // are not applied to them.
    SqlText o;
    o << QStringLiteral("FROM ctr c WHERE ") << o.inPeriod(dateCol, f.period) << QStringLiteral(" AND ")
      << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOps, true);
    out.totals.charges = OtherCharges(db, o);
    return out;
}

report::ReportDocument CustomerRankingSheet(const Ranking& r, const QString& title, const QString& company) {
    using report::Format;
    report::ReportDocument doc;
    // The company's line shares the title row, so the headers stay on the row after it.
    doc.title = title + QStringLiteral(" - ") + company;
    doc.sheetColumns = {{QStringLiteral("#"), Format::Integer, -1},   {QStringLiteral("Cliente"), Format::Text, -1},
                        {QStringLiteral("CNPJ/CPF"), Format::Text, -1}, {QStringLiteral("Qtde"), Format::Integer, -1},
                        {QStringLiteral("Vendas"), Format::Number, 2},  {QStringLiteral("Perc%"), Format::Number, 2}};
    int seq = 0;
    for (int i = 0; i < r.rows.rowCount(); ++i) {
        const double qtde = r.rows.value(i, QStringLiteral("qtde")).toDouble();
        // Rows with zero quantity are left out and seq stays consecutive.
        if (qtde == 0) continue;
        report::SheetLine l;
        // The share is rounded to two decimals; for example, 33.3333 becomes 3333.33, which rounds
        // to 3333, giving 33.33. Name and cgc were already trimmed in CustomerRanking.
        l.values << ++seq << r.rows.value(i, QStringLiteral("nome")) << r.rows.value(i, QStringLiteral("cgc")) << qtde
                 << r.rows.value(i, QStringLiteral("valor")).toDouble() << std::round(r.rows.value(i, QStringLiteral("perc")).toDouble() * 100) / 100;
        doc.sheet.push_back(l);
    }
    return doc;
}

Ranking PublisherRanking(core::AppContext& ctx, const PublisherRankingFilter& f) {
    db::Connection& db = ctx.db();
    const QString dateCol = QStringLiteral("c.") + SalesDateColumn(db);
    SqlText s;
    s << QStringLiteral("SELECT lv.publisher, ff.nome, SUM(mov.prunit * mov.qtde) AS vendas, SUM(mov.qtde) AS qtde "
                        "FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped INNER JOIN livros lv ON mov.nbook = lv.nbook");
    if (f.person != PersonKind::Todos) s << kCustomerJoin;
    // The publisher register is left-joined, so sales of a code with no register row still rank,
    // with a null nome.
    s << QStringLiteral(" LEFT JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F') WHERE ") << s.inPeriod(dateCol, f.period)
      << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOps, true);
    if (!f.branch.isEmpty()) s << QStringLiteral(" AND c.filial = ") << s.bind(f.branch);
    s << personCondition(s, f.person) << QStringLiteral(" GROUP BY lv.publisher, ff.nome")
      << (f.order == RankOrder::Valor ? QStringLiteral(" ORDER BY SUM(mov.prunit * mov.qtde) DESC, lv.publisher")
                                      : QStringLiteral(" ORDER BY SUM(mov.qtde) DESC, lv.publisher"));
    Ranking out = rank(report::RowSet::fromSql(db, s.sql, s.params), f.limit, QStringLiteral("vendas"), QStringLiteral("qtde"));
    if (out.totals.lines == 0) return out;
    SqlText o;
    o << QStringLiteral("FROM ctr c") << (f.person != PersonKind::Todos ? kCustomerJoin : QString()) << QStringLiteral(" WHERE ")
      << o.inPeriod(dateCol, f.period) << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOpsNoCredit, true);
    if (!f.branch.isEmpty()) o << QStringLiteral(" AND c.filial = ") << o.bind(f.branch);
    o << personCondition(o, f.person);
    out.totals.charges = OtherCharges(db, o);
    return out;
}

}  // namespace zc::sales
