/*
 * Hooks every event menu entry on the main window; each handler builds its form on the stack,
 * parented to the main window, and runs it modally. Ten entries open the same hub form, each in
 * its own mode, and the hub reaches a sale through a callback that writes an event sale into the
 * session and opens the counter form tagged with the chosen event. The reset entry is given a
 * password check that runs through the login service against the support account.
 */
#include "shell/forms/EventActions.h"

#include "core/AppContext.h"
#include "events/forms/FrmDoacaoCred.h"
#include "events/forms/FrmEtiqEv.h"
#include "events/forms/FrmImpVdCg.h"
#include "events/forms/FrmNFCgr.h"
#include "events/forms/FrmVdCgr.h"
#include "events/forms/FrmZeraCgr.h"
#include "shell/Login.h"
#include "shell/Users.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmPed.h"
#include "shell/forms/CounterActions.h"
#include "shell/forms/FrmPrincipal.h"

#include <utility>

namespace zc::shell {

// These 17 ids are exactly the ones RegisterEventActions hooks, so a handler added or removed
// there has to change this list as well.
QStringList EventActionIds() {
    return {QStringLiteral("aImpCgr_Vendas"), QStringLiteral("aImpCgr_Quanro"), QStringLiteral("aZeraCgr"),
            QStringLiteral("aVendasCgr"),     QStringLiteral("aAuditoriaCgr"),  QStringLiteral("aListaPrCgr"),
            QStringLiteral("aCaixaCgr_Res"),  QStringLiteral("aCaixaCgr_Mov"),  QStringLiteral("aNFPosCgr"),
            QStringLiteral("aDoacaoVend"),    QStringLiteral("aEtiqCgr"),       QStringLiteral("aExpCgr_Estoque"),
            QStringLiteral("aExpCgr_Dados"),  QStringLiteral("aVdPerCgr"),      QStringLiteral("aVdProdCgr"),
            QStringLiteral("aRankCgr"),       QStringLiteral("aVdFpgCgr")};
}

namespace {

// A sale at the event: the counter form on a sale to the anonymous consumer, tagged with the event.
void openEventSale(TFrmPrincipal& main, QWidget* owner, const QString& event, const QString& label) {
    // Like the counter entries, the session gets its mode word, party kind and direction, a zero
    // order number and an empty operation code before the form is built.
    core::AppContext& ctx = main.context();
    core::Session& s = ctx.session();
    s.Op = QStringLiteral("Venda Cgr");
    s.vTipoCF = QStringLiteral("CL");
    s.vES = QStringLiteral("S");
    s.vNPED = 0;
    s.vOP.clear();
    // The hub is the owner, so the sale stacks over the hub and not over the main window.
    orders::TFrmPed form(ctx, owner);
    // The form gets the same neighbouring dialogs and pickers as the menu's own counter forms.
    WireCounterForm(ctx, form);
    // The party is fixed before exec, so the sale opens already bound to the consumer and does not
    // ask for one.
    form.engine().SetOrderParty(QStringLiteral("2"), QStringLiteral("000001"), QStringLiteral("C"), 0, 0, QString(), QString(),
                                QString());
    // Tags the order header with the event code the hub passed in.
    form.engine().SetOrderHeaderField(QStringLiteral("CGR"), event, QStringLiteral("T"));
    // The title is the VendaCgr caption, then " - ", then the label the hub sent along with the
    // event.
    form.setWindowTitle(events::EventHubCaption(events::EventHubMode::VendaCgr) + QStringLiteral(" - ") + label);
    // exec blocks until the sale closes; the form lives on the stack and is destroyed as soon as
    // this function returns.
    form.exec();
}

}  // namespace

// Every lambda captures main by reference, so each one relies on the main window outliving its
// calls.
void RegisterEventActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aImpCgr_Vendas"), [&main] {
        // This entry and the next open the same import form, and differ only in the title passed
        // in.
        events::TFrmImpVdCg form(main.context(), QStringLiteral("Importação de Vendas"), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aImpCgr_Quanro"), [&main] {
        events::TFrmImpVdCg form(main.context(), QStringLiteral("Importação QUANRO"), &main);
        form.exec();
    });
    // Maps each hub entry to the mode the shared hub form opens in.
    const std::pair<const char*, events::EventHubMode> hubs[] = {
        {"aVendasCgr", events::EventHubMode::VendaCgr},        {"aAuditoriaCgr", events::EventHubMode::Auditoria},
        {"aListaPrCgr", events::EventHubMode::ListaPrecos},    {"aCaixaCgr_Res", events::EventHubMode::ResumoDiario},
        {"aCaixaCgr_Mov", events::EventHubMode::MovimentoDiario}, {"aExpCgr_Dados", events::EventHubMode::ExportacaoDados},
        {"aVdPerCgr", events::EventHubMode::VendasPeriodo},    {"aVdProdCgr", events::EventHubMode::VendasProduto},
        {"aRankCgr", events::EventHubMode::RankingProduto},    {"aVdFpgCgr", events::EventHubMode::VendasFpg}};
    for (const auto& [id, mode] : hubs) {
        // The mode is copied into a plain local because, before C++20, a lambda cannot capture a
        // structured binding.
        const events::EventHubMode m = mode;
        main.setHandler(QString::fromLatin1(id), [&main, m] {
            events::TFrmVdCgr hub(main.context(), m, &main);
            // hub is a stack object, so this callback only stays valid until the handler returns.
            hub.openEventSale = [&main, &hub](const QString& event, const QString& label) { openEventSale(main, &hub, event, label); };
            hub.exec();
        });
    }
    main.setHandler(QStringLiteral("aNFPosCgr"), [&main] {
        // The form gets the main window's invoicing service, the same instance the fiscal-document
        // screens use.
        events::TFrmNFCgr form(main.context(), &main.frmNFE(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aDoacaoVend"), [&main] {
        events::TFrmDoacaoCred form(main.context(), &main.frmNFE(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aEtiqCgr"), [&main] {
        events::TFrmEtiqEv form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aExpCgr_Estoque"), [&main] {
        events::TFrmExpCgr form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aZeraCgr"), [&main] {
        events::TFrmZeraCgr form(main.context(), &main);
        // The support account's password, with the login's own pacing of wrong tries.
        form.checkPassword = [&main](const QString& typed) {
            // Each check builds its own Login and verifies the typed text against the support user
            // name, which is read from the database.
            Login login(main.context());
            const auto r = login.verificar(supportUserName(main.context().db()), typed);
            // ChooseBranch also means the password matched, since the login would only go on to
            // ask for a branch, so it counts as correct here.
            return r.outcome == Login::Outcome::Ok || r.outcome == Login::Outcome::ChooseBranch;
        };
        form.exec();
    });
}

}  // namespace zc::shell
