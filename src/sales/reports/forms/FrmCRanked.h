#pragma once
// "Ranking por Editora": the publishers of a period by value or quantity.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/forms/SalesCriteria.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmCRanked : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCRanked(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *dtInicio, *dtFim;
    QComboBox *RGTipo, *EdtOrdem;
    QSpinBox* Qtde;
    core::LookupField* EdtFilial;
    QLabel *LblFilial, *LblQtde;
    QPushButton* BtnLimpar;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
