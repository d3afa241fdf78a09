#pragma once
// "Inventário de Exame/Congresso": what customers hold on exam and what is out at events at a date,
// per product for one party or per holder for one product.

#include "core/forms/FrmModFiltro.h"

class QComboBox;
class QLabel;

namespace zc::core {
class DateEdit;
class LookupField;
}

namespace zc::heldgoods {

class TFrmInvcli : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmInvcli(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnLimparClick();

    core::DateEdit* dtFim;
    core::LookupField *EdtEdit, *EdtCod;
    QLabel* LblCliente;
    QComboBox* Classificacao;
    QPushButton* BtnLimpar;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;
};

}  // namespace zc::heldgoods
