#pragma once
// The menu entries of the pending-documents browser ("Orçamentos/Pedidos"): quotes, site quotes,
// reservations, supplier orders and branch orders.

#include <functional>

namespace zc::orders { class TFrmPed; }

namespace zc::shell {

class TFrmPrincipal;

// wire, when given, connects more of the dialogs of each counter form the browser opens.
void RegisterPendingActions(TFrmPrincipal& main, std::function<void(orders::TFrmPed&)> wire = {});

}  // namespace zc::shell
