#pragma once
// "Bonificação por Atendente": the bonus earned on the instalments received in a period, per agreement
// attendant, as a detailed or summarised report or a spreadsheet.

#include "core/forms/FrmModFiltro.h"
#include "platform/report/RowSet.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace zc::finance {

class CollectionCriteria;

class TFrmCobrBonus : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCobrBonus(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnImpClick() override;   // "&Relatório"
    void BtnVisClick() override;   // "&Planilha"
    const report::RowSet& rows() const { return m_rows; }

    CollectionCriteria* Criteria;
    QComboBox* TipoRel;
    QPushButton *BtnFiltrar, *BtnLimpar;
    QLabel *LblQtde, *LblTotal, *LblAtendente;

    std::function<void(core::TFrmModRel&)> onReport;
    std::function<QString()> askFileName;

private:
    report::RowSet m_rows;
};

}  // namespace zc::finance
