#pragma once
// The menu entries of the stock screens: the recalculation of stock counters, the stock adjustments
// the product history card and the stock reports.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList StockActionIds();
void RegisterStockActions(TFrmPrincipal& main);

}  // namespace zc::shell
