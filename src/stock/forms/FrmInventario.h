#pragma once
// "Inventário": computes the inventory of a date into the result tables (Arquivo), and shows the
// stored result as a printed layout (Visualizar), a spreadsheet (Planilha) or a text file (CSV).
// Pos Corte opens the editor of the cut-off position once one exists.

#include "core/forms/FrmModFiltro.h"
#include "stock/InventoryEngine.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zc::core {
class DateEdit;
}

namespace zc::stock {

class TFrmInventario : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmInventario(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnImpClick() override;   // "&Arquivo": compute
    void BtnVisClick() override;   // preview of the stored result
    void BtnExcelClick();
    void BtnCSVClick();
    void BtnPosCorteClick();
    void TipoClick();

    // Asks for the file name of a spreadsheet or text file; empty when cancelled. Tests replace them.
    std::function<QString()> askSheetName, askCsvName;

protected:
    void showEvent(QShowEvent* e) override;

private:
    enum class Output { Preview, Sheet, Csv };
    void showStored(Output out);
    // The dates of the stored results, the date and type shown, and the cut-off editor's button.
    void refreshState(bool setFields);
    void BtnPesqClick();
    InventoryRequest request() const;
    void progress(const QString& step, int pos, int max);

    core::DateEdit* dtFim;
    QComboBox *Tipo, *TipoRelContabil, *Ordem, *DBTipoProd;
    QLineEdit *EdtEdit, *EdtCod, *EdtAutor, *EdtTit;
    QToolButton* BtnEditora;
    QPushButton* BtnPesq;
    QLabel *LblEditora, *LbTipoProd;
    QLabel *Etapa, *Qtde, *Hinicio, *HFim;
    QProgressBar* Barra1;
    QPushButton *BtnExcel, *BtnCSV, *BtnPosCorte;
    QList<QWidget*> m_filters;
    QString m_searchedCode;   // the code last searched on leaving the field   // unlocked for the other report types, or with the support right
};

void OpenInventoryReport(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
