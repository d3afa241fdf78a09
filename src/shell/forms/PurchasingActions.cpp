#include "shell/forms/PurchasingActions.h"

#include "core/AppContext.h"
#include "purchasing/forms/FrmDifPed.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

QStringList PurchasingActionIds() { return {QStringLiteral("aRel_AC_PedxRec")}; }

void RegisterPurchasingActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aRel_AC_PedxRec"), [&main] {
        purchasing::TFrmDifPed form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
