#pragma once
// "Sangria" / "Suprimento": money taken out of or put into the workstation's register, with its voucher
// on the consumer-receipt printer when the machine has one.

#include "core/forms/FrmPerg.h"
#include "finance/CashWithdrawals.h"

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace zc::core { class MoneyEdit; }

namespace zc::finance {

class TFrmSgrSup : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmSgrSup(core::AppContext& ctx, CashMoveKind kind, QWidget* parent = nullptr);

    void BtnOKClick();

    QLabel* LblProcesso;
    QLabel* LblCaixa;
    QComboBox* cmbFPG;
    core::MoneyEdit* EdValor;
    QPlainTextEdit* MemoOBS;

    // Prints the voucher (heading, register, operator, description lines, value); replaced by tests.
    std::function<bool(const QStringList& memo, Money value)> printVoucher;

private:
    CashMoveKind m_kind;
};

}  // namespace zc::finance
