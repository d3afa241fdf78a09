#pragma once
// "Histórico por Produto": the quantity of one product sold per month over up to five years in the
// branch.

#include "core/forms/FrmModFiltro.h"

class QLineEdit;
class QToolButton;

namespace zc::sales {

class ProductCriteria;

class TFrmHistLv : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmHistLv(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QToolButton* BtnPesq;

private:
    ProductCriteria* m_product;
};

}  // namespace zc::sales
