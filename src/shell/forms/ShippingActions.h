#pragma once
// The menu entries of the carriers register, the expedition, the Correios labels and the tracking import.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList ShippingActionIds();
void RegisterShippingActions(TFrmPrincipal& main);

}  // namespace zc::shell
