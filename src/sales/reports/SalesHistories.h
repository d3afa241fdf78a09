#pragma once
// Sales histories: a product's quantity sold per month over up to five years in the branch, a
// customer's (or every customer's) value bought per month over up to five years; and what one
// customer bought in a period, by publisher.

#include "sales/reports/SalesSql.h"
#include "platform/report/RowSet.h"

#include <array>
#include <optional>

namespace zc::core { class AppContext; }

namespace zc::sales {

// The twelve months by five years.
struct MonthGrid {
    int firstYear = 0;                                          // year of column 1
    std::array<std::array<std::optional<double>, 5>, 12> cells; // [month - 1][column - 1]
    std::array<double, 5> totals{};
    bool empty = true;
    // mes, nmes and ano1 .. ano5 (null where the month had no sales).
    report::RowSet rows() const;
    void add(int year, int month, double v);   // sales outside the five columns are left out
};

// Quantities of a product in a branch; the window ends at the last year with sales.
MonthGrid ProductHistory(core::AppContext& ctx, const QString& nbook, const QString& branch);
// Values of one customer (or all, with an empty code) in every branch since the server year − 4.
MonthGrid CustomerHistory(core::AppContext& ctx, const QString& customer);

struct CustomerSales {
    report::RowSet rows;   // nome, publisher, author, nbook, isbn1, title, edition, volume, vdlista, vendas, qtde
    double charges = 0;
};
CustomerSales SalesOfCustomer(core::AppContext& ctx, const QString& customer, const Period& p);

}  // namespace zc::sales
