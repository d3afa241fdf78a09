#pragma once
// "Visualização de Recibo": a receipt on the screen for workstations that print receipts as text — the
// customer block, the payments received, the documents they settled, the description and the total;
// "Imprimir" sends the text receipt to the printer.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace zc::core { class AppContext; class QueryGrid; }

namespace zc::finance {

class TFrmVisRec : public QDialog {
    Q_OBJECT
public:
    TFrmVisRec(core::AppContext& ctx, int recibo, QWidget* parent = nullptr);

    QLabel *lblNRec, *lblData, *LblNome, *LblEndereco, *LblContato, *LblCGC, *LblDescr, *LblTotal;
    core::QueryGrid *GridRec, *GridDoc;
    QPushButton *BtnImp, *BtnSair;

    // Prints the text receipt (number, description); default: the receipt printer.
    std::function<bool(int, const QString&)> printText;

private:
    int m_recibo;
    QString m_descricao;
};

// The text receipt of a receipt on the workstation's receipt printer.
bool PrintTextReceipt(core::AppContext& ctx, QWidget* parent, int recibo, const QString& descricao);

}  // namespace zc::finance
