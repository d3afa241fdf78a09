#pragma once
// The menu entries of the customer registers: "Clientes" (and the sales tab's "Clientes") open the
// customer register, or the event-customer register when the system row asks for it.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList PartiesActionIds();
void RegisterPartiesActions(TFrmPrincipal& main);

}  // namespace zc::shell
