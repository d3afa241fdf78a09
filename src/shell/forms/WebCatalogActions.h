#pragma once
// The menu entries of the online catalogue and the marketplaces, and the catalogue import from
// spreadsheets, whose products are registered through the online catalogue screen.

namespace zc::shell {

class TFrmPrincipal;

void RegisterWebCatalogActions(TFrmPrincipal& main);

}  // namespace zc::shell
