#include "shell/forms/StockActions.h"

#include "core/AppContext.h"
#include "shell/forms/FrmPrincipal.h"
#include "stock/forms/FrmRSdLv.h"

namespace zc::shell {

QStringList StockActionIds() { return {QStringLiteral("aUtil_RSdLv")}; }

void RegisterStockActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aUtil_RSdLv"), [&main] { stock::OpenStockRecalc(main.context(), &main); });
}

}  // namespace zc::shell
