#pragma once
// "Envio de E-mail": a document of the counter form sent in the user's name. The caller fills the
// labels, the recipient and the message text and may build the body (Corpo_Pedido for an order's
// item table, Corpo_FornFil for a supplier or branch order); "Enviar" sends through the user's SMTP
// server and Enviou tells the caller whether it went out.
//
//   TFrmEmail dlg(account, parent);
//   dlg.LblOp->setText(op + ":");  dlg.Emailto->setText(party.email);  dlg.Corpo_Pedido(lines, header);
//   dlg.exec();  if (dlg.Enviou) ...

#include "orders/OrderTypes.h"
#include "orders/QuoteFollowUp.h"
#include "platform/net/SmtpClient.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::orders {

class TFrmEmail : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEmail(net::MailAccount account, QWidget* parent = nullptr);

    // HTML body: the order's lines (code, publisher, description, unit price, quantity, discount,
    // value) and its totals.
    void Corpo_Pedido(const std::vector<AuxPed>& lines, const AuxCtr& header);
    // HTML body of a supplier or branch order: ISBN, title, publisher and quantity to be supplied.
    void Corpo_FornFil(const std::vector<AuxPed>& lines, const AuxCtr& header);
    // HTML body of the position of a followed order: the items with what was invoiced and their state,
    // and the legend of the states.
    void Corpo_AtPedido(const std::vector<FollowUpSummaryRow>& rows);
    // The plain-text body and the attachments (PDF, then XML) of an issued fiscal document.
    void AnexoNFE(core::AppContext& ctx, const QString& DocFiscal, const QString& NF, const QString& SERIE,
                  const QString& XML, const QString& PDF, const QString& Acerto, const QString& FJ);
    // A purchase order or pending-items list to a supplier: shows the layout choice ("HTML" or one of
    // the order files). At sending, HTML builds the body of Corpo_FornFil; a file layout writes the
    // order file and attaches it.
    void OfferSupplierLayouts(core::AppContext& ctx, const std::vector<AuxPed>& lines, const AuxCtr& header);
    // The plain-text body of a correction letter (CC-e) and of a cancellation of the note NF/SERIE of
    // access key `chave`; the caller's attachments stay.
    void AnexoCarta(core::AppContext& ctx, const QString& NF, const QString& Serie, const QString& Correcao, const QString& chave);
    void AnexoCanc(core::AppContext& ctx, const QString& NF, const QString& Serie, const QString& chave);
    // Plain-text message of bank slips ("Prezado Cliente," … company name and phones); clears the
    // earlier body and attachments. AnexoBoleto then adds a slip PDF and changes nothing else.
    void Corpo_Boleto(core::AppContext& ctx);
    void AnexoBoleto(const QString& ArqPDF);
    // Warehouse-deposit files: "SAIDAS", "REM_DEPOSITO" or products; ARQ2 only when given.
    void AnexoDep(const QString& TIPO, const QString& ARQ1, const QString& ARQ2 = QString());
    // Sends without asking; false (with the reason shown when MostraMsg) when it did not go out.
    bool EnviaEmail();
    const QString& lastError() const { return m_error; }

    // Files sent with the message (a note's XML and PDF, say); a file that cannot be read stops the
    // sending with its name in the reason.
    QStringList Anexos;
    int vNPed = 0;
    bool Enviou = false;
    bool MostraMsg = true;

    QLabel *LblOp, *LblDescricao;
    QLineEdit *Emailto, *CopiaTo, *BccTo, *EdAssunto;
    QPlainTextEdit* MemoEmail;
    QLabel* TitLayout;
    QComboBox* Layout;
    QComboBox* cboPriority;
    QCheckBox* chkReturnReciept;
    QPushButton *BtnEnviar, *BtnCancelar;

private:
    void BtnEnviarClick();
    net::MailMessage message() const;

    bool buildSupplierLayout();

    net::MailAccount m_account;
    core::AppContext* m_layoutCtx = nullptr;
    std::vector<AuxPed> m_layoutLines;
    AuxCtr m_layoutHeader;
    QString m_body;   // HTML built by a Corpo_ routine
    QString m_error;
};

}  // namespace zc::orders
