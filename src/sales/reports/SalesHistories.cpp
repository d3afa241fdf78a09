/*
 * Builds month-by-year grids of sales and a list of one customer's purchases by product.
 * ProductHistory and CustomerHistory each run a grouped query, choose the grid's first year from
 * the rows they read, and then pass every row to MonthGrid::add, which drops whatever falls
 * outside the five columns. MonthGrid::rows turns a grid into a report row set. SalesOfCustomer
 * runs a line-item query and, only when that returns rows, a second query over the same documents
 * for their charges.
 */
#include "sales/reports/SalesHistories.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QLocale>

namespace zc::sales {

void MonthGrid::add(int year, int month, double v) {
    // Column index: 0 for firstYear up to 4 for firstYear + 4. A grid whose firstYear was left at
    // 0 puts every real year out of range.
    const int k = year - firstYear;
    // A sale whose two dates fall in different years can land outside the window: it has no column.
    if (k < 0 || k > 4 || month < 1 || month > 12) return;
    // A cell stays empty until its first sale, so a month with no sales prints null rather than 0.
    // value_or starts the sum at zero.
    std::optional<double>& cell = cells[size_t(month - 1)][size_t(k)];
    cell = cell.value_or(0) + v;
    totals[size_t(k)] += v;
    empty = false;
}

report::RowSet MonthGrid::rows() const {
    // Month names come from the Brazilian Portuguese locale. The first letter is upper-cased so
    // every name prints capitalised, whatever case the locale gives.
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    report::RowSet out(QStringList{QStringLiteral("mes"), QStringLiteral("nmes"), QStringLiteral("ano1"), QStringLiteral("ano2"),
                                   QStringLiteral("ano3"), QStringLiteral("ano4"), QStringLiteral("ano5")});
    for (int m = 1; m <= 12; ++m) {
        QString name = br.standaloneMonthName(m, QLocale::LongFormat);
        if (!name.isEmpty()) name[0] = name[0].toUpper();
        QVector<QVariant> row{m, name};
        // The five cells go out in column order. The totals are not part of the row set.
        for (const std::optional<double>& c : cells[size_t(m - 1)]) row << (c ? QVariant(*c) : QVariant());
        out.addRow(row);
    }
    return out;
}

MonthGrid ProductHistory(core::AppContext& ctx, const QString& nbook, const QString& branch) {
    db::Connection& db = ctx.db();
    const QString dateCol = QStringLiteral("c.") + SalesDateColumn(db);
    SqlText s;
    s << QStringLiteral("SELECT c.dtped AS pedido, ") << dateCol
      << QStringLiteral(" AS dia, SUM(mov.qtde) AS qtde FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped WHERE mov.nbook = ")
      << s.bind(nbook) << QStringLiteral(" AND c.filial = ") << s.bind(branch) << QStringLiteral(" AND ")
      << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOps, false) << QStringLiteral(" GROUP BY c.dtped, ") << dateCol;
    db::Query q(db, s.sql);
    q.bind(s.params).exec();
    struct R { QDate pedido, dia; double qtde; };
    QList<R> rows;
    // last tracks the latest order year and fixes the window. The grid itself is filled by the
    // sales-date column, which is dt_docto rather than dtped under the credit-sale setting.
    int last = 0;
    while (q.next()) {
        rows << R{db::Query::toDate(q.value(QStringLiteral("pedido"))), db::Query::toDate(q.value(QStringLiteral("dia"))), q.toDouble(QStringLiteral("qtde"))};
        last = std::max(last, rows.back().pedido.year());
    }
    MonthGrid g;
    // With no rows the grid stays empty, with firstYear 0.
    if (rows.isEmpty()) return g;
    // The window's first year: the first with sales among the last five (by order date).
    int first = last;
    // Say the last order year is Y and there are orders in Y-7, Y-3 and Y. Only years above Y-5
    // count, so first is Y-3 and the columns run from Y-3 to Y+1.
    for (const R& r : rows)
        if (r.pedido.year() > last - 5) first = std::min(first, r.pedido.year());
    g.firstYear = first;
    // Rows are placed by their sales date. add drops a row whose sales-date year lies before first
    // or after first + 4.
    for (const R& r : rows)
        if (r.dia.year() > last - 5) g.add(r.dia.year(), r.dia.month(), r.qtde);
    return g;
}

