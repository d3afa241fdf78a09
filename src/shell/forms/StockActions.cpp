#include "shell/forms/StockActions.h"

#include "core/AppContext.h"
#include "shell/forms/FrmPrincipal.h"
#include "stock/forms/FrmAjest.h"
#include "stock/forms/FrmCEst.h"
#include "stock/forms/FrmFichaLv.h"
#include "stock/forms/FrmRSdLv.h"

namespace zc::shell {

QStringList StockActionIds() {
    return {QStringLiteral("aUtil_RSdLv"), QStringLiteral("aAdm_AjEst"), QStringLiteral("aUtil_Sup_AjNeg"),
            QStringLiteral("aHistProduto"), QStringLiteral("aRel_Est_Estoque"), QStringLiteral("aRel_Est_Negativo"),
            QStringLiteral("aRel_Est_Ajustes")};
}

void RegisterStockActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aUtil_RSdLv"), [&main] { stock::OpenStockRecalc(main.context(), &main); });
    main.setHandler(QStringLiteral("aAdm_AjEst"), [&main] { stock::OpenStockAdjustment(main.context(), &main); });
    main.setHandler(QStringLiteral("aHistProduto"), [&main] { stock::OpenProductHistory(main.context(), &main); });
    main.setHandler(QStringLiteral("aRel_Est_Estoque"), [&main] { stock::OpenStockPosition(main.context(), &main); });
    main.setHandler(QStringLiteral("aRel_Est_Negativo"), [&main] { stock::OpenNegativeStock(main.context(), &main); });
    main.setHandler(QStringLiteral("aRel_Est_Ajustes"), [&main] { stock::OpenAdjustmentsMade(main.context(), &main); });
    main.setHandler(QStringLiteral("aUtil_Sup_AjNeg"), [&main] { stock::OpenNegativeStockAdjustment(main.context(), &main); });
}

}  // namespace zc::shell
