#pragma once
// What went to an event (a congress or book fair) per product, against what came back, what was sold
// there and what was adjusted, in a period.

#include "sales/reports/SalesSql.h"
#include "platform/report/RowSet.h"

namespace zc::core { class AppContext; }

namespace zc::sales {

// nbook, author, title, edition, nome (publisher, 50 places), tenv, tret, tvendas, taj, dif; only the
// products sent to the event, by publisher and title.
report::RowSet EventBalance(core::AppContext& ctx, const QString& event, const QString& publisher, const Period& p);

}  // namespace zc::sales
