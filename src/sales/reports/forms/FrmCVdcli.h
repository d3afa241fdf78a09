#pragma once
// "Vendas por Cliente": the products one customer bought in a period, by publisher.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/forms/SalesCriteria.h"

class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmCVdcli : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCVdcli(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::LookupField* EdtCF;
    QLabel* LblCF;
    core::DateEdit *dtInicio, *dtFim;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
