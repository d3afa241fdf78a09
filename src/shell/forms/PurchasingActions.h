#pragma once
// The menu entries of purchasing: the reports of goods received against supplier orders.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList PurchasingActionIds();
void RegisterPurchasingActions(TFrmPrincipal& main);

}  // namespace zc::shell
