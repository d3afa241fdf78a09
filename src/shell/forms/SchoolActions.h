#pragma once
// The menu entries of the school screens.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList SchoolActionIds();
void RegisterSchoolActions(TFrmPrincipal& main);

}  // namespace zc::shell
