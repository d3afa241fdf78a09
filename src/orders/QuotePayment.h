#pragma once
// Payment of all of a customer's open quotes in the branch: the amount is booked as a down payment, the
// quote prices are scaled so that the quotes total what was paid, every line is reserved in stock and,
// unless the company stops there, the supplier demand is queued. The quotes paid together share ndocto
// (the first quote's number). Everything is written in ONE transaction.

#include "core/PaymentWorkSet.h"
#include "platform/types/Money.h"

#include <QList>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

struct OpenQuotes {
    QList<int> numbers;          // in number order
    Money saleTotal;             // sum of vlped
    Money listTotal;             // sum of qtde * prlista
    QString numbersText;         // each number followed by a blank
    // Set when a quote has lines without a list price: nothing may be paid.
    QString error;
};
// The customer's open quotes (no status, no payment method) in the session's branch.
OpenQuotes GatherOpenQuotes(core::AppContext& ctx, const QString& party);

struct QuotePaymentArgs {
    QString party;
    QString seller;
    QString fpg;
    int parc = 1;
    Money amount;                // 0: nothing booked, the quotes are still reserved and marked "P"
    core::AxPgto payments;       // the checkout's payment lines of the amount
};

struct QuotePaymentResult {
    Money grandTotal;            // the quotes' new total
    QString obs;                 // the observation of the quotes paid together (empty for one quote)
};

// Pays the quotes; throws on failure with nothing written.
QuotePaymentResult PayOpenQuotes(core::AppContext& ctx, core::Interaction& ui, const OpenQuotes& quotes,
                                 const QuotePaymentArgs& args);

}  // namespace zc::orders
