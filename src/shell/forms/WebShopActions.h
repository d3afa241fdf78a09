#pragma once
// The menu entries of the web-shop orders: the integration of the shop's order files the authorisation of the orders
// and the change of their payment, their shipping and delivery status
// and the report of the orders pending in a status.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList WebShopActionIds();
void RegisterWebShopActions(TFrmPrincipal& main);

}  // namespace zc::shell
