#pragma once
// "Vendas por Forma de Pagto": the sales of the workstation's branch by payment method, with each
// method's share; all sales, those with a fiscal note or those without.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/forms/SalesCriteria.h"

class QComboBox;

namespace zc::sales {

class TFrmCVdPg : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCVdPg(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *EdtInicio, *EdtFim;
    QComboBox* Status;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
