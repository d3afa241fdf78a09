#pragma once
// "Movimentação de Estoque": the period, publisher, branch and product criteria; Visualizar previews
// and Imprimir prints the movement of each product, Planilha writes it to a spreadsheet.

#include "core/forms/FrmModFiltro.h"
#include "stock/StockMovement.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class DateEdit;
}  // namespace zc::core

namespace zc::stock {

class TFrmCMovEst : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCMovEst(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnPlanilhaClick();
    void BtnLimparClick();
    // Asks for the spreadsheet's file name; empty when cancelled. Tests replace it.
    std::function<QString()> askFileName;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;
    void showEvent(QShowEvent* e) override;

private:
    // The rows of the criteria, or an empty set after the message that says why.
    report::RowSet run(QString* title);
    void BtnPesqClick();
    core::DateEdit *dtInicio, *dtFim;
    QLineEdit *EdtEdit, *EdtCod, *EdtAutor, *EdtTit;
    QLabel *LblEditora, *LblFilial;
    QComboBox* EdtFilial;   // the branches (code - name), or none
    QComboBox* Ordem;
    QCheckBox* EstProprio;
    QPushButton *BtnLimpar, *BtnPlanilha;
};

void OpenStockMovement(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
