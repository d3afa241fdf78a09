#pragma once
// "Boletos" - Cancelamento de Arquivo de boletos: undoes a Banco do Brasil remittance file of
// instalments, so that they can be sent again.

#include "boletos/SlipAccount.h"
#include "core/forms/FrmPerg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace zc::boletos {

class TFrmCancBol : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmCancBol(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnOKClick();

    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QLineEdit* NomeArq;
    QToolButton* BtnSelArq;
    QProgressBar* Barra1;
    QLabel* LblOK;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QList<SlipAccount> m_accounts;
};

}  // namespace zc::boletos
