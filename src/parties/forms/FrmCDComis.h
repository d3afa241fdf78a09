#pragma once
// "Comissão por Vendedor": every document of one seller in a period with its value and commission,
// on money received, orders dated in the period or fiscal documents issued in it.

#include "core/forms/FrmModFiltro.h"
#include "parties/forms/CommissionCriteria.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace zc::core { class DateEdit; }

namespace zc::parties {

class TFrmCDComis : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCDComis(core::AppContext& ctx, QWidget* parent = nullptr);

    CommissionBasis basis() const;
    // nullptr after "Selecione o vendedor antes de continuar" or "Não existem comissões com estes critérios".
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QComboBox* CbVendedor;
    QLabel* LblNome;
    core::DateEdit *DtInicio, *DtFim;
    QRadioButton *RbRecebimento, *RbFaturamento, *RbEmissao;

private:
    CommissionCriteriaWidgets m_criteria{};
};

}  // namespace zc::parties
