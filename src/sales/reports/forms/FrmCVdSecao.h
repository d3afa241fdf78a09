#pragma once
// "Vendas por Seção": the period's sales of the branch per section, per publisher of one section, or
// detailed by publisher and product of one section.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/forms/SalesCriteria.h"

class QComboBox;
class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmCVdSecao : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCVdSecao(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *dtInicio, *dtFim;
    QComboBox* Tipo;
    core::LookupField* EdtSecao;
    QLabel* LblSecao;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
