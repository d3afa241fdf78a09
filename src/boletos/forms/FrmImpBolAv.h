#pragma once
// "Boleto Bancário" - Avulso: the open bank-slip receivables of an order, fiscal document, slip number
// or customer, marked and issued (printed, previewed or written to PDF) with the chosen slip account;
// also joined into one slip, a group undone, or numbered by hand. Opened empty from the menu, or for a
// saved order with its search fields locked and every row marked.

#include "platform/net/SmtpClient.h"
#include <functional>
#include "boletos/SlipAccount.h"
#include "boletos/SlipRows.h"
#include "core/LookupRows.h"
#include "core/forms/FrmModFiltro.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zc::core {
class PartyLookup;
class QueryGrid;
}

namespace zc::boletos {

class TFrmUtilBoletos;
class TRIRiBoletoFCClass;

class TFrmImpBolAv : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmImpBolAv(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmImpBolAv() override;

    // Opens on a saved order: its number in "Pedido", the search fields locked, the search run.
    void openForOrder(int nped);

    void BtnFiltrarClick();
    void BtnVisClick() override;
    void BtnImpClick() override;
    void BtnPdfClick();
    // Registers the marked slips at the bank's web service (banks with an online client only).
    void BtnRegistrarClick();
    void BtnTodosClick();
    void BtnAgruparClick();
    void BtnDesagruparClick();
    void BtnManualClick();
    void GridDblClick(int row);
    void CbBancoChange();

    // The PDF written by the last "&PDF" run.
    QString lastPdf() const { return m_lastPdf; }
    const QList<SlipRow>& rows() const { return m_rows; }

    QLineEdit* Ped;
    QLineEdit* NF;
    QLineEdit* Boleto;
    core::PartyLookup* DBCF;
    QPushButton* BtnFiltrar;
    QComboBox* CbBanco;
    QLabel* LblBanco;
    QLabel* LblConta;
    QComboBox* CbLayout;
    QPlainTextEdit* Memo;
    core::QueryGrid* Grid;
    // The user's mail account; "&Email" stays disabled without it.
    std::function<net::MailAccount()> mailAccount;
    void BtnEmailClick();

    QPushButton *BtnTodos, *BtnAgrupar, *BtnManual, *BtnDesagrupar, *BtnEmail, *BtnPdf, *BtnRegistrar;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void prepare();
    // Issues the marked slips; returns the PDF written ("PDF"), told to the user unless quiet.
    QString issue(const QString& operacao, bool quiet = false);
    // Opens the mail form for the customer with the PDF attached.
    void EnviarEmail(const net::MailAccount& account, const QString& ArqPDF);
    void refreshGrid(int currentNreg = 0);
    void search(bool markAll, int currentNreg = 0);
    void chooseAccount(const QString& codigo);
    void customerChanged();
    std::optional<SlipAccount> chosenAccount() const;
    void setBusy(bool busy);

    QList<SlipAccount> m_accounts;
    QList<SlipRow> m_rows;
    core::Party m_customer;
    std::unique_ptr<TRIRiBoletoFCClass> m_layout;
    std::unique_ptr<TFrmUtilBoletos> m_engine;
    QString m_lastPdf;
    bool m_carne = false;
};

}  // namespace zc::boletos
