#pragma once
// What the order forms call of the catalogue search road.
//
//   form.dialogs.productPicker = [&ctx, f](const QList<core::ProductSearchRow>& rows, bool supplierDoc) {
//       return catalog::PickProduct(ctx, f, rows, supplierDoc);
//   };
//   form.dialogs.multiSearch = [&ctx, f] {
//       catalog::CounterMultiSearch(ctx, f, f->engine(), f->vCF, f->AxExame, f->AxReserva,
//                                   [f] { f->BtnGravar->setEnabled(true); f->MostraTotais(); });
//   };

#include "core/ProductSearch.h"
#include "core/WorkSets.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zc::core { class AppContext; }
namespace zc::orders { class OrderEngine; }

namespace zc::catalog {

// The product picker "Pesquisa de Produtos" over products already found: the chosen one, or nothing
// when the user cancelled. A single product is returned without showing the picker. supplierDoc: the
// price column shows the list price (supplier documents).
std::optional<core::ProductSearchRow> PickProduct(core::AppContext& ctx, QWidget* parent,
                                                  const QList<core::ProductSearchRow>& rows, bool supplierDoc);

// The counter form's multi-criteria search: "Pesquisa" in order-form mode and, when it finds several
// products, "Livros Encontrados"; every product sent from either becomes a priced line of `order` in
// memory (the order's totals follow).
//   party     the order's customer or supplier (vCF): the customer of the discount cascade
//   exam      the party's products out on exam (AxExame): a new line of one of them is asked about
//   reserved  the party's reserved products (AxReserva): likewise
//   lineAdded called after each line is added (the form enables its save button and shows totals)
// The party kind (customer, supplier, branch) and the mode word come from the session, as the form
// set them.
void CounterMultiSearch(core::AppContext& ctx, QWidget* parent, orders::OrderEngine& order, const QString& party,
                        const QList<core::AxExameRow>& exam = {}, const QList<core::AxReservaRow>& reserved = {},
                        std::function<void()> lineAdded = {});

// The main menu's catalogue search: no document yet; the first inclusion asks for one (sale, quote or
// reservation) and the lines go into `order`. True when a document was chosen and lines were sent, so
// the caller opens the counter form on `order`.
bool MainMenuSearch(core::AppContext& ctx, QWidget* parent, orders::OrderEngine& order);

}  // namespace zc::catalog
