#pragma once
// "Ranking por Clientes": the customers of a period by value, optionally of one product; also as a
// workbook.

#include "core/forms/FrmModFiltro.h"
#include "sales/reports/Rankings.h"
#include "sales/reports/forms/SalesCriteria.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;
class QSpinBox;

namespace zc::core { class LookupField; }

namespace zc::sales {

class ProductCriteria;

class TFrmCRankcl : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCRankcl(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;
    void BtnXLSClick();

    core::DateEdit *EdtInicio, *EdtFim;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QToolButton* BtnPesq;
    core::LookupField* EdtFilial;
    QLabel *LblFilial, *LblQtde;
    QSpinBox* Qtde;
    QPushButton* BtnXLS;
    SaveFileQuestion askFile = AskWorkbookFile;

private:
    bool criteriaOf(CustomerRankingFilter* f);
    PeriodFields m_period;
    ProductCriteria* m_product;
};

}  // namespace zc::sales
