#pragma once
// The menu entries of reservations, supplier-order lines, future delivery and quote prices:
// "Baixa/Cancelamento" (reservations and supplier orders), "Reservados", "Prod Orçados",
// "Atualiza Pr Orçamentos" and the future-delivery "Listagem", "Baixa" and "Troca de ítem".
// "Atendimento" of the reservations opens the counter form and is wired with the counter entries.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

QStringList SalesActionIds();
void RegisterSalesActions(TFrmPrincipal& main);

}  // namespace zc::shell
