#pragma once
// "Ajuste de Estoque": one product adjusted up or down with a reason, posted as an adjustment document;
// and "Ajuste de Estoque Negativo": every negative available counter of the branch brought to zero in
// one entry document. Widgets carry object names for the tests that drive the screens.

#include "core/forms/FrmPerg.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;

namespace zc::stock {

class TFrmAjest : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmAjest(core::AppContext& ctx, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void BtnPesqClick();
    void BtnOKClick();
    QLineEdit *EdtCod, *EdtAutor, *EdtTit, *EdtObs;
    QRadioButton *RbEntrada, *RbSaida;
    QSpinBox* EdtQtde;
};

class TFrmAjNeg : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmAjNeg(core::AppContext& ctx, QWidget* parent = nullptr);

private:
    void BtnOKClick();
    QLabel* LblConcluido;
    QProgressBar* Gauge;
};

// Open the screens modally (menu entries "Ajuste de Estoque" and "Ajuste de Estoque Negativo").
void OpenStockAdjustment(core::AppContext& ctx, QWidget* parent);
void OpenNegativeStockAdjustment(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
