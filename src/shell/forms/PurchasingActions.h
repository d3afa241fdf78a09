#pragma once
// The menu entries of consignment from suppliers and of the purchasing reports: settlement request and
// symbolic return, write-off of symbolic returns, consigned products, pendencies by publisher and by
// school, customer orders versus goods received, ordered versus received differences.

#include <QStringList>
#include <functional>

namespace zc::orders { class TFrmPed; }

namespace zc::shell {

class TFrmPrincipal;

QStringList PurchasingActionIds();
// wire: what the counter form opened by the symbolic return gets besides the program's own pickers.
void RegisterPurchasingActions(TFrmPrincipal& main, std::function<void(orders::TFrmPed&)> wire = {});

}  // namespace zc::shell
