/*
 * Registers the reservation, supplier-order, future-delivery and quote-price entries. Each one
 * opens its form modally through openSalesForm, built with the main window's context and with the
 * window as parent. The two entries for pending lines share TFrmBxPed and differ only in the party
 * kind written into the session before the form is built: "CL" for reservations and "FF" for
 * supplier orders.
 */
#include "shell/forms/SalesActions.h"

#include "core/AppContext.h"
#include "sales/forms/FrmAtualizaPrOrc.h"
#include "sales/forms/FrmBxEF.h"
#include "sales/forms/FrmBxPed.h"
#include "sales/forms/FrmCListaEF.h"
#include "sales/forms/FrmCLvRes.h"
#include "sales/forms/FrmConsOrc.h"
#include "sales/forms/FrmTrocaEF.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

namespace {
template <typename Form>
void openSalesForm(TFrmPrincipal& main) {
    Form form(main.context(), &main);
    form.exec();
}
// "Baixa/Cancelamento" reads the party kind of the entry that opened it.
void openPendingLines(TFrmPrincipal& main, const char* tipoCF) {
    // The value is written before the form is constructed and stays in the session after the form
    // closes.
    main.context().session().vTipoCF = QString::fromLatin1(tipoCF);
    openSalesForm<sales::TFrmBxPed>(main);
}
}  // namespace

// These eight ids are the ones RegisterSalesActions registers.
QStringList SalesActionIds() {
    return {QStringLiteral("aRes_BxPed"), QStringLiteral("aPedFF_BxPed"), QStringLiteral("aEF_Listagem"),
            QStringLiteral("aEF_Baixa"), QStringLiteral("aEF_Troca"),      QStringLiteral("aUtil_AtPrOrc"),
            QStringLiteral("aRel_ProdOrc"), QStringLiteral("aRel_ProdRes")};
}

void RegisterSalesActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aRes_BxPed"), [&main] { openPendingLines(main, "CL"); });
    main.setHandler(QStringLiteral("aPedFF_BxPed"), [&main] { openPendingLines(main, "FF"); });
    main.setHandler(QStringLiteral("aEF_Listagem"), [&main] { openSalesForm<sales::TFrmCListaEF>(main); });
    main.setHandler(QStringLiteral("aEF_Baixa"), [&main] { openSalesForm<sales::TFrmBxEF>(main); });
    main.setHandler(QStringLiteral("aEF_Troca"), [&main] { openSalesForm<sales::TFrmTrocaEF>(main); });
    main.setHandler(QStringLiteral("aUtil_AtPrOrc"), [&main] { openSalesForm<sales::TFrmAtualizaPrOrc>(main); });
    main.setHandler(QStringLiteral("aRel_ProdOrc"), [&main] { openSalesForm<sales::TFrmConsOrc>(main); });
    main.setHandler(QStringLiteral("aRel_ProdRes"), [&main] { openSalesForm<sales::TFrmCLvRes>(main); });
}

}  // namespace zc::shell
