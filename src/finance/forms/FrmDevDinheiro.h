#pragma once
// "Estorno/Devolução de Dinheiro": pays back the open credit that a sale return or a cancelled quote
// left for a customer, in cash or as a reversal in another method.

#include "core/forms/FrmPerg.h"
#include "finance/CashWithdrawals.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace zc::core { class MoneyEdit; }

namespace zc::finance {

class TFrmDevDinheiro : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmDevDinheiro(core::AppContext& ctx, QWidget* parent = nullptr);

    void RGTipoClick();
    void BtnPesqDocClick();
    void BtnOKClick();

    QRadioButton* RGTipoVenda;     // "Devolução Venda"
    QRadioButton* RGTipoOrc;       // "Orçamento Cancelado"
    QLineEdit* NDoc;
    QToolButton* BtnPesqDoc;
    QLabel* LblValorDoc;
    QLabel* LblCliente;
    QComboBox* DBFpg;
    core::MoneyEdit* EdtValor;
    QLabel* LblDisponivel;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    CreditDocument m_doc;
};

}  // namespace zc::finance
