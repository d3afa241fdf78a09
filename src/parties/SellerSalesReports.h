#pragma once
// What sellers sold, by document date (ctr.dt_docto), priced at the order's stored rate: orders of
// customers, not cancelled, sales ("2", "I", "L", "N") positive and returns ("4") negative. Also the
// schools (customers of type "I") a seller serves.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::parties {

struct SellerSalesFilter {
    QDate start, end;
    QString vendedor;      // empty: every seller
    QString instituicao;   // empty: every school
};

// One row per order: nped, dt_docto, nome, op, valor, comissao (negative for returns); by number.
report::RowSet SellerSalesAnalytic(core::AppContext& ctx, const SellerSalesFilter& f);
// Per month: ano, mes, ped, valor, comissao, itens; a month with sales and returns has a row for each
// (the returns' values negative, their count positive).
report::RowSet SellerSalesMonthly(core::AppContext& ctx, const SellerSalesFilter& f);
// Per seller: vendedor, nomevend, ped (sales less returns), valor, comissao, itens.
report::RowSet SellerSalesSummary(core::AppContext& ctx, const QDate& start, const QDate& end);
// Schools of the seller, city and state given (exact), by city. Empty criteria are left out.
report::RowSet SchoolsOfSeller(core::AppContext& ctx, const QString& vendedor, const QString& cidade, const QString& estado);

}  // namespace zc::parties
