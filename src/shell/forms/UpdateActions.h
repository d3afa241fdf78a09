#pragma once
// Menu entries of the update service: "Atualização de Versão" and "Histórico de Versões".

#include <QStringList>

namespace zc::shell {
class TFrmPrincipal;
QStringList UpdateActionIds();
void RegisterUpdateActions(TFrmPrincipal& main);
}  // namespace zc::shell
