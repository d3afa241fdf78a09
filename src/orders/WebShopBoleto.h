#pragma once
// A web-shop order paid by boleto: the boleto is issued before any receivable exists, so the bank
// return reader hands over a paid title for which it found no receivable. The web-shop order number
// sits in characters 4 to 11 of the boleto's document number. The routine records the payment
// (cash entry, settled receivable), authorises the order's pending rows (status 3) and turns their
// quote items into reservations, and says whether the amount received covers the order.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

// The outcome and the web-shop order number are kept apart: with the single number of the old
// interface (0, 1, 2, or the order number when paid in full) web-shop orders 1 and 2 could not be
// told from the codes "already authorised" and "amount too low".
struct SiteBoletoResult {
    enum class Status {
        NotFound = 0,           // no single pending row with that web-shop number and a boleto payment method
        AlreadyAuthorised = 1,  // its site status is not 1 (authorised or invoiced): nothing written
        Underpaid = 2,          // payment recorded, but below the orders' value plus the company's VLBOLSITE
        Paid = 3,               // payment recorded and covering the order
    };
    Status status = Status::NotFound;
    qint64 nsite = 0;           // the web-shop order number read from the document number (0 when unreadable)
    Money received;             // everything paid for the web-shop order so far
    Money due;                  // the orders' value plus VLBOLSITE
};

// Runs in one transaction: a failure leaves nothing written and reaches the caller, so the title can
// be read again later without posting its receivable twice.
SiteBoletoResult ConfirmSiteOrderBoletoPayment(core::AppContext& ctx, core::Interaction& ui, const QString& documentNumber,
                                               Money paidValue, const QDate& creditDate, const QDate& paymentDate);

}  // namespace zc::orders
