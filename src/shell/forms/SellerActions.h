#pragma once
// The menu entries of sellers and commission: "Vendedores", "Troca Vendedor" and the commission
// reports.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList SellerActionIds();
void RegisterSellerActions(TFrmPrincipal& main);

}  // namespace zc::shell
