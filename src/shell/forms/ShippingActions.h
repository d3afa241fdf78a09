#pragma once
// The menu entries of the carriers register and the expedition screen.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList ShippingActionIds();
void RegisterShippingActions(TFrmPrincipal& main);

}  // namespace zc::shell
