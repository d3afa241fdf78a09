#pragma once
// "Alteração de Forma de Recebimento" ("... de Pagamento" for purchases): the open instalments of an
// order, edited in the grid or added and deleted with the entry fields; OK checks the new plan and
// rewrites it with the reason typed.

#include "core/forms/FrmPerg.h"
#include "finance/PaymentPlanChange.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zc::core { class DateEdit; class MoneyEdit; }

namespace zc::finance {

class TFrmAltFpg2 : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmAltFpg2(core::AppContext& ctx, PlanChange plan, QWidget* parent = nullptr);

    void BtnIncluirClick();
    void BtnExcluirClick();
    void BtnOKClick();

    enum Col { ColFpg, ColDocto, ColCompl, ColAut, ColVencto, ColValor, ColConta, ColCount };

    QTableWidget* Grid;
    QComboBox* DBFpg;
    core::DateEdit* EdtVencto;
    core::MoneyEdit* EdtValor;
    QComboBox* EdtConta;
    QPushButton *BtnIncluir, *BtnExcluir;
    QPlainTextEdit* Motivo;
    QLabel *LblNome, *LblValor, *LblCredito;

    const PlanChange& plan() const { return m_plan; }
    // OK only checks the lines and closes: the caller writes them (the instalments of a later invoice).
    void setWorkListOnly(bool on);

private:
    void fill();
    void cellChanged(int row, int col);
    PlanChange m_plan;
    QList<int> m_shown;   // grid row -> index into the plan's lines
    bool m_filling = false;
    bool m_workListOnly = false;
};

}  // namespace zc::finance
