#pragma once
// The menu entries of the label screens.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList LabelActionIds();
void RegisterLabelActions(TFrmPrincipal& main);

}  // namespace zc::shell
