#pragma once
// The menu entries of the event screens (menu "Congr/Eventos").

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList EventActionIds();
void RegisterEventActions(TFrmPrincipal& main);

}  // namespace zc::shell
