#pragma once
// "Balanço": the hub of the physical inventory of the branch. It shows the stock, count and difference
// totals and opens the count entry of the store or the deposit, the reports, the adjustment and the
// setup ("Balanço - Setup") that starts a new inventory or moves between counts.

#include "core/forms/FrmPerg.h"
#include "stock/Inventory.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace zc::core {
class AppContext;
class CodeTableLookup;
class PartyLookup;
}  // namespace zc::core

namespace zc::stock {

class TFrmBalSetup : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmBalSetup(core::AppContext& ctx, QWidget* parent = nullptr);

    // -1 when no item was chosen.
    int acao() const;
    InventoryScope tipoBal() const;
    // The section or publisher code of the scope; empty for a general inventory.
    QString code() const;

private:
    void MostraTipoBal();
    void ACAOClick();
    void TipoBalChange();
    void BtnOKClick();
    QButtonGroup* ACAO;
    QComboBox* TipoBal;
    core::CodeTableLookup* EdtSecao;
    core::PartyLookup* EdtEd;
    QLabel* LblNomeTipo;
    InventoryState m_state;
};

class TFrmBal : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBal(core::AppContext& ctx, QWidget* parent = nullptr);

    // Re-reads the state and every total.
    void MostraCtg();
    // Asks for the spreadsheet of counts; empty when cancelled. Tests replace it.
    std::function<QString()> askSheetFile;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BtnLojaClick(bool deposit);
    void BtnImpClick();
    void BtnAjClick();
    void BtnSetupClick();
    void BtnImpXLSClick();
    void showTotals();
    core::AppContext& m_ctx;
    InventoryTotals m_totals;
    QLabel *EstLj, *EstDep, *EstTotal, *CtLj, *CtDep, *CtTotal, *DifLj, *DifDep, *DifTotal;
    QLabel *LblProcesso, *DataCtg, *LblTipoBal, *LblProc;
    QPushButton *BtnLoja, *BtnDep, *BtnImp, *BtnAj, *BtnSetup, *BtnSair, *BtnImpXLS;
};

// "###,##0" followed by two blanks.
QString FormatInventoryTotal(double value);

void OpenInventory(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
