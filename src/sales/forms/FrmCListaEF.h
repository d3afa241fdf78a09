#pragma once
// "Produtos Vendidos para Entrega Futura": what is still to be delivered of the future-delivery sales
// of a period (without a start: everything up to the end date), of a customer or a seller, printed
// per customer ("Produtos com Entrega Futura").

#include "core/forms/FrmModFiltro.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zc::core { class DateEdit; }

namespace zc::sales {

class PartyBox;

class TFrmCListaEF : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCListaEF(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnLimparClick();
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *dtInicio, *dtFim;
    PartyBox* EdtCF;
    QComboBox* DBVend;
    QLabel* LblVend;
    QPushButton* BtnLimpar;
};

}  // namespace zc::sales