MonthGrid CustomerHistory(core::AppContext& ctx, const QString& customer) {
    db::Connection& db = ctx.db();
    const QString dateCol = QStringLiteral("c.") + SalesDateColumn(db);
    // Only sales from 1 January of the clock's year minus four are read, so at most five calendar
    // years come back.
    const int from = ctx.clock().pegaData().year() - 4;
    SqlText s;
    s << QStringLiteral("SELECT ") << dateCol << QStringLiteral(" AS dia, SUM(c.vlped) AS valor FROM ctr c WHERE ")
      << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOps, false) << QStringLiteral(" AND ") << dateCol << QStringLiteral(" >= ")
      << s.bind(QDate(from, 1, 1));
    if (!customer.isEmpty()) s << QStringLiteral(" AND c.cliforn = ") << s.bind(customer);
    s << QStringLiteral(" GROUP BY ") << dateCol;
    db::Query q(db, s.sql);
    q.bind(s.params).exec();
    QList<QPair<QDate, double>> rows;
    // 0 means no row has been seen yet. The first row's year replaces it, and later rows can only
    // lower it. With no rows the grid keeps firstYear 0 and stays empty.
    int first = 0;
    while (q.next()) {
        const QDate d = db::Query::toDate(q.value(QStringLiteral("dia")));
        rows << qMakePair(d, q.toDouble(QStringLiteral("valor")));
        first = first == 0 ? d.year() : std::min(first, d.year());
    }
    MonthGrid g;
    g.firstYear = first;
    // first is the earliest year actually read, which can be later than from. The window therefore
    // starts at the first year that has sales.
    for (const auto& [d, v] : rows) g.add(d.year(), d.month(), v);
    return g;
}

CustomerSales SalesOfCustomer(core::AppContext& ctx, const QString& customer, const Period& p) {
    db::Connection& db = ctx.db();
    const QString dateCol = QStringLiteral("c.") + SalesDateColumn(db);
    // The same filter is written into both statements. Each SqlText numbers its own placeholders,
    // so the lambda binds the period and customer afresh each time.
    const auto where = [&](SqlText& s) {
        s << QStringLiteral(" WHERE ") << s.inPeriod(dateCol, p) << QStringLiteral(" AND c.cliforn = ") << s.bind(customer)
          << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOpsNoCredit, true);
    };
    SqlText s;
    // The publisher is LEFT JOINed, so products without an 'F' publisher record still appear, with
    // a null nome. The ORDER BY sorts that as an empty name, ahead of the others.
    s << QStringLiteral("SELECT cf.nome, lv.publisher, lv.author, mov.nbook, lv.isbn1, lv.title, lv.edition, lv.volume, "
                        "SUM(mov.prlista * mov.qtde) AS vdlista, SUM(mov.prunit * mov.qtde) AS vendas, SUM(mov.qtde) AS qtde "
                        "FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped INNER JOIN livros lv ON mov.nbook = lv.nbook "
                        "LEFT JOIN cliforn cf ON (lv.publisher = cf.codigo AND cf.tipo = 'F')");
    where(s);
    s << QStringLiteral(" GROUP BY cf.nome, lv.publisher, lv.author, mov.nbook, lv.isbn1, lv.title, lv.edition, lv.volume "
                        "ORDER BY COALESCE(cf.nome, ''), lv.publisher, lv.title");
    CustomerSales out;
    out.rows = report::RowSet::fromSql(db, s.sql, s.params);
    // Without product rows, charges stay 0 and the second query is skipped.
    if (out.rows.isEmpty()) return out;
    SqlText o;
    o << QStringLiteral("FROM ctr c");
    where(o);
    // Charges are summed per document, not per product line, which is why a separate statement
    // over ctr alone is used.
    out.charges = OtherCharges(db, o);
    return out;
}

}  // namespace zc::sales
