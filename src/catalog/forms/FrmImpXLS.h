#pragma once
// "Importação de Arquivos para Orçamento": an item list from a spreadsheet or a text order file turned
// into a pending document (quote, supplier order and the other pending operations) or, opened from the
// school lists, into a school list. The lines are matched and priced for the chosen party; lines
// without a product are registered, chosen among duplicates or deleted before the save.

#include "catalog/SheetOrderImport.h"
#include "orders/OrderEngine.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}  // namespace zc::core

namespace zc::catalog {

class TFrmImpXLS : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImpXLS(core::AppContext& ctx, QWidget* parent = nullptr);

    QString vOp;                              // operation of the document; empty for a school list
    QString vTipo = QStringLiteral("C");      // "C" customer, "F" supplier
    QString vCF;                              // the chosen party
    QString vNomeArq;                         // the pending line table the save writes
    bool PedGravado = false;
    int vNPED = 0;                            // the document saved

    // The file to read, the customer and supplier pickers, the seller picker: tests replace them.
    std::function<QString()> askFile;
    std::function<std::optional<QString>()> pickCustomer;
    std::function<std::optional<QString>()> pickSupplier;
    std::function<std::optional<QString>()> pickSeller;
    // The delivery address among the customer's several ("Selecione o Endereço de Entrega"); 0 when
    // cancelled.
    std::function<int(const QString& customer)> pickDelivery;

    void BtnCFClick();
    void BtnFFClick();
    void MostraCliente();
    void BtnSelArqClick();
    void BtnImpXLSClick();
    void BtnVisClick();
    void BtnExcluirClick();
    void BtnOrcClick();
    void BtnImpClick();

    orders::OrderEngine& engine() { return m_engine; }

    QLabel *LblCliente, *LblEndereco, *LblContato, *TitContato, *LblVendedor, *TitVendedor, *LblCGC, *Total, *qtde;
    QPushButton *BtnCF, *BtnFF, *BtnSelArq, *BtnImpXLS, *BtnVis, *BtnExcluir, *BtnOrc, *BtnImp, *BtnSair;
    QComboBox* TipoArq;
    QLineEdit* NomeArq;
    core::QueryGrid* Grid;
    QPlainTextEdit* Memo;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void FormShow();
    bool SelVend();
    bool AchaCliente(const QString& cnpj, const QString& name);
    void showLines(int current = -1);
    bool mayClose();
    core::AppContext& m_ctx;
    orders::OrderEngine m_engine;
    SheetOrderImport m_import;
    std::optional<TextOrderFile> m_text;
    bool m_itemsOpen = false;
    bool m_closing = false;
    bool m_shown = false;
};

}  // namespace zc::catalog
