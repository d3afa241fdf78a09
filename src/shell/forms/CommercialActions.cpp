/*
 * Registers the commercial invoice and subscription order menu entries, each running its form
 * modally on the main window's context.
 */
#include "shell/forms/CommercialActions.h"

#include "commercial/forms/FrmEdInv.h"
#include "commercial/forms/FrmPedAssin.h"
#include "core/AppContext.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

void RegisterCommercialActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aAdm_Invoices"), [&main] {
        commercial::TFrmEdInv form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aAssin_Assinatura"), [&main] {
        commercial::TFrmPedAssin form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
