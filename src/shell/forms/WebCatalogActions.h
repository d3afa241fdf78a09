#pragma once
// The menu entries of the online catalogue and the marketplaces.

namespace zc::shell {

class TFrmPrincipal;

void RegisterWebCatalogActions(TFrmPrincipal& main);

}  // namespace zc::shell
