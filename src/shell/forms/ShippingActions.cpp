/*
 * Binds the four carrier, expedition, Correios label and tracking import ids listed by
 * ShippingActionIds to open functions of the shipping module. Each call is given the main window's
 * context and the window as parent, and the handlers build no form themselves.
 */
#include "shell/forms/ShippingActions.h"

#include "core/AppContext.h"
#include "shell/forms/FrmPrincipal.h"
#include "shipping/expedition/forms/FrmExped.h"
#include "shipping/expedition/forms/FrmTransp.h"
#include "shipping/correios/forms/FrmEtiquetas.h"
#include "shipping/correios/forms/FrmImpRastreio.h"

namespace zc::shell {

QStringList ShippingActionIds() {
    return {QStringLiteral("aCad_Transp"), QStringLiteral("aExped_EtiqPlan"), QStringLiteral("aExped_EtiqCorreios"),
            QStringLiteral("aSite_ImpRastreio")};
}

void RegisterShippingActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aCad_Transp"), [&main] { shipping::OpenCarriers(main.context(), &main); });
    main.setHandler(QStringLiteral("aExped_EtiqPlan"), [&main] { shipping::OpenExpedition(main.context(), &main); });
    main.setHandler(QStringLiteral("aExped_EtiqCorreios"), [&main] { shipping::OpenCorreiosLabels(main.context(), &main); });
    main.setHandler(QStringLiteral("aSite_ImpRastreio"), [&main] { shipping::OpenTrackingImport(main.context(), &main); });
}

}  // namespace zc::shell
