#pragma once
// The slip run engine: sets the slip component up for one slip account (CriaBoletos), adds one title
// per receivable (IncluiTitulo) and ends by printing, previewing or writing one PDF (FinalizaBoletos).
// Between these steps the caller takes each slip number (CriaNossoNumero / AchaNossoNumero) and writes
// the slip columns back to the receivable (GravaBoleto). A screen that issues slips owns one engine
// and gives it the print layout it shows slips with.

#include "boletos/SlipAccount.h"
#include "boletos/component/Boleto.h"
#include "core/LookupRows.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::boletos {

// The arguments of one title.
struct SlipTitle {
    QString Rotina = QStringLiteral("Avulso");   // "Geral" for the slip run form
    QString Operacao;                             // "Imprimir", "Visualizar", "PDF", "Registrar"
    QString NF, NPed, Compl, NDocto, vNossoNumero, vQRCode;
    QDate DtLcto, DtVencto, DtPgto;               // document date, original due date, due date
    Money VlPgto;
    int Grupo = 0;
    int NReg = 0;
    QString Memo;                                 // the caller's instruction lines
};

// Web-service settings of a registration, copied from the slip account by Config_BoletoWs.
struct SlipWebServiceSettings {
    bool homologacao = true;
    QString arquivoCRT, arquivoKEY, versao = QStringLiteral("1.2");
    QString servidor;   // the account's own service address (empty: the bank's)
    int timeOutMs = 0;
};

// Registers the component's titles at the bank with the account's settings (the slip component's
// Enviar); the raw reply of each title comes back in replies. Errors propagate as ERIRiBoletoException.
bool EnviarAoBanco(TRIRiBoleto& boleto, const SlipWebServiceSettings& settings, QStringList& replies);

// Writes the slip columns of one receivable; throws db::DbError when the write fails and
// core::UserMessageError when the receivable is gone. An invalid DtDocto means today.
void GravaBoleto(core::AppContext& ctx, const QString& NroBanco, const QString& NDocto, const QString& Compl,
                 const QString& Banco, const QString& Conta, const QString& Descricao, int NReg, const QDate& DtDocto,
                 const QString& mercosInstallation = {});

class TFrmUtilBoletos {
public:
    TFrmUtilBoletos(core::AppContext& ctx, TRIRiBoletoFCClass& layout);
    ~TFrmUtilBoletos();
    TFrmUtilBoletos(const TFrmUtilBoletos&) = delete;
    TFrmUtilBoletos& operator=(const TFrmUtilBoletos&) = delete;

    QString vCodBanco;   // first three characters of the run's account code
    QString vCodBol;     // code of the run's account
    int TParcelas = 0;   // total instalments shown on the titles; 0 = not known yet
    // Installation code of the web-order return flag (empty: off).
    QString mercosInstallation;

    // Starts a run for the account and payer: "Padrão" gives the standard layout, anything else the
    // booklet. The beneficiary is the account's BENEF supplier, else the company. Refusals of the
    // component (an invalid CNPJ/CPF) propagate.
    bool CriaBoletos(const QString& Layout, const SlipAccount& account, const core::Party& payer);
    // The payer of the titles added from now on (a remittance takes many customers' slips in one run).
    void setPayer(const core::Party& payer) {
        m_payer = payer;
        TParcelas = 0;
    }
    void IncluiTitulo(const SlipTitle& t);
    // Ends the run. "PDF" writes every title into NomeArq and returns the file written; "Registrar"
    // registers the titles online; anything else prints them (previewing for "Visualizar").
    QString FinalizaBoletos(const QString& Operacao, const QString& NomeArq);

    // Slip numbers of the run's account (see SlipNumbers.h); CriaNossoNumero needs a transaction.
    QString CriaNossoNumero(const QString& nDocto);
    QString AchaNossoNumero(const QString& nroBanco) const;
    QString NossoNumeroGravado(const QString& nossoNumero) const;

    // GravaBoleto above, with the engine's installation settings.
    void GravaBoleto(const QString& NroBanco, const QString& NDocto, const QString& Compl, const QString& Banco,
                     const QString& Conta, const QString& Descricao, int NReg, const QDate& DtDocto);

    // Highest instalment of an order's live receivables of the customer, compared as numbers.
    int MaiorParcela(int nped, const QString& vCF);
    // True for a single-payment receivable ("UNICA"); its discount and original amount come back.
    bool ParcelaUnica(int nreg, Money* vldesc, Money* vlvencto);
    // The receivable lines of a single or grouped slip, appended to lines.
    void ObsAvulso(QStringList& lines, const QString& NF, const QString& NPed, const QString& Compl, int Grupo);

    // Registration at the bank's web service: by default the slip component's own send (see
    // EnviarAoBanco); a caller may supply another. It returns the send's result and the raw JSON reply
    // of each title.
    using WebServiceSend = std::function<bool(TRIRiBoleto&, const SlipWebServiceSettings&, QStringList& replies)>;
    void setWebServiceSend(WebServiceSend send) { m_send = std::move(send); }
    // Copies the account's credentials, PIX key and environment into the component.
    bool Config_BoletoWs(const SlipAccount& account);
    // Whether the account's bank registers slips online here.
    static bool RegistroOnline(const SlipAccount& account);
    // Sends the title list; each reply's "qrCodePix" becomes the title's third instruction and the reply
    // is kept as "RetBolPix_" + index + ".txt" in replyFolder. False when the send or any title failed;
    // registrationErrors() then says why (the bank's refusal included).
    bool Registra_BoletoWS(const QString& replyFolder);
    QStringList registrationErrors() const { return m_registrationErrors; }

    // The customer code of the run's payer (read by the receivable lines).
    const QString& payerCode() const { return m_payer.codigo; }
    TRIRiBoleto& Boleto() { return m_boleto; }
    TRIRiBoletoFCClass& Layout() { return m_layout; }
    const SlipAccount& account() const { return m_account; }
    const SlipWebServiceSettings& webServiceSettings() const { return m_ws; }

private:
    core::AppContext& m_ctx;
    TRIRiBoleto m_boleto;
    TRIRiBoletoFCClass& m_layout;
    SlipAccount m_account;
    core::Party m_payer;
    SlipWebServiceSettings m_ws;
    WebServiceSend m_send;
    QStringList m_registrationErrors;
};

}  // namespace zc::boletos
