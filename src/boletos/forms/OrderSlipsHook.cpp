/*
 * Opens the slip screen modally on order nped through openForOrder, and returns once the user
 * closes it.
 */
#include "boletos/forms/OrderSlipsHook.h"

#include "boletos/forms/FrmImpBolAv.h"

namespace zc::boletos {

void ShowOrderSlips(core::AppContext& ctx, QWidget* parent, int nped) {
    TFrmImpBolAv form(ctx, parent);
    form.openForOrder(nped);
    form.exec();
}

}  // namespace zc::boletos
