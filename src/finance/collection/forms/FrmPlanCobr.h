#pragma once
// "Planilha de Remessa de Cobrança": the overdue bank-slip instalments of a period as the agency's
// spreadsheet; "Gravar" then marks them as in collection. One dialog makes one selection.

#include "core/forms/FrmPerg.h"
#include "platform/report/RowSet.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zc::core { class DateEdit; }

namespace zc::finance {

class PersonChoice;

class TFrmPlanCobr : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmPlanCobr(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnOKClick();
    void BtnGravarClick();

    PersonChoice* Pessoa;
    QRadioButton *TpDataVenda, *TpDataVencto;
    core::DateEdit *EdtInicio, *EdtFim;
    QLabel *Total, *LblOp;
    QLineEdit* NomeArq;
    QToolButton* BtnSelArq;
    QPushButton *BtnFiltrar, *BtnGravar;
    QProgressBar* Barra1;

private:
    void setSelecting(bool on);
    report::RowSet m_rows;
};

}  // namespace zc::finance
