/*
 * Opens the purchasing screens and hands those that can open an order a CounterRunner. The runner
 * builds a fresh counter form per call, wires it as the menu does, lets the caller's prepare step
 * fill it, and reports whether the order ended saved. SupplierOrderActionIds lists the eight ids
 * that RegisterSupplierOrderActions installs. The two queues share TFrmAxPed and differ only by
 * the letter passed.
 */
#include "shell/forms/SupplierOrderActions.h"

#include "core/AppContext.h"
#include "orders/forms/FrmPed.h"
#include "purchasing/forms/FrmAxPed.h"
#include "purchasing/forms/FrmCLvPed.h"
#include "purchasing/forms/FrmCPVD.h"
#include "purchasing/forms/FrmCPendFF.h"
#include "purchasing/forms/FrmEDI.h"
#include "purchasing/forms/FrmRepEst.h"
#include "shell/forms/CounterActions.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/UserProfile.h"

#include <QPushButton>

namespace zc::shell {

namespace {

// The counter form as the menu's: its pickers and dialogs wired before the screen prepares it.
purchasing::CounterRunner counterRunner(core::AppContext& ctx, QWidget* owner) {
    // ctx is captured by reference and owner by pointer, so both must outlive the runner; in every
    // use here, owner is the very screen that stores the runner in openOrder. When prepare returns
    // false, the counter is never shown and the runner reports false.
    return [&ctx, owner](const purchasing::CounterPrepare& prepare) {
        orders::TFrmPed form(ctx, owner);
        // Wiring comes before prepare, so the pickers and dialogs are already in place when
        // prepare fills the form.
        WireCounterForm(ctx, form);
        if (!prepare(form)) return false;
        form.exec();
        // A pending order is saved by "Gravar", which leaves the form open with the button disabled.
        return form.savedOnClose() || !form.BtnGravar->isEnabled();
    };
}

// vOP is converted as Latin-1 and passed to the queue form unchanged: "P" from aPedFF_ItSemPed,
// "X" from aPedFil_ItSemPed.
void openQueue(TFrmPrincipal& main, const char* vOP) {
    core::AppContext& ctx = main.context();
    purchasing::TFrmAxPed form(ctx, QString::fromLatin1(vOP), &main);
    form.openOrder = counterRunner(ctx, &form);
    form.exec();
}

}  // namespace

QStringList SupplierOrderActionIds() {
    return {QStringLiteral("aPedFF_ItSemPed"), QStringLiteral("aPedFil_ItSemPed"), QStringLiteral("aPedFF_RepEst"),
            QStringLiteral("aPedFF_Pendencias"), QStringLiteral("aRel_ProdPedidos"), QStringLiteral("aRel_CpxVd"),
            QStringLiteral("aPedFF_EDI"), QStringLiteral("aUtil_CadEDI")};
}

void RegisterSupplierOrderActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aPedFF_ItSemPed"), [&main] { openQueue(main, "P"); });
    main.setHandler(QStringLiteral("aPedFil_ItSemPed"), [&main] { openQueue(main, "X"); });
    main.setHandler(QStringLiteral("aPedFF_RepEst"), [&main] {
        core::AppContext& ctx = main.context();
        purchasing::TFrmRepEst form(ctx, &main);
        form.openOrder = counterRunner(ctx, &form);
        form.exec();
    });
    main.setHandler(QStringLiteral("aPedFF_Pendencias"), [&main] {
        core::AppContext& ctx = main.context();
        purchasing::TFrmCPendFF form(ctx, &main);
        form.openOrder = counterRunner(ctx, &form);
        // This screen alone also gets the mail account, read from the user profile each time the
        // screen asks for it.
        form.mailAccount = [&ctx] { return UserProfile(ctx).mailAccount(); };
        form.exec();
    });
    main.setHandler(QStringLiteral("aRel_ProdPedidos"), [&main] {
        purchasing::TFrmCLvPed form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aRel_CpxVd"), [&main] {
        purchasing::TFrmCPVD form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aPedFF_EDI"), [&main] {
        core::AppContext& ctx = main.context();
        purchasing::TFrmEDI form(ctx, &main);
        form.openOrder = counterRunner(ctx, &form);
        form.exec();
    });
    main.setHandler(QStringLiteral("aUtil_CadEDI"), [&main] {
        purchasing::TFrmCadEDI form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
