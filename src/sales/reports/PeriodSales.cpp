/*
 * documents builds the FROM and WHERE shared by both groupings, with the parameters it binds.
 * SalesByDay puts its SELECT in front, groups by date, op and bx, and folds the groups in C++ into
 * one row per day, splitting returns from sales. SalesByHour groups the same documents by the
 * first two characters of hora and sums their total with a second query. MonthCaption gives the
 * month caption of each day row.
 */
#include "sales/reports/PeriodSales.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <map>

namespace zc::sales {

namespace {

// FROM and WHERE of the documents of both groupings.
SqlText documents(core::AppContext& ctx, const PeriodSalesFilter& f) {
    SqlText s;
    s << QStringLiteral(" FROM ctr c");
    // The customer join is added only for the customer-type filter, the one condition that needs
    // cl.
    if (!f.customerType.isEmpty()) s << QStringLiteral(" INNER JOIN cliforn cl ON (c.cliforn = cl.codigo AND cl.tipo = 'C')");
    s << QStringLiteral(" WHERE ") << s.inPeriod(QStringLiteral("c.") + SalesDateColumn(ctx.db()), f.period) << QStringLiteral(" AND ")
      << OpCondition(QStringLiteral("c"), kSaleAndReturnOps, kSaleAndReturnOps, false);
    if (!f.customerType.isEmpty()) s << QStringLiteral(" AND cl.tipo_cli = ") << s.bind(f.customerType);
    if (!f.event.isEmpty()) s << QStringLiteral(" AND c.cgr = ") << s.bind(f.event);
    if (!f.branch.isEmpty()) s << QStringLiteral(" AND c.filial = ") << s.bind(f.branch);
    return s;
}

}  // namespace

QString MonthCaption(const QDate& d) {
    // The locale is built once and reused.
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString m = br.standaloneMonthName(d.month(), QLocale::LongFormat);
    // Only the first letter is raised: "maio" becomes "Maio", followed by a slash and the year.
    if (!m.isEmpty()) m[0] = m[0].toUpper();
    return m + QLatin1Char('/') + QString::number(d.year());
}

report::RowSet SalesByDay(core::AppContext& ctx, const PeriodSalesFilter& f) {
    const QString col = QStringLiteral("c.") + SalesDateColumn(ctx.db());
    SqlText s;
    s << QStringLiteral("SELECT ") << col << QStringLiteral(" AS dia, c.op, c.bx, SUM(c.vlped) AS vendas");
    const SqlText from = documents(ctx, f);
    s.sql += from.sql;
    // s has bound nothing before this point, so taking the clause's parameters whole keeps them in
    // the order of their placeholders.
    s.params = from.params;
    // Grouping also by op and bx keeps each group's kind, so it can be classed as sale or return
    // below.
    s << QStringLiteral(" GROUP BY ") << col << QStringLiteral(", c.op, c.bx");
    db::Query q(ctx.db(), s.sql);
    q.bind(s.params).exec();
    struct Day { double venda = 0, dev = 0; };
    std::map<QDate, Day> days;   // one row per day, in date order
    while (q.next()) {
        const QDate day = db::Query::toDate(q.value(QStringLiteral("dia")));
        Day& d = days[day];
        // Example: a group with op "2" and bx "4" goes to dev; op "2" with bx empty goes to venda.
        const bool isReturn = q.str(QStringLiteral("op")) == QLatin1String("4") || q.str(QStringLiteral("bx")) == QLatin1String("4");
        (isReturn ? d.dev : d.venda) += q.toDouble(QStringLiteral("vendas"));
    }
    report::RowSet out(QStringList{QStringLiteral("ano"), QStringLiteral("mes"), QStringLiteral("mesano"), QStringLiteral("dtvenda"),
                                   QStringLiteral("venda"), QStringLiteral("dev")});
    for (const auto& [day, d] : days) out.addRow(QVector<QVariant>{day.year(), day.month(), MonthCaption(day), day, d.venda, d.dev});
    return out;
}

HourSales SalesByHour(core::AppContext& ctx, const PeriodSalesFilter& f) {
    const SqlText from = documents(ctx, f);
    HourSales out;
    out.rows = report::RowSet::fromSql(ctx.db(),
                                       QStringLiteral("SELECT SUBSTR(c.hora, 1, 2) AS hh, SUM(c.vlped) AS valor") + from.sql +
                                           QStringLiteral(" GROUP BY SUBSTR(c.hora, 1, 2) ORDER BY SUBSTR(c.hora, 1, 2)"),
                                       from.params);
    // The total runs over the same clause and parameters; when no document matches, the null sum
    // reads as 0.
    out.total = ctx.db().scalar(QStringLiteral("SELECT SUM(c.vlped)") + from.sql, from.params).toDouble();
    return out;
}

}  // namespace zc::sales
