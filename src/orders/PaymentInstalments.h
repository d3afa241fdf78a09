#pragma once
// Payment lines of an order turned into receivables or payables (movfin) and cash entries (caixa),
// plus the instalment plan of a payment method and two checks of the payment lines.

#include "core/PaymentWorkSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
class StatementCache;
}

namespace zc::orders {

// Fills the payment lines from a method's terms: one line for a bank slip ("BR", "BS"); otherwise
// count instalments from fpg.prazo1 (31 when unset) every fpg.prazo2 days (30), each on a business day,
// the amount split in truncated cents with the rest on the first.
core::AxPgto BuildPaymentInstalments(core::AppContext& ctx, const QString& party, const QString& method,
                                     const QString& ndocto, const QDate& firstDate, Money amount, int count);

// What the finance posting of an order needs besides its payment lines.
struct OrderFinance {
    int nped = 0;
    int nsite = 0;               // web-shop order number, 0 when none
    QString party;
    Money total;                 // the note total
    QString partyKind;           // first letter of the session's party kind
    QString cgr;                 // event code
    QString op;
    QString orderFpg;            // the order's payment method
    QString note;                // note number, may be empty
    QString serie, tpnf;
    QString settled = QStringLiteral("N");
    int quoteNumber = 0;
    QString bankSlipNumber;
    QString seller;
    double sellerRate = 0;       // commission rate of the order's seller
    QDate postingDate;
    bool lateLink = false;       // the NF-e number is written into the order after issue
};

// Posts the sale's debit cash entry, one movfin row per payment line and the credit cash entries of
// lines taken at the counter; "CL" lines consume the customer's credit. Shows "Erro ao gravar tabela "
// + table and returns false on a failure (the caller rolls back). Every payment line is posted: none
// is dropped by amount or by the order's method.
bool PostOrderFinance(core::AppContext& ctx, core::Interaction& ui, const OrderFinance& f, const core::AxPgto& payments,
                      core::StatementCache* cache = nullptr);

// The single cash entry of an order paid in full earlier by a down payment; false on a failure.
bool PostOrderCashEntry(core::AppContext& ctx, const OrderFinance& f, core::StatementCache* cache = nullptr);

// True when every payment line's method has an NFC-e payment type the consumer note accepts.
bool PaymentsFitNfce(core::AppContext& ctx, const core::AxPgto& payments);
// Sum of the lines paid on term ("RR", "BR", "DC").
Money TermPaymentTotal(const core::AxPgto& payments);

}  // namespace zc::orders
