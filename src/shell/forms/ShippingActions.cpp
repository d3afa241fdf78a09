#include "shell/forms/ShippingActions.h"

#include "core/AppContext.h"
#include "shell/forms/FrmPrincipal.h"
#include "shipping/expedition/forms/FrmExped.h"
#include "shipping/expedition/forms/FrmTransp.h"

namespace zc::shell {

QStringList ShippingActionIds() { return {QStringLiteral("aCad_Transp"), QStringLiteral("aExped_EtiqPlan")}; }

void RegisterShippingActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aCad_Transp"), [&main] { shipping::OpenCarriers(main.context(), &main); });
    main.setHandler(QStringLiteral("aExped_EtiqPlan"), [&main] { shipping::OpenExpedition(main.context(), &main); });
}

}  // namespace zc::shell
