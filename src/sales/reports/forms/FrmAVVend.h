#pragma once
// "Vendas por Vendedor": each seller's documents of the period with returns subtracted, or only the
// sellers' totals.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/forms/SalesCriteria.h"

class QCheckBox;
class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmAVVend : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmAVVend(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::LookupField* EdtVend;
    QLabel* LblVend;
    core::DateEdit *EdtInicio, *EdtFim;
    QCheckBox* CBResumo;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
