#pragma once
// The menu entries of picking, separation, conference, order service and the picking queue.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList PickingActionIds();
void RegisterPickingActions(TFrmPrincipal& main);

}  // namespace zc::shell
