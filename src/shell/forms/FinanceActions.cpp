#include "shell/forms/FinanceActions.h"

#include "core/AppContext.h"
#include "finance/forms/FrmBxTitCart.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

namespace {

template <class Form>
void openModal(TFrmPrincipal& main) {
    Form form(main.context(), &main);
    form.exec();
}

}  // namespace

void RegisterFinanceActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aAdm_Fin_BxCart"), [&main] { openModal<finance::TFrmBxTitCart>(main); });
}

}  // namespace zc::shell
