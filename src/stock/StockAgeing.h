#pragma once
// "Envelhecimento do Estoque": the products of the branch with stock whose last counter sale is not
// after a date; products never sold are not listed.

#include "platform/report/RowSet.h"

#include <QDate>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

// nbook, title, disp, ultdata (the last sale), oldest sale first.
report::RowSet StockAgeingRows(core::AppContext& ctx, const QDate& lastSale, const QString& publisher);

}  // namespace zc::stock
