#pragma once
// The menu entries of the catalogue registers: books and other products, product types, shelf
// location and weight, promotional price, suppliers, and the catalogue import from spreadsheets.

namespace zc::shell {

class TFrmPrincipal;

void RegisterCatalogRegisterActions(TFrmPrincipal& main);

}  // namespace zc::shell
