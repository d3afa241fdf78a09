#include "shell/forms/PartiesActions.h"

#include "core/AppContext.h"
#include "orders/SystemRow.h"
#include "parties/forms/FrmClifair.h"
#include "parties/forms/FrmCliforn.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

QStringList PartiesActionIds() { return {QStringLiteral("aCad_Clientes"), QStringLiteral("aVendaCli")}; }

void RegisterPartiesActions(TFrmPrincipal& main) {
    for (const QString& id : PartiesActionIds()) {
        main.setHandler(id, [&main] {
            core::AppContext& ctx = main.context();
            // Installations that sell at events and schools register their customers there.
            if (orders::BaseObs(ctx.db()).left(1) == QLatin1String("5")) {
                parties::TFrmClifair form(ctx, &main);
                form.exec();
                return;
            }
            parties::TFrmCliforn form(ctx, &main);
            form.enableRightTabs();
            form.exec();
        });
    }
}

}  // namespace zc::shell
