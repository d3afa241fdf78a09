/*
 * Connects the order forms to the catalogue search dialogs. PickProduct chooses one row of an
 * existing result and shows TfrmPesqTit only when there is a choice to make. CounterMultiSearch
 * and MainMenuSearch both build an InclusionTarget and run TFrmPesq; only when it reports several
 * products do they run TFrmCons on the same order and target. MainMenuSearch also resets session
 * state before the search and after it.
 */
#include "catalog/forms/CounterHooks.h"

#include "catalog/ProductInclusion.h"
#include "catalog/forms/FrmCons.h"
#include "catalog/forms/FrmPesq.h"
#include "catalog/forms/FrmPesqTit.h"
#include "core/AppContext.h"
#include "orders/OrderEngine.h"

namespace zc::catalog {

std::optional<core::ProductSearchRow> PickProduct(core::AppContext& ctx, QWidget* parent,
                                                  const QList<core::ProductSearchRow>& rows, bool supplierDoc) {
    if (rows.isEmpty()) return std::nullopt;
    // A single row is returned without the dialog.
    if (rows.size() == 1) return rows.first();
    TfrmPesqTit picker(ctx, rows, parent);
    picker.setListPriceColumn(supplierDoc);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    const int i = picker.currentIndex();
    // An accepted picker with no current row counts as a cancel.
    if (i < 0) return std::nullopt;
    return rows.at(i);
}

void CounterMultiSearch(core::AppContext& ctx, QWidget* parent, orders::OrderEngine& order, const QString& party,
                        const QList<core::AxExameRow>& exam, const QList<core::AxReservaRow>& reserved,
                        std::function<void()> lineAdded) {
    InclusionTarget target;
    target.partyKind = ctx.session().vTipoCF;
    target.customer = party;
    target.pesqDir = false;
    target.exam = exam;
    target.reserved = reserved;
    TFrmPesq pesq(ctx, order, target, parent);
    pesq.lineAdded = lineAdded;
    pesq.exec();
    // A single product or none ends here; TFrmCons runs only for several.
    if (!pesq.severalFound()) return;
    TFrmCons cons(ctx, order, target, pesq.found(), parent);
    cons.setListPriceColumn(PartyKindOf(target.partyKind) == PartyKind::Supplier);
    cons.lineAdded = lineAdded;
    cons.exec();
}

bool MainMenuSearch(core::AppContext& ctx, QWidget* parent, orders::OrderEngine& order) {
    core::Session& s = ctx.session();
    // Session and order are reset to search mode, customer kind, no order number and no lines; Op
    // still at kOpPesq afterwards is what the return takes as no document chosen.
    s.Op = kOpPesq;
    s.vTipoCF = QStringLiteral("CL");
    s.vNPED = 0;
    order.ClearItems();
    order.NewOrderHeader();
    InclusionTarget target;
    target.partyKind = QStringLiteral("CL");
    target.pesqDir = true;
    TFrmPesq pesq(ctx, order, target, parent);
    pesq.exec();
    if (s.Op == kOpPesq && pesq.severalFound()) {
        TFrmCons cons(ctx, order, target, pesq.found(), parent);
        cons.exec();
    }
    // vTipoCF is set back to "CL" on the way out, whatever the search left in it.
    s.vTipoCF = QStringLiteral("CL");
    return s.Op != kOpPesq && !order.activeLines().empty();
}

}  // namespace zc::catalog
