#pragma once
// "Envelhecimento do Estoque": the products with stock whose last sale is not after a date,
// optionally of one publisher; Visualizar previews the list and Imprimir prints it.

#include "core/forms/FrmModFiltro.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace zc::core {
class DateEdit;
}

namespace zc::stock {

class TFrmEnvEstoque : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmEnvEstoque(core::AppContext& ctx, QWidget* parent = nullptr);

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    core::DateEdit* DtFim;
    QLineEdit* EdtEdit;
    QToolButton* BtnEditora;
    QLabel* LblEditora;
};

void OpenStockAgeing(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
