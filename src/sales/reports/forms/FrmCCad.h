#pragma once
// "Cadastros": plain listings of customers, publishers, specialities, statuses and sellers (the
// sellers also with their commission by publisher and section).

#include "core/forms/FrmModFiltro.h"

class QComboBox;

namespace zc::sales {

class TFrmCCad : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCCad(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QComboBox *Cad, *Ordem, *RGTipo, *TpComissao;

private:
    void CadChange();
};

}  // namespace zc::sales
