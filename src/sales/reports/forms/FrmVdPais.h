#pragma once
// "Vendas por País de Origem": the period's sales of the branch by the country of the publisher.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/forms/SalesCriteria.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zc::sales {

class TFrmVdPais : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmVdPais(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *dtInicio, *dtFim;
    QLineEdit* DBPais;
    QLabel* LblPais;
    QCheckBox* Resumo;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
