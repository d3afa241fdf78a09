#pragma once
// Sales of a period in the workstation's branch by catalogue section and by the country of the
// product's publisher.

#include "sales/reports/SalesSql.h"
#include "platform/report/RowSet.h"

#include <optional>

namespace zc::core { class AppContext; }

namespace zc::sales {

struct SectionSales {
    report::RowSet rows;   // per section: cst, nome, vdlista, vendas, qtde; per product: nome, publisher, nbook, isbn1, title, vdlista, vendas, qtde, disp
    double periodTotal = 0;                // value of every sales document of the branch in the period
    std::optional<double> charges;         // only without a section
};
// An empty section gives one row per section; a section gives its products by publisher.
SectionSales SalesBySection(core::AppContext& ctx, const Period& p, const QString& section, bool perSection);

struct CountrySales {
    // pais (0 for the home country), nomepais, shortn, title, author, nbook, isbn1, edition, vdlista,
    // vendas, qtde, disp
    report::RowSet rows;
    std::optional<double> charges;   // only without a country
};
// country: empty for all; 0 the home country (also publishers without one).
CountrySales SalesByCountry(core::AppContext& ctx, const Period& p, std::optional<int> country);

}  // namespace zc::sales
