/*
 * Wires the seller and commission menu ids to their forms through one template helper, which
 * builds a form on the stack and runs it modally. SellerActionIds names the nine ids that
 * RegisterSellerActions installs. Two of them, the commission detail and summary, pick their form
 * at each click from creditSaleCommission, which reads the database. The aComVd_ entries always
 * open the credit-based forms, whatever that setting holds.
 */
#include "shell/forms/SellerActions.h"

#include "core/AppContext.h"
#include "orders/SystemRow.h"
#include "parties/forms/FrmCComiss.h"
#include "parties/forms/FrmCDComis.h"
#include "parties/forms/FrmComVendCred.h"
#include "parties/forms/FrmEscVend.h"
#include "parties/forms/FrmResComCred.h"
#include "parties/forms/FrmResVendaCred.h"
#include "parties/forms/FrmTrocaVend.h"
#include "parties/forms/FrmVend.h"
#include "parties/forms/FrmVendVCred.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

namespace {
// Form has to be constructible from the context and a parent widget and offer exec(); the main
// window becomes its parent.
template <typename Form>
void openSellerForm(TFrmPrincipal& main) {
    Form form(main.context(), &main);
    form.exec();
}
// Installations that sell on credit through sellers count commission on money received.
bool creditSaleCommission(TFrmPrincipal& main) { return orders::BaseObs(main.context().db()).left(1) == QLatin1String("6"); }
}  // namespace

QStringList SellerActionIds() {
    return {QStringLiteral("aCad_Vendedores"), QStringLiteral("aUtil_TrocaVend"), QStringLiteral("aRel_Com_Vend"),
            QStringLiteral("aRel_Com_Resumo"), QStringLiteral("aComVd_ComVd"),    QStringLiteral("aComVd_Resumo"),
            QStringLiteral("aComVd_RelVendas"), QStringLiteral("aComVd_ResVendas"), QStringLiteral("aRelEscolaCred")};
}

void RegisterSellerActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aCad_Vendedores"), [&main] { openSellerForm<parties::TFrmVend>(main); });
    main.setHandler(QStringLiteral("aUtil_TrocaVend"), [&main] { openSellerForm<parties::TFrmTrocaVend>(main); });
    // The check runs on every click, not at registration, so a change to the stored setting is
    // seen without registering again. With the setting on, this entry opens the same form as
    // aComVd_ComVd.
    main.setHandler(QStringLiteral("aRel_Com_Vend"), [&main] {
        if (creditSaleCommission(main)) openSellerForm<parties::TFrmComVendCred>(main);
        else openSellerForm<parties::TFrmCDComis>(main);
    });
    // The same choice as above: the credit setting selects TFrmResComCred, the form aComVd_Resumo
    // always opens; otherwise TFrmCComiss is opened.
    main.setHandler(QStringLiteral("aRel_Com_Resumo"), [&main] {
        if (creditSaleCommission(main)) openSellerForm<parties::TFrmResComCred>(main);
        else openSellerForm<parties::TFrmCComiss>(main);
    });
    main.setHandler(QStringLiteral("aComVd_ComVd"), [&main] { openSellerForm<parties::TFrmComVendCred>(main); });
    main.setHandler(QStringLiteral("aComVd_Resumo"), [&main] { openSellerForm<parties::TFrmResComCred>(main); });
    main.setHandler(QStringLiteral("aComVd_RelVendas"), [&main] { openSellerForm<parties::TFrmVendVCred>(main); });
    main.setHandler(QStringLiteral("aComVd_ResVendas"), [&main] { openSellerForm<parties::TFrmResVendaCred>(main); });
    main.setHandler(QStringLiteral("aRelEscolaCred"), [&main] { openSellerForm<parties::TFrmEscVend>(main); });
}

}  // namespace zc::shell
