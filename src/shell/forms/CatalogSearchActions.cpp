/*
 * Binds the catalogue search menu entries and carries their results into the counter form. The
 * search and new-products handlers build a local OrderEngine, let the catalogue fill it, and, when
 * lines were chosen, pass it to OpenCounterOnLines. That function opens the quote/reservation
 * browser or the counter form according to session().Op. WireCounterSearch installs the
 * catalogue's picker and multi-criteria search hooks on a counter form.
 */
#include "shell/forms/CatalogSearchActions.h"

#include "catalog/forms/CounterHooks.h"
#include "catalog/forms/FrmCNovos.h"
#include "catalog/forms/FrmClista.h"
#include "catalog/forms/FrmLvAtivo.h"
#include "catalog/forms/FrmPromocao.h"
#include "core/AppContext.h"
#include "orders/OrderEngine.h"
#include "orders/forms/CounterWiring.h"
#include "orders/forms/FrmEdPed.h"
#include "orders/forms/FrmPed.h"
#include "shell/forms/FrmPrincipal.h"

#include <QPushButton>

namespace zc::shell {

void WireCounterSearch(orders::TFrmPed& form) {
    core::AppContext& ctx = form.context();
    orders::TFrmPed* f = &form;
    form.dialogs.productPicker = [&ctx, f](const QList<core::ProductSearchRow>& rows, bool supplierDoc) {
        return catalog::PickProduct(ctx, f, rows, supplierDoc);
    };
    // After the multi-criteria search adds lines, the callback enables the save button and redraws
    // the totals so the new lines can be saved.
    form.dialogs.multiSearch = [&ctx, f] {
        catalog::CounterMultiSearch(ctx, f, f->engine(), f->vCF, f->AxExame, f->AxReserva, [f] {
            f->BtnGravar->setEnabled(true);
            f->MostraTotais();
        });
    };
}

void OpenCounterOnLines(TFrmPrincipal& main, orders::OrderEngine& order) {
    core::AppContext& ctx = main.context();
    // Sets a customer-side outgoing document (CL, S) on both paths. Op is left as the search set
    // it and only chooses the path.
    ctx.session().vTipoCF = QStringLiteral("CL");
    ctx.session().vES = QStringLiteral("S");
    // Quotes and reservations start in their browser, on a new document with the chosen lines.
    const QString op = ctx.session().Op;
    if (op == QStringLiteral("Orçamento") || op == QLatin1String("Reserva")) {
        orders::TFrmEdPed browser(ctx, &main);
        browser.wireCounter = [](orders::TFrmPed& f) {
            orders::WireCounterDialogs(f);
            WireCounterSearch(f);
        };
        browser.Incluir(&order);
        browser.exec();
        // Clears the document number the browser left in the session so the next operation does
        // not start on it.
        ctx.session().vNPED = 0;
        return;
    }
    orders::TFrmPed form(ctx, &main, &order);
    orders::WireCounterDialogs(form);
    WireCounterSearch(form);
    // The lines already exist when the form opens, so saving is enabled before it shows.
    form.BtnGravar->setEnabled(true);
    form.exec();
}

void RegisterCatalogSearchActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aPesquisa"), [&main] {
        core::AppContext& ctx = main.context();
        orders::OrderEngine order(ctx);
        if (catalog::MainMenuSearch(ctx, &main, order)) OpenCounterOnLines(main, order);
        // The engine is local to this handler; its lines are cleared whether or not the counter
        // form ran.
        order.ClearItems();
    });
    main.setHandler(QStringLiteral("aRel_Listagem"), [&main] {
        catalog::TFrmClista form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aCad_Promocao"), [&main] {
        catalog::TFrmPromocao form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aCad_LvAtivo"), [&main] {
        catalog::TFrmLvAtivo form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aNovidades"), [&main] {
        core::AppContext& ctx = main.context();
        orders::OrderEngine order(ctx);
        order.NewOrderHeader();
        // Op is set to "Pesq" as a marker. The counter opens afterwards only if the new-products
        // form changed Op and left active lines.
        ctx.session().Op = QStringLiteral("Pesq");
        catalog::TFrmCNovos form(ctx, order, &main);
        form.exec();
        if (ctx.session().Op != QLatin1String("Pesq") && !order.activeLines().empty()) OpenCounterOnLines(main, order);
    });
}

}  // namespace zc::shell
