/*
 * Registers the supplier-consignment entries and the purchasing reports. Most entries open one
 * modal form. The consignment settlement form also receives openOrder. That callback builds a
 * counter form wired like the program's other counter forms, lets the settlement form fill it
 * through prepare, runs it, and reports whether it was saved. The pending-by-school and
 * orders-versus-received forms receive customer pickers instead.
 */
#include "shell/forms/PurchasingActions.h"

#include "core/AppContext.h"
#include "orders/forms/FrmPed.h"
#include "parties/forms/CustomerPicker.h"
#include "purchasing/forms/FrmBxDevSimb.h"
#include "purchasing/forms/FrmCCsg.h"
#include "purchasing/forms/FrmDifPed.h"
#include "purchasing/forms/FrmPendEd.h"
#include "purchasing/forms/FrmPendEsc.h"
#include "purchasing/forms/FrmPedRec.h"
#include "purchasing/forms/FrmRepCsg.h"
#include "shell/forms/CounterActions.h"
#include "shell/forms/FrmPrincipal.h"

#include <QApplication>

namespace zc::shell {

// These seven ids are the ones RegisterPurchasingActions registers.
QStringList PurchasingActionIds() {
    return {QStringLiteral("aPedFF_AcertoConsig"), QStringLiteral("aPedFF_BxDevSimb"), QStringLiteral("aRel_ProdConsig"), QStringLiteral("aRel_AC_PedxRec"),
            QStringLiteral("aPedFF_RelPendEditora"), QStringLiteral("aPedFF_RelPendEscola"), QStringLiteral("aExped_PedxRec")};
}

void RegisterPurchasingActions(TFrmPrincipal& main, std::function<void(orders::TFrmPed&)> wire) {
    // wire is copied into the handler and copied again into openOrder, so neither depends on the
    // parameter after registration.
    main.setHandler(QStringLiteral("aPedFF_AcertoConsig"), [&main, wire] {
        core::AppContext& ctx = main.context();
        // The wait cursor covers only the construction of the settlement form. It is restored
        // before exec so the dialog runs with the normal cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        purchasing::TFrmRepCsg form(ctx, &main);
        // Order of steps: program wiring, then the optional wire, then prepare, then exec. This
        // means prepare always acts on a fully wired counter form.
        form.openOrder = [&ctx, &form, wire](const purchasing::TFrmRepCsg::Prepare& prepare) {
            orders::TFrmPed counter(ctx, &form);
            WireCounterForm(ctx, counter);
            if (wire) wire(counter);
            prepare(counter);
            counter.exec();
            // The settlement form learns from savedOnClose whether the counter form saved.
            return counter.savedOnClose();
        };
        QApplication::restoreOverrideCursor();
        form.exec();
    });
    main.setHandler(QStringLiteral("aPedFF_BxDevSimb"), [&main] {
        purchasing::TFrmBxDevSimb form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aRel_ProdConsig"), [&main] {
        purchasing::TFrmCCsg form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aRel_AC_PedxRec"), [&main] {
        purchasing::TFrmDifPed form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aPedFF_RelPendEditora"), [&main] {
        purchasing::TFrmPendEd form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aPedFF_RelPendEscola"), [&main] {
        core::AppContext& ctx = main.context();
        purchasing::TFrmPendEsc form(ctx, &main);
        // The same PickCustomer call as the orders-versus-received form below.
        form.schoolPicker = [&ctx](QWidget* parent) { return parties::PickCustomer(ctx, parent, false, QString()); };
        form.exec();
    });
    main.setHandler(QStringLiteral("aExped_PedxRec"), [&main] {
        core::AppContext& ctx = main.context();
        purchasing::TFrmPedRec form(ctx, &main);
        form.customerPicker = [&ctx](QWidget* parent) { return parties::PickCustomer(ctx, parent, false, QString()); };
        form.exec();
    });
}

}  // namespace zc::shell
