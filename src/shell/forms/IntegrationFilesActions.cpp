/*
 * Registers three integration action ids on the main window. Each one forwards to an opener
 * function in the integration module, passing the application context and the main window as
 * parent. IntegrationFilesActionIds lists exactly the ids registered here.
 */
#include "shell/forms/IntegrationFilesActions.h"

#include "core/AppContext.h"
#include "integration/forms/FrmBookInfo.h"
#include "integration/forms/FrmEsphera.h"
#include "integration/forms/FrmExpExcel.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

QStringList IntegrationFilesActionIds() {
    return {QStringLiteral("aUtil_Esphera"), QStringLiteral("aUtil_BookInfo"), QStringLiteral("aUtil_ExpExcel")};
}

void RegisterIntegrationFilesActions(TFrmPrincipal& main) {
    // The main window is captured by reference, so these handlers must not outlive it.
    main.setHandler(QStringLiteral("aUtil_Esphera"), [&main] { integration::OpenSalesPanelFile(main.context(), &main); });
    main.setHandler(QStringLiteral("aUtil_BookInfo"), [&main] { integration::OpenSellOutPanel(main.context(), &main); });
    main.setHandler(QStringLiteral("aUtil_ExpExcel"), [&main] { integration::OpenProductSheetExport(main.context(), &main); });
}

}  // namespace zc::shell
