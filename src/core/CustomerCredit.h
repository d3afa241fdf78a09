#pragma once
// Customer credits (credcl) and the cash entries of payments made with them (payment method "CL"):
// balances for the order screens, the coverage check of "CL" payment lines, consumption of credits
// against an amount, and the cancellation of an order's open bank slips. None opens a transaction of
// its own: the order save runs them inside its transaction.

#include "core/PaymentWorkSet.h"
#include "core/WorkSets.h"
#include "platform/types/Money.h"

#include <QString>

namespace zc::core {

class AppContext;
class Interaction;
class StatementCache;

// Open credit of a customer: the sum of credito - vlbaixa of its open credits (0 when none).
Money CustomerCreditBalance(AppContext& ctx, const QString& customer);
// Open receivables of a customer paid by slip, cheque or card methods (BR, RR, DC, BS, BX).
Money CustomerOpenReceivables(AppContext& ctx, const QString& customer);
// The note total plus the goods on exam that the sale settles (qtde x prunit of each exam row).
Money OrderTotalWithExamItems(Money totalNF, const QList<AxExameRow>& examRows);

// False, with "Não existe crédito do cliente suficiente para esta operação", at the first "CL" line that
// exceeds the available credit by more than 0.01; true otherwise (also for no payment lines).
bool CheckCreditPaymentCovered(const AxPgto& payments, Money creditAvailable, Interaction& ui);

// Consumes the customer's credits against amount: without an order number (0) the customer's unused
// credits by order, otherwise the order's credits of the kind ("O" quote credits, others the plain
// ones). A credit larger than what is left is cut and its balance kept as a new open credit
// "SALDO - ...". Throws when the credits do not cover the amount: a payment that was never made must
// not be recorded.
void ApplyCustomerCredit(AppContext& ctx, const QString& customer, int nped, const QString& kind, Money amount,
                         int nregCx, int nregFin, StatementCache* cache = nullptr);

// Cash entry ("C", method "CL") of a payment made with customer credit; returns its caixa.nreg.
int InsertCashCreditEntry(AppContext& ctx, int nped, const QString& customer, const QString& nf, Money value,
                          const QString& filial, const QString& descricao, StatementCache* cache = nullptr);

// Books in cash the credit consumed by an instalment for that value and marks it settled.
void SettleCreditEntry(AppContext& ctx, int nregFin, Money value);

// Writes off the open bank-slip instalments of an order: the single-payment ones ("UNICA"), or those
// without a nominal mark when noNominal is set. Throws on a database error.
void CancelOpenBoletos(AppContext& ctx, int nped, bool noNominal);

}  // namespace zc::core
