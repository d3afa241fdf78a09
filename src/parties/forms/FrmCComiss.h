#pragma once
// "Resumo de Comissão": net sales and commission per seller in a period, on money received, orders
// dated in the period or orders with a fiscal document.

#include "core/forms/FrmModFiltro.h"
#include "parties/forms/CommissionCriteria.h"

class QRadioButton;

namespace zc::core { class DateEdit; }

namespace zc::parties {

class TFrmCComiss : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCComiss(core::AppContext& ctx, QWidget* parent = nullptr);

    CommissionBasis basis() const;
    // The report of the criteria; nullptr after "Não existem vendas neste período".
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *DtInicio, *DtFim;
    QRadioButton *RbRecebimento, *RbFaturamento, *RbEmissao;

private:
    CommissionCriteriaWidgets m_criteria{};
};

}  // namespace zc::parties
