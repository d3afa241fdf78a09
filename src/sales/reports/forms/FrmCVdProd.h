#pragma once
// "Vendas por Produto": the criteria of the sales by product, its two layouts and its workbook. In
// event mode (the event hub sets the criteria caption) only the event's documents count.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/ProductSales.h"
#include "sales/reports/forms/SalesCriteria.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmCVdProd : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCVdProd(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmCVdProd() override;

    // The criteria as they stand; false after "Data inválida".
    bool criteriaOf(ProductSalesFilter* f);
    std::unique_ptr<core::TFrmModRel> makeReport() override;
    void BtnPlanilhaClick();

    core::DateEdit *dtInicio, *dtFim;
    core::LookupField *EdtEdit, *EdtVend, *EdtFilial;
    QLabel *LblEditora, *LblVend, *LblFilial;
    QComboBox *Filtro, *Grupo;
    QCheckBox *Promocao, *EstoqueZero;
    QPushButton* BtnPlanilha;
    SaveFileQuestion askFile = AskWorkbookFile;

private:
    PeriodFields m_period;
};

}  // namespace zc::sales
