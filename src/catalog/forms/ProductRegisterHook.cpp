/*
 * Opens the product register in include-only mode for a user allowed to register products, and
 * returns the code of the product saved there. It returns an empty string when the user lacks that
 * right or the register closes without Selecionado.
 */
#include "catalog/forms/ProductRegisterHook.h"

#include "catalog/ProductRegister.h"
#include "catalog/forms/FrmCadLv.h"

namespace zc::catalog {

QString RegisterProductForCounter(core::AppContext& ctx, QWidget* parent) {
    if (!UserMayRegisterProducts(ctx)) return {};
    TFrmCadLv form(ctx, parent);
    form.SoIncluir = true;
    form.exec();
    return form.Selecionado ? form.vNbook : QString();
}

}  // namespace zc::catalog
