#pragma once
// The menu entries of the used-book marketplace: its registers and the used-book import.

namespace zc::shell {

class TFrmPrincipal;

void RegisterUsedBookActions(TFrmPrincipal& main);

}  // namespace zc::shell
