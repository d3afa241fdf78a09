#pragma once
// "Relatório de Cobrança por Atendente": the receivables of the customers linked to attendants, as a
// report grouped by customer or as a spreadsheet.

#include "core/forms/FrmModFiltro.h"
#include "platform/report/RowSet.h"

#include <functional>

class QLabel;
class QPushButton;

namespace zc::finance {

class CollectionCriteria;

class TFrmCobrAtd : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCobrAtd(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnImpClick() override;   // "&Relatório"
    void BtnVisClick() override;   // "&Planilha"
    const report::RowSet& rows() const { return m_rows; }

    CollectionCriteria* Criteria;
    QPushButton *BtnFiltrar, *BtnLimpar;
    QLabel *LblQtde, *LblTotal;

    std::function<void(core::TFrmModRel&)> onReport;
    std::function<QString()> askFileName;

private:
    report::RowSet m_rows;
};

}  // namespace zc::finance
