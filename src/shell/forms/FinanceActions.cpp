/*
 * Hooks the finance menu entries on the main window. Forms with a fixed type go through openModal,
 * which builds each one with the context and the main window as parent and runs it modally. The
 * cash, receivable and collection modules register their own screens through a callback that turns
 * an id and an opener into a handler that hands the main window in as parent.
 */
#include "shell/forms/FinanceActions.h"

#include "core/AppContext.h"
#include "finance/forms/FrmBxTitCart.h"
#include "finance/forms/FrmConta.h"
#include "finance/forms/FrmCredCL.h"
#include "finance/forms/FrmDolar.h"
#include "finance/forms/FrmAltVct.h"
#include "finance/forms/CashScreens.h"
#include "finance/forms/FrmFPG.h"
#include "finance/forms/FrmIncFin.h"
#include "finance/forms/FrmReneg.h"
#include "finance/forms/ReceivableScreens.h"
#include "finance/collection/forms/CollectionScreens.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

namespace {

// Form must have a constructor taking (AppContext&, QWidget*) and an exec(); the form lives on the
// stack only for the modal run.
template <class Form>
void openModal(TFrmPrincipal& main) {
    Form form(main.context(), &main);
    form.exec();
}

}  // namespace

void RegisterFinanceActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aAdm_Fin_BxCart"), [&main] { openModal<finance::TFrmBxTitCart>(main); });
    main.setHandler(QStringLiteral("aAdm_Fin_IncFin"), [&main] { openModal<finance::TFrmIncFin>(main); });
    main.setHandler(QStringLiteral("aAdm_Fin_AltVct"), [&main] { openModal<finance::TFrmAltVct>(main); });
    main.setHandler(QStringLiteral("aAdm_Fin_CredCl"), [&main] { openModal<finance::TFrmCredCL>(main); });
    main.setHandler(QStringLiteral("aCad_Fpg"), [&main] { openModal<finance::TFrmFPG>(main); });
    main.setHandler(QStringLiteral("aAdm_Moedas"), [&main] { openModal<finance::TFrmDolar>(main); });
    main.setHandler(QStringLiteral("aReneg"), [&main] { openModal<finance::TFrmReneg>(main); });
    main.setHandler(QStringLiteral("aCad_Conta"), [&main] { openModal<finance::TFrmConta>(main); });
    // The opener is copied into the handler, so it outlives this function and the module's
    // registration call.
    const auto screen = [&main](const QString& id, std::function<void(QWidget*)> open) {
        main.setHandler(id, [&main, open] { open(&main); });
    };
    finance::RegisterCashScreens(screen, main.context());
    finance::RegisterReceivableScreens(screen, main.context());
    finance::RegisterCollectionScreens(screen, main.context());
}

}  // namespace zc::shell
