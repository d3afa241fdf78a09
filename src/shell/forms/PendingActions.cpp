/*
 * Opens the pending-documents browser for quotes, site quotes, reservations, supplier orders and
 * branch orders, and also the query of stored orders and notes. Each row of kPendingEntries first
 * prepares the counter session under the counter id it shares; if that preparation fails, nothing
 * opens. The browser receives its collaborators as callbacks that close over the context.
 * wireCounter connects each counter form it opens to the program's pickers and then to the
 * optional wire. Mail account, spreadsheet import and order analysis are supplied the same way.
 * After the browser closes, the session's order number is set back to 0.
 */
#include "shell/forms/PendingActions.h"

#include "catalog/forms/FrmImpXLS.h"
#include "core/AppContext.h"
#include "core/DataModule.h"
#include "orders/forms/FrmCNF.h"
#include "orders/forms/FrmEdPed.h"
#include "orders/forms/FrmPed.h"
#include "orders/OrderDialogData.h"
#include "orders/forms/FrmSelEntrega.h"
#include "orders/forms/FrmSelVend.h"
#include "shell/forms/CounterActions.h"
#include "parties/forms/CustomerPicker.h"
#include "purchasing/forms/FrmAnalisePedFF.h"
#include "shell/UserProfile.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/UserProfile.h"

namespace zc::shell {

namespace {

// Entry, the counter entry whose session fields it shares, and whether it lists site orders only.
struct PendingEntry {
    const char* id;
    const char* counterId;
    bool site;
};

// The site row reuses the quote session and differs only in its site flag, which changes the
// browser's title.
const PendingEntry kPendingEntries[] = {
    {"aOrcamento", "aOrcamento", false},
    {"aSite_Orc", "aOrcamento", true},
    {"aReserva", "aReserva", false},
    {"aPedFF", "aPedFF", false},
    {"aPedFil_Pedidos", "aPedFil_Pedidos", false},
};

// The closures capture ctx, wire and browser by reference. They are valid only while
// browser.exec() runs inside this function, before these objects go away.
void OpenPendingBrowser(TFrmPrincipal& main, const PendingEntry& e, const std::function<void(orders::TFrmPed&)>& wire) {
    core::AppContext& ctx = main.context();
    // A refused session returns before the browser is built, so the vNPED reset at the end does
    // not run on this path.
    if (!PrepareCounterSession(ctx.session(), QString::fromLatin1(e.counterId))) return;
    orders::TFrmEdPed browser(ctx, &main);
    if (e.site) browser.setWindowTitle(QStringLiteral("Site - Orçamentos/Pedidos"));
    browser.wireCounter = [&ctx, &wire](orders::TFrmPed& f) {
        WireCounterForm(ctx, f);
        // wire is empty when no extra wiring was registered, and this test skips it.
        if (wire) wire(f);
    };
    browser.mailAccount = [&ctx] { return UserProfile(ctx).mailAccount(); };
    // Returns PedGravado from the import form once it closes. The line table's name travels in
    // vNomeArq.
    browser.importFile = [&ctx, &browser](const QString& op, const QString& tipo, const QString& lineTable) {
        catalog::TFrmImpXLS form(ctx, &browser);
        form.vOp = op;
        form.vTipo = tipo;
        form.vNomeArq = lineTable;
        // Returns nullopt when the seller dialog is cancelled or accepted with nothing selected;
        // otherwise returns the chosen seller's codigo.
        form.pickSeller = [&ctx, &form]() -> std::optional<QString> {
            core::TDM dm(ctx);
            orders::TFrmSelVend dlg(ctx, dm.AbreVendedor(true), &form);
            if (dlg.exec() != QDialog::Accepted || !dlg.selected()) return std::nullopt;
            return dlg.selected()->codigo;
        };
        form.pickDelivery = [&ctx, &form](const QString& customer) {
            orders::TFrmSelEntrega dlg(ctx, orders::DeliveryAddresses(ctx, QStringLiteral("C"), customer), &form);
            // Returns 0 both when the dialog is cancelled and when it is accepted with no address
            // selected; otherwise returns the address's nreg.
            return dlg.exec() == QDialog::Accepted && dlg.selected() ? dlg.selected()->nreg : 0;
        };
        form.exec();
        return form.PedGravado;
    };
    browser.analyseOrder = [&ctx, &browser](int nped, const QDate& dtped, const QString& cliforn) {
        purchasing::TFrmAnalisePedFF form(ctx, nped, dtped, cliforn, &browser);
        form.exec();
    };
    browser.exec();
    ctx.session().vNPED = 0;
}

}  // namespace

void RegisterPendingActions(TFrmPrincipal& main, std::function<void(orders::TFrmPed&)> wire) {
    // e and wire are copied into each handler, because the loop element and the parameter are gone
    // once registration returns. Only main is captured by reference.
    for (const PendingEntry& e : kPendingEntries)
        main.setHandler(QString::fromLatin1(e.id), [&main, e, wire] { OpenPendingBrowser(main, e, wire); });
    // The query of stored orders and notes.
    main.setHandler(QStringLiteral("aNFPed"), [&main] {
        core::AppContext& ctx = main.context();
        orders::TFrmCNF form(ctx, &main);
        form.pickCustomer = [&ctx](QWidget* parent) { return parties::PickCustomer(ctx, parent, false, QString()); };
        form.mailAccount = [&ctx] { return UserProfile(ctx).mailAccount(); };
        form.exec();
    });
}

}  // namespace zc::shell
