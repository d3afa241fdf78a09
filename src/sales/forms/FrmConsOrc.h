#pragma once
// "Produtos Orçados": the quoted products of a period by the state of their quote lines (all,
// reserved, sold, not served), of a customer or a product, printed as "Livros Orçados".

#include "core/forms/FrmModFiltro.h"

class QPushButton;
class QRadioButton;

namespace zc::core { class DateEdit; }

namespace zc::sales {

class PartyBox;
class ProductBoxes;

class TFrmConsOrc : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmConsOrc(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnLimparClick();
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    PartyBox* EdtCF;
    ProductBoxes* Products;
    core::DateEdit *dtInicio, *dtFim;
    QRadioButton *RbTodos, *RbReservados, *RbVendidos, *RbNaoAtendidos;
    QPushButton* BtnLimpar;
};

}  // namespace zc::sales
