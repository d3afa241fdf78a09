/*
 * Both pickers run the customer register form modally and read its Selecionado flag after exec().
 * The delivery variant also returns vEntrega, and PickCustomer drops it.
 */
#include "parties/forms/CustomerPicker.h"

#include "parties/forms/FrmClifair.h"
#include "parties/forms/FrmCliforn.h"

#include <memory>

namespace zc::parties {

std::optional<PickedCustomer> PickCustomerWithDelivery(core::AppContext& ctx, QWidget* parent, bool eventCustomers,
                                                       const QString& current) {
    // TFrmClifair is held through the TFrmCliforn pointer, so the event-customer register is
    // chosen at runtime.
    std::unique_ptr<TFrmCliforn> form = eventCustomers ? std::make_unique<TFrmClifair>(ctx, parent)
                                                       : std::make_unique<TFrmCliforn>(ctx, parent);
    form->DefinirBotoes(true);
    const QString code = current.trimmed();
    // The form is limited to changing the customer only when OpenOn finds the trimmed code;
    // otherwise it opens as a plain picker.
    if (!code.isEmpty() && form->OpenOn(code)) form->SoAlterar = true;
    form->exec();
    if (!form->Selecionado) return std::nullopt;
    return PickedCustomer{form->selectedCode(), form->vEntrega};
}

std::optional<QString> PickCustomer(core::AppContext& ctx, QWidget* parent, bool eventCustomers, const QString& current) {
    const auto picked = PickCustomerWithDelivery(ctx, parent, eventCustomers, current);
    if (!picked) return std::nullopt;
    return picked->codigo;
}

}  // namespace zc::parties

namespace zc::parties {

std::optional<QString> PickExistingCustomer(core::AppContext& ctx, QWidget* parent) {
    TFrmCliforn form(ctx, parent);
    // Passes false to DefinirBotoes where the other pickers pass true, and never opens on a given
    // code.
    form.DefinirBotoes(false);
    form.exec();
    if (!form.Selecionado) return std::nullopt;
    return form.selectedCode();
}

}  // namespace zc::parties
