#pragma once
// "Inclusão de Movimentação Financeira": a customer receivable recorded by hand, a receipt ("RR") or a
// bank slip ("BR"), with its sale entry at the cash register. The form stays open for the next entry.

#include <QDialog>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zc::core {
class AppContext;
class DateEdit;
class MoneyEdit;
class PartyLookup;
}

namespace zc::finance {

class TFrmIncFin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmIncFin(core::AppContext& ctx, QWidget* parent = nullptr);

    void EdtCFChange(const QString& code);
    void BtnOKClick();

    core::PartyLookup* EdtCF;
    QLabel* LblSaldo;
    QButtonGroup* TpDocto;
    QRadioButton *OptRR, *OptBR;
    QLineEdit* EdtNDocto;
    core::DateEdit* EdtVencto;
    core::MoneyEdit* EdtValor;
    QLineEdit* EdtDescr;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::finance
