#pragma once
// The menu entries of the catalogue registers: books and other products, product types, shelf
// location and weight, promotional price and suppliers.

namespace zc::shell {

class TFrmPrincipal;

void RegisterCatalogRegisterActions(TFrmPrincipal& main);

}  // namespace zc::shell
