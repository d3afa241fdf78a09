/*
 * Fills the counter form's dialog hooks with lambdas that open the matching modal form and hand
 * back the user's choice. The form's logic calls the hooks and does not build the dialogs itself.
 * Each lambda captures the context by reference and the form by pointer, so the context must
 * outlive the form that holds them.
 */
#include "orders/forms/CounterWiring.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "orders/CounterItems.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmCompl.h"
#include "orders/forms/FrmCopiaPedido.h"
#include "orders/forms/FrmLista.h"
#include "orders/forms/FrmDesc.h"
#include "orders/forms/FrmPed.h"
#include "orders/forms/FrmSelEntrega.h"
#include "orders/forms/FrmSelVend.h"

namespace zc::orders {

void WireCounterDialogs(TFrmPed& form) {
    core::AppContext& ctx = form.context();
    TFrmPed* f = &form;
    // The line document starts from the session and is then narrowed to the request. Currency and
    // exchange rate override the session only when the request gives them.
    form.dialogs.lineDialog = [&ctx, f](LineDialogRequest& req) {
        LineDocument doc = LineDocument::fromSession(ctx.session());
        doc.vCF = req.party;
        doc.vUF = req.partyState;
        doc.vOP = req.vOp;
        if (!req.moeda.isEmpty()) doc.vMoeda = req.moeda;
        if (!req.cambio.isZero()) doc.vCambio = req.cambio.toDouble();
        doc.TravaAlteracao = req.travaAlteracao;
        // A request may name another engine; otherwise the form's own order is edited.
        OrderEngine& engine = req.engine ? *req.engine : f->engine();
        try {
            // A line index of 0 or more edits that existing line. A negative index opens a new
            // line for req.nbook.
            std::unique_ptr<TFrmAltPed> dlg =
                req.lineIndex >= 0 ? std::make_unique<TFrmAltPed>(ctx, engine, doc, req.lineIndex, &f->importDeclarations, f)
                                   : std::make_unique<TFrmAltPed>(ctx, engine, doc, req.nbook, &f->importDeclarations, f);
            return dlg->exec() == QDialog::Accepted;
        } catch (const std::exception& e) {
            core::showMessage(f, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QString::fromUtf8(e.what()));
            return false;
        }
    };

    form.dialogs.discountDialog = [&ctx, f](OrderEngine& engine) {
        // The discount works over the list total: without one there is nothing to discount.
        if (engine.header().TOTALLISTA.isZero()) return false;
        // The dialog works on the engine it is given and on the party of that engine's header.
        TFrmDesc dlg(ctx, engine, engine.header().CLIFORN, f);
        return dlg.exec() == QDialog::Accepted;
    };

    form.dialogs.sellerPicker = [&ctx, f](const QString&) -> std::optional<QString> {
        core::TDM dm(ctx);
        TFrmSelVend dlg(ctx, dm.AbreVendedor(true), f);
        // Accepting without choosing a seller counts as no choice.
        if (dlg.exec() != QDialog::Accepted || !dlg.selected()) return std::nullopt;
        return dlg.selected()->codigo;
    };

    form.dialogs.deliveryPicker = [&ctx, f](const QList<core::Delivery>& addresses) -> std::optional<core::Delivery> {
        TFrmSelEntrega dlg(ctx, addresses, f);
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return dlg.selected();
    };

    form.dialogs.schoolListPicker = [&ctx, f](const QString& institution) -> std::optional<int> {
        TFrmLista dlg(ctx, institution, f);
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return dlg.selected();
    };

    form.dialogs.orderCopy = [&ctx, f]() -> std::optional<StoredLinesQuery> {
        TFrmCopiaPedido dlg(ctx, f);
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return dlg.chosen();
    };

    // ui lives only during this call, so the weight hook that captures it is valid only while
    // EditOrderComplement runs.
    form.dialogs.complement = [&ctx, f]() {
        core::WidgetInteraction ui(f);
        ComplementHooks hooks;
        hooks.CalcPesoLiq = [&ctx, &ui, f] { return CalcPesoLiq(ctx, ui, f->engine()); };
        EditOrderComplement(ctx, f->engine().header(), ctx.session().vTipoCF, hooks, f);
    };
}

}  // namespace zc::orders
