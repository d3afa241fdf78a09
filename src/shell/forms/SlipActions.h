#pragma once
// The bank-slip entries of the main window: the slips of an order or customer ("Avulso"), slip
// cancellation ("Cancelamento") and the slip-account register ("Configuração Boletos").

namespace zc::shell {

class TFrmPrincipal;

void RegisterSlipActions(TFrmPrincipal& main);

}  // namespace zc::shell
