#pragma once
// "Margem Bruta": cost, sales and gross margin of the workstation's branch in a period, per product
// grouped by publisher or one line per publisher.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/forms/SalesCriteria.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmCMargem : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCMargem(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *dtInicio, *dtFim;
    core::LookupField* EdtEdit;
    QLabel* LblEditora;
    QComboBox* RGTipo;
    QCheckBox* Resumo;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
