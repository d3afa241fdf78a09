#pragma once
// "Visualização de Pedido/Reserva": one pending document (quote, reservation, supplier or branch
// order) with the state of every line and its counters; prints it (A4 layout, picking list or
// receipt) and sends it by e-mail. The caller sets the inputs, then shows the form:
//
//   TFrmVisResPed f(ctx, parent);
//   f.vNped = 812; f.vOP = "R"; f.vNomeArq = "RESERVA"; f.vTipoCF = "C"; f.vCF = "000100"; ...
//   f.exec();

#include "orders/PendingItemsView.h"
#include "platform/net/SmtpClient.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
class WidgetInteraction;
}

namespace zc::orders {

class TextReceipt;

class TFrmVisResPed : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVisResPed(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmVisResPed() override;

    // Inputs.
    int vNped = 0;
    QString vTipoCF = QStringLiteral("C");   // party type: C, F or X
    QString vCF;                             // party code
    QString vOP, vNomeArq, vVendedor, vTransp;
    int vAluno = 0, vEntrega = 0;
    QDateTime vDtAutoriza;
    std::function<net::MailAccount()> mailAccount;
    // The receipt printer (default: the workstation's).
    std::function<std::unique_ptr<TextReceipt>()> makeReceipt;

    void FormShow();
    void BtnImpClick();
    void BtnEmailClick();
    void ImpPedido();
    // The receipt text for a printer of width W.
    QStringList receiptLines(int W) const;
    bool supplyQuote() const;
    const PendingView& view() const { return m_view; }

    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCGC, *TitEntrega, *LblEndEntrega, *lblOP, *LblNPed, *lblData, *LblVendedor;
    QLabel *TRes, *TFat, *TNat, *TQtde, *LblQtde, *LblASep, *TASep, *Total;
    QPlainTextEdit* Memo;
    core::QueryGrid* DBGrid1;
    QPushButton *BtnEmail, *BtnImp, *BtnSair;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildLayout();

    core::AppContext& m_ctx;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    PendingView m_view;
    bool m_shown = false;
    QString m_nome, m_contato, m_tel, m_fax;
};

}  // namespace zc::orders
