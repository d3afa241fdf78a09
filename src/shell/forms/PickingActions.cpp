/*
 * Connects the shipping menu entries to the shipping openers: picking by customer, numbered
 * picking, separated audit, product and order separation, order conference, order service from
 * counter and site, and the picking queue. The screens that can invoice receive a hook made by
 * CounterInvoice. That hook runs InvoiceStoredQuote on the main window's context and packs
 * r.saved, r.nf, r.serie and r.tpnf into an InvoiceOutcome. Counter and site order service share
 * one opener and differ only in its last flag.
 */
#include "shell/forms/PickingActions.h"

#include "core/AppContext.h"
#include "shell/forms/CounterActions.h"
#include "shell/forms/FrmPrincipal.h"
#include "shipping/picking/forms/FrmApanha.h"
#include "shipping/picking/forms/FrmApanha2.h"
#include "shipping/picking/forms/FrmAudSep.h"
#include "shipping/picking/forms/FrmConfPed.h"
#include "shipping/picking/forms/FrmExpedOrc.h"
#include "shipping/picking/forms/FrmFilaPed.h"
#include "shipping/picking/forms/FrmSepPed.h"
#include "shipping/picking/forms/FrmSepProd.h"

#include <QApplication>

namespace zc::shell {

namespace {

// Invoicing from the picking screens goes through the counter form of a sale.
shipping::InvoiceHook CounterInvoice(TFrmPrincipal& main) {
    // The hook captures main by reference, so it must not run after the main window is destroyed.
    return [&main](const QString& origem, const QString& cliforn, bool tqtBaixa, int nped) {
        // The invoice form is parented to whichever modal dialog is in front, so it stacks above
        // the picking screen instead of behind it. With no modal dialog open, the main window
        // becomes the parent.
        QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &main;
        const StoredQuoteInvoice r = InvoiceStoredQuote(main.context(), parent, origem, cliforn, tqtBaixa, nped);
        // The fields are copied by position, so the order saved, nf, serie, tpnf must match
        // InvoiceOutcome's member order.
        return shipping::InvoiceOutcome{r.saved, r.nf, r.serie, r.tpnf};
    };
}

}  // namespace

// These nine ids are the ones RegisterPickingActions registers.
QStringList PickingActionIds() {
    return {QStringLiteral("aExped_SepCli"), QStringLiteral("aExped_Apanha"),  QStringLiteral("aExped_AudSep"),
            QStringLiteral("aExped_SepProd"), QStringLiteral("aExped_SepPed"), QStringLiteral("aExped_ConfPed"),
            QStringLiteral("aExped_AtPed"),  QStringLiteral("aSite_AtPed"),   QStringLiteral("aExped_FilaPed")};
}

void RegisterPickingActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aExped_SepCli"), [&main] { shipping::OpenPickingByCustomer(main.context(), &main); });
    main.setHandler(QStringLiteral("aExped_Apanha"), [&main] { shipping::OpenNumberedPicking(main.context(), &main); });
    main.setHandler(QStringLiteral("aExped_AudSep"), [&main] { shipping::OpenSeparatedAudit(main.context(), &main); });
    // Each click builds a fresh hook through CounterInvoice; no hook is shared between screens.
    main.setHandler(QStringLiteral("aExped_SepProd"),
                    [&main] { shipping::OpenProductSeparation(main.context(), &main, CounterInvoice(main)); });
    main.setHandler(QStringLiteral("aExped_SepPed"),
                    [&main] { shipping::OpenOrderSeparation(main.context(), &main, CounterInvoice(main)); });
    main.setHandler(QStringLiteral("aExped_ConfPed"),
                    [&main] { shipping::OpenOrderConference(main.context(), &main, CounterInvoice(main)); });
    main.setHandler(QStringLiteral("aExped_AtPed"),
                    [&main] { shipping::OpenOrderService(main.context(), &main, CounterInvoice(main), false); });
    // Same opener as the counter entry above; only the final true differs.
    main.setHandler(QStringLiteral("aSite_AtPed"),
                    [&main] { shipping::OpenOrderService(main.context(), &main, CounterInvoice(main), true); });
    main.setHandler(QStringLiteral("aExped_FilaPed"), [&main] { shipping::OpenPickingQueue(main.context(), &main); });
}

}  // namespace zc::shell
