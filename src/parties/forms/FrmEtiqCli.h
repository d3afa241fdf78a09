#pragma once
// "Etiquetas para Clientes": the customers of a direct-mail selection. A double click or Enter marks a
// row, "&Todos" marks or unmarks all; the marked ones print as dot-matrix labels on the order printer
// or as Letter label sheets, or go to a spreadsheet ("&Planilha", "&Contatos").

#include "core/forms/FrmModFiltro.h"
#include "parties/DirectMail.h"

#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTableView;

namespace zc::core { class RowSetModel; }

namespace zc::parties {

class TFrmEtiqCli : public core::TFrmModFiltro {
    Q_OBJECT
public:
    TFrmEtiqCli(core::AppContext& ctx, QList<MailRow> rows, bool ultVenda, QWidget* parent = nullptr);

    void BtnVisClick() override;   // "&Todos" / "&Desmarca"
    void BtnImpClick() override;   // prints the marked rows in the chosen model
    void toggle(int row);
    const QList<MailRow>& rows() const { return m_rows; }
    int Qtde = 0;

    QComboBox* Modelo;
    QTableView* Grid;
    QLabel *Total, *Qtimp;
    QPushButton *BtnXLS, *BtnContatos;

    // The file of the spreadsheet and the printer of the label sheets (dialogs by default).
    std::function<QString()> askFileName;
    std::function<bool(QPrinter&)> askPrinter;

private:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void BtnXLSClick(bool contacts);
    QList<MailRow> marked() const;
    void refresh();
    QList<MailRow> m_rows;
    bool m_ultVenda = false;
    core::RowSetModel* m_model;
};

}  // namespace zc::parties
