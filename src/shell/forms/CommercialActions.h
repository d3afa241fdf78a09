#pragma once
// The menu entries of the commercial invoice screens.

namespace zc::shell {

class TFrmPrincipal;

void RegisterCommercialActions(TFrmPrincipal& main);

}  // namespace zc::shell
