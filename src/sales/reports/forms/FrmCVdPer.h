#pragma once
// "Vendas por Período": sold and returned values by day or month, or the period's value by hour.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/forms/SalesCriteria.h"

class QComboBox;
class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmCVdPer : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCVdPer(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QComboBox* EdtGrupo;
    core::DateEdit *EdtInicio, *EdtFim;
    core::LookupField *DBTipoCLi, *EdtFilial;
    QLabel *LbTipoCli, *LblFilial;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
