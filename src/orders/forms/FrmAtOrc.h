#pragma once
// "Resultado de Orçamento/Licitação": a customer quote turned into an order and followed until every
// accepted item is invoiced or declared not served. With the quote not yet accepted the user marks the
// items the customer took and records the result; once it is an order each item shows its state, what
// the branch can serve now and what was invoiced, and the items can be invoiced (through the counter
// form), declared not served or reserved again, with the freight and the queue of earlier orders.
//
//   TFrmAtOrc f(ctx, nped, browser);
//   f.wireCounter = ...;   // the counter form's pickers
//   f.exec();
//   f.VlEstornoParcial();  // value declared not served, for the partial reversal

#include "orders/QuoteFollowUp.h"
#include "platform/net/SmtpClient.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
class WidgetInteraction;
}

namespace zc::orders {

class TFrmPed;
class TextReceipt;

class TFrmAtOrc : public QDialog {
    Q_OBJECT
public:
    // separation: the variant for orders served by picking, where only what was separated is invoiced.
    TFrmAtOrc(core::AppContext& ctx, int nped, QWidget* parent = nullptr, bool separation = false);
    ~TFrmAtOrc() override;

    std::function<void(TFrmPed&)> wireCounter;
    // The user's mail account for "&Email"; the button stays disabled without it.
    std::function<net::MailAccount()> mailAccount;
    QuoteFollowUp& followUp() { return *m_f; }
    Money VlEstornoParcial() const { return m_f->VlEstornoParcial; }

    void MostraPedido();
    void MostraTotais();
    void ConfiguraTelaPedido();
    void VisAtOrcClick();
    void DBGrid1DblClick();
    void BtnMTodosClick();
    void BtnGravarClick();
    void BtnNatClick();
    void BtnFreteClick();
    void BtnFuraFilaClick();
    void BtnFatClick();
    void Memo1Exit();
    void BtnEmailClick();
    // Prints the order's position as the chosen view lists it: the A4 layout in a preview, or the
    // receipt on a receipt-printer workstation.
    void BtnImpClick();
    void BtnImpSeparationClick();
    void ImpMini_Orc();
    // The receipt text for a printer of width L.
    QStringList receiptLines(int L) const;
    // The receipt printer the position goes to (default: the workstation's).
    std::function<std::unique_ptr<TextReceipt>()> makeReceipt;

    QLabel *NomeCliente, *EndCliente, *Contato, *NOrc, *LblDtAutoriza, *TitEntrega, *LblEndEntrega, *nKebrun, *TitSinal,
        *LblSinal, *TitFpg, *LblFpg, *Lblvis;
    QLabel *Qtde, *Total, *Res, *Faturar, *Vendido, *Nat, *Frete, *Separar;
    QPlainTextEdit* Memo1;
    core::QueryGrid* DBGrid1;
    QComboBox* VisAtOrc;
    QPushButton *BtnMTodos, *BtnGravar, *BtnNat, *BtnFrete, *BtnFuraFila, *BtnFat, *BtnImp, *BtnEmail, *BtnCF, *BtnFichaLv,
        *BtnSair;

    void done(int r) override;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void buildLayout();
    void FormShow();
    void refreshGrid();
    void enterFollowUp();
    bool hasRight(const QString& column) const;
    int currentIndex() const;
    bool guarded(const std::function<void()>& action);
    QString downPaymentLine(bool withBalance) const;

    core::AppContext& m_ctx;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    std::unique_ptr<QuoteFollowUp> m_f;
    std::vector<int> m_shown;   // item index of each grid row
    bool m_closed = false;
};

}  // namespace zc::orders
