#pragma once
// "Troca forma de Pagto": before a web-shop order is authorised, replaces its payment method,
// instalments, document, complement and validity (status 11).

#include "core/forms/FrmPerg.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace zc::core { class WidgetInteraction; }

namespace zc::web {

class TFrmTrocaFPG : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmTrocaFPG(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmTrocaFPG() override;

    void BtnPesqClick();
    // True when the payment was changed.
    bool BtnOKClick();

    QLineEdit* Pedido;
    QToolButton* BtnPesq;
    QLabel *LblCliente, *LblValor, *LblFpg, *LblParc, *LblNomeFpg;
    QComboBox* DBFPG;
    QSpinBox* DBParc;
    QLineEdit *DBNDocto, *DBCompl, *DBVal;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void clear();
    std::unique_ptr<core::WidgetInteraction> m_ui;
    int m_nped = 0;   // the order found by the search
};

}  // namespace zc::web
