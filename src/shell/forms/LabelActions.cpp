/*
 * Registers three label action ids on the main window. Each one calls an opener in the labels
 * module with the context and the main window as parent. LabelActionIds lists exactly these ids.
 */
#include "shell/forms/LabelActions.h"

#include "core/AppContext.h"
#include "labels/forms/FrmCEtiqf.h"
#include "labels/forms/FrmEtiqAv.h"
#include "labels/forms/FrmEtiqCB.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

QStringList LabelActionIds() { return {QStringLiteral("aEtiqFF"), QStringLiteral("aEtiqAv"), QStringLiteral("aEtiqCB")}; }

void RegisterLabelActions(TFrmPrincipal& main) {
    // Capturing the main window by reference ties each handler's lifetime to it.
    main.setHandler(QStringLiteral("aEtiqFF"), [&main] { labels::OpenReceivedProductLabels(main.context(), &main); });
    main.setHandler(QStringLiteral("aEtiqAv"), [&main] { labels::OpenAdHocLabels(main.context(), &main); });
    main.setHandler(QStringLiteral("aEtiqCB"), [&main] { labels::OpenThermalLabels(main.context(), &main); });
}

}  // namespace zc::shell
