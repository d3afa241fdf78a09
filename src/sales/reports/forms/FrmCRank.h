#pragma once
// "Ranking por Produtos": the products of a period by value or quantity, with the share of each and
// of the first N; also as a workbook.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/Rankings.h"
#include "sales/reports/forms/SalesCriteria.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmCRank : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCRank(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;
    void BtnXLSClick();
    void BtnLimparClick();

    core::DateEdit *dtInicio, *dtFim;
    core::LookupField *EdtEdit, *EdtCF, *EdtVend, *EdtFilial;
    QLabel *LblEditora, *LblCF, *LblVend, *LblFilial, *LblQtde;
    QComboBox *RGTipo, *EdtOrdem;
    QSpinBox* Qtde;
    QPushButton *BtnXLS, *BtnLimpar;
    SaveFileQuestion askFile = AskWorkbookFile;

private:
    bool criteriaOf(ProductRankingFilter* f);
    PeriodFields m_period;
};

}  // namespace zc::sales
