#pragma once
// "Cadastro de Autores": the customer register narrowed to authors (customer type "A"), with the
// tabs "Cadastro", "Contatos" and "Observações".

#include "parties/forms/FrmCliforn.h"

namespace zc::parties {

class TFrmCadAut : public TFrmCliforn {
    Q_OBJECT
public:
    explicit TFrmCadAut(core::AppContext& ctx, QWidget* parent = nullptr);

protected:
    QVariantMap recordToSave() const override;
};

}  // namespace zc::parties
