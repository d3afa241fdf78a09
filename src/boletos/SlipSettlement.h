#pragma once
// Settling slips by hand: the open (or settled) slip receivables of a customer, slip number, document
// or invoice; their settlement, whole or in part, with interest, fine and discount and the cash
// entries; and the cancellation of a settlement with its reversing entries and audit row.

#include "platform/db/Connection.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::boletos {

inline const QString kMsgDigiteBoleto =
    QStringLiteral("Digite um número de boleto, nota ou selecione o cliente antes de continuar");
inline const QString kMsgValorMaior = QStringLiteral("O valor baixado não pode ser maior que o devido");
inline const QString kMsgDataBaixaFutura = QStringLiteral("A data de baixa não pode ser maior que a data atual");

struct SettlementRow {
    int nreg = 0, nped = 0, nf = 0;
    QString filial, tipo, ndocto, serie, vendedor, descr, cliforn;
    double comissao = 0;
    QDate dtvencto;
    Money valor, valorpg, juros, multa, descPUnica;
    Money total() const { return valorpg + juros - multa; }
};

struct SettlementSearch {
    QString cliente, numero, nfiscal;
};

// The rows of the search: a number of 12 characters is a slip number, of 8 a document number; else
// the invoice (a whole number), else the customer. settled: the settled slips instead of the open.
QList<SettlementRow> FindSettlementSlips(db::Connection& db, const SettlementSearch& search, bool settled);

// Settles every row with an amount, in one transaction. A part payment leaves the rest as a new open
// receivable due on the settlement date. Refuses (core::UserMessageError) a settlement date after
// today or an amount above a slip's value, before anything is written.
void SettleSlips(core::AppContext& ctx, const QList<SettlementRow>& rows, const QDate& dtBaixa, const QDate& dtBanco);

// Reopens a settled slip (a PIX one as a bank slip), books the reversing entries and the audit row.
void CancelSettlement(core::AppContext& ctx, const SettlementRow& row, const QString& reason,
                      const QString& customerName);

}  // namespace zc::boletos
