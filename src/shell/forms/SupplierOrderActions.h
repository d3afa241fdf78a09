#pragma once
// The menu entries of the purchasing screens: lines without order, stock replenishment, supplier
// pendencies, EDI orders and their platform accounts, and the purchasing reports.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList SupplierOrderActionIds();
void RegisterSupplierOrderActions(TFrmPrincipal& main);

}  // namespace zc::shell
