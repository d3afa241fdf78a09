#pragma once
// Sales by period: the value sold and returned day by day (or month by month) in a period; and the
// value of the period's documents by hour of the day. Document headers only (`vlped`).

#include "sales/reports/SalesSql.h"
#include "platform/report/RowSet.h"

namespace zc::core { class AppContext; }

namespace zc::sales {

struct PeriodSalesFilter {
    Period period;
    QString customerType;   // TIPO_CLI of the customers; empty: every document
    QString event;
    QString branch;
};

// One row per day with documents: ano, mes, mesano (the month's caption, "Maio/2026"), dtvenda,
// venda, dev. Returns (op or bx "4") go to dev, every other document to venda.
report::RowSet SalesByDay(core::AppContext& ctx, const PeriodSalesFilter& f);

struct HourSales {
    report::RowSet rows;   // hh, valor (ordered by hour)
    double total = 0;
};
HourSales SalesByHour(core::AppContext& ctx, const PeriodSalesFilter& f);

// "Maio/2026": the month's name in Portuguese with its first letter in upper case.
QString MonthCaption(const QDate& d);

}  // namespace zc::sales
