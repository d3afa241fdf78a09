#pragma once
// Store-credit renegotiation of one customer's open bank-slip instalments: the list of open slips,
// interest and fine added on the screen, and the agreement that closes the marked instalments
// (copied into agrfin, written off) and replaces them with new ones, all in one transaction.

#include "finance/FineInterest.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; struct Party; }
namespace zc::boletos { class TFrmUtilBoletos; struct SlipAccount; }
namespace zc::db { class Connection; }

namespace zc::finance {

struct RenegRow {
    int nregExt = 0, nped = 0, nf = 0, grupo = 0;
    QString compl_, ndocto, nrobanco, banco, conta, descricao, imp, qrcode;
    QDate dtlcto, dtDocto, dtvencto, dtpgto;
    Money vlvencto, vlacresc, vlpgto, vldesc;
    int rem = 0, ret = 0;
    bool remBanco = false;
    Money vltotal() const { return vlvencto + vlacresc; }
    bool agreement() const { return descricao.startsWith(QLatin1String("ACORDO")); }
};

inline const QString kMsgSemBoletosCliente = QStringLiteral("Não existem boletos em aberto para este cliente");
inline const QString kMsgCreditoEmpenhado = QStringLiteral(
    "Este lançamento tem crédito empenhado. Retire o crédito na rotina Crédito de Clientes para renegociá-lo");
inline const QString kMsgParcelaUnica = QStringLiteral("Parcela única não pode fazer parte de acordo");
inline const QString kMsgSomaDifere = QStringLiteral("A soma dos valores difere do valor total");
inline const QString kMsgFpgObrigatoria = QStringLiteral("A Forma de Pagamento é obrigatória");

// The open bank-slip instalments of the customer by order and due date; a single-payment ("UNICA")
// instalment shows its amount due as base value.
QList<RenegRow> LoadRenegRows(db::Connection& db, const QString& cliforn);

// True when the row's discount stands for customer credit committed to it.
bool TemCreditoEmpenhado(db::Connection& db, const RenegRow& row);

// Adds interest and fine up to payDate (the later of the server date and the current due date).
// An agreement instalment counts from its original due date and base value, others from the current
// due date and amount due.
void ApplyInterest(RenegRow& row, const QDate& serverDate, const SlipRates& rates);
// The base date and value interest is counted from.
QDate InterestBaseDate(const RenegRow& row);
Money InterestBaseValue(const RenegRow& row);

// Next instalment number ("04") of an order's bank-slip instalments of the customer; "01" when none.
QString NovaParcela(db::Connection& db, int nped, const QString& cliforn);

struct AgreementInstalment {
    QString fpg;
    QDate vencimento;
    Money valor;
};

// The checks of the agreement dialog: every row has a payment form and the values add up to total.
// Returns the message of the first failure, empty when the rows are acceptable.
QString CheckAgreement(const QList<AgreementInstalment>& rows, Money total);

// Closes the marked rows into an agreement paid by the given instalments. Refuses (UserMessageError)
// a single-payment instalment, an instalment changed by someone else since it was read, or rows that
// do not add up to the marked total. Returns the agreement group.
int SaveAgreement(core::AppContext& ctx, const QString& cliforn, const QString& customerName,
                  const QList<RenegRow>& rows, const QList<AgreementInstalment>& instalments);

inline const QString kMsgJurosRegistrado = QStringLiteral(
    "Você alterou juros/valores de boleto registrado.\nClique em ACORDO pra gerar novo boleto");

struct RenegSlipRun {
    QString operacao;   // "Imprimir", "Visualizar" or "PDF"
    QString layout;     // "Padrão" or "Carnê"
    QString memo;       // instruction lines
    QString pdfPath;
};

// Issues the slips of the rows marked "S": a slip already issued on this account keeps its number,
// the others get a new one. Each receivable gets the slip, its amount and due date; a receivable whose
// stored slip changes number is written off and replaced by a new one carrying the new slip (the row
// then names the new receivable). Numbers and writes are one transaction; issued rows become "I".
// Returns the PDF written by a "PDF" run.
QString IssueRenegSlips(core::AppContext& ctx, boletos::TFrmUtilBoletos& engine, const boletos::SlipAccount& account,
                        const core::Party& customer, QList<RenegRow>& rows, const RenegSlipRun& run);

}  // namespace zc::finance
