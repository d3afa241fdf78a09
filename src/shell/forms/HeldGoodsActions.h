#pragma once
// The menu entries of the held goods: goods on exam, consignment and at events, the exam stock of the
// sellers and the exam inventory.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList HeldGoodsActionIds();
void RegisterHeldGoodsActions(TFrmPrincipal& main);

}  // namespace zc::shell
