#pragma once
// "Análise de Vendas" of an event: sent, returned, sold and adjusted per product.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/forms/SalesCriteria.h"

class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmAnalCGR : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmAnalCGR(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::LookupField *DBCF, *EdtEdit;
    QLabel *LblCF, *LblEditora;
    core::DateEdit *dtInicio, *dtFim;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
