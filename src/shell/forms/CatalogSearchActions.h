#pragma once
// The menu entries of the catalogue search road: the catalogue search ("Pesquisa"), the product list
// ("Listagem"), new products ("Novidades"), promotions and active products. A search that sends
// products into a document opens the counter form on them.

namespace zc::orders { class TFrmPed; class OrderEngine; }

namespace zc::shell {

class TFrmPrincipal;

// Connects the catalogue's search hooks of a counter form (the picker and the multi-criteria search).
void WireCounterSearch(orders::TFrmPed& form);
// Opens the counter form on lines a catalogue search prepared, in the mode the chooser set.
void OpenCounterOnLines(TFrmPrincipal& main, orders::OrderEngine& order);
void RegisterCatalogSearchActions(TFrmPrincipal& main);

}  // namespace zc::shell
