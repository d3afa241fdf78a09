#pragma once
// "Alteração de Pedidos" of returns to suppliers: the branch's returns (operations "7", "8" and "Q")
// that have no fiscal note, are not cancelled and have no settled line; "Alterar" reopens the chosen
// one in the counter form in change mode ("AltPedDev"), whose "Gravar" saves the change in one
// transaction. The list is read again when the counter form closes. "Planilha" writes the chosen
// document to a spreadsheet.
//
//   TFrmAltDevFF dlg(ctx, parent);
//   dlg.openOrder = [&](const auto& prepare) { TFrmPed f(ctx, &dlg); wire(f); prepare(f); f.exec(); };
//   dlg.exec();

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zc::core {
class AppContext;
class DateEdit;
}

namespace zc::orders {

class TFrmPed;

class TFrmAltDevFF : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAltDevFF(core::AppContext& ctx, QWidget* parent = nullptr);

    using Prepare = std::function<void(TFrmPed&)>;
    // Creates the counter form, runs prepare on it and shows it modally.
    std::function<void(const Prepare&)> openOrder;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnAlterarClick();
    // Writes the selected document to a spreadsheet through the order viewer.
    void BtnPlanilhaClick();
    // The file the spreadsheet goes to (default: the viewer's save dialog).
    std::function<QString(QWidget*)> askSheetFile;
    // True when a line of the document was already settled.
    bool Ped_ComBaixa(int nped) const;

    QLabel* LblTitulo;
    QLineEdit* EdtNPed;
    core::DateEdit *DtIni, *DtFim;
    QLineEdit* EdtForn;
    QPushButton *BtnForn, *BtnFiltrar, *BtnLimpar, *BtnAlterar, *BtnPlanilha, *BtnSair;
    QTableWidget* Grid;

private:
    core::AppContext& m_ctx;
};

// Loads stored return nped into the counter form created for it, in change mode.
void PrepareReturnChange(TFrmPed& form, int nped);

}  // namespace zc::orders
