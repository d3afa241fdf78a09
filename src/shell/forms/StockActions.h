#pragma once
// The menu entries of the stock screens: the recalculation of stock counters, the stock adjustments
// and the product history card.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList StockActionIds();
void RegisterStockActions(TFrmPrincipal& main);

}  // namespace zc::shell
