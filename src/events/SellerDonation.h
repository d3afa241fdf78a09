#pragma once
// A gift from a seller's exam stock to a customer: the seller's exam account returns the goods
// (operation "3") and they are donated to the customer (operation "K", CFOP "5910", "DOAÇÃO"), both
// orders recorded without fiscal document. The two orders are written in one transaction, so goods
// are never taken off the seller's exam without reaching the customer.

#include "schools/SchoolLists.h"

#include <QList>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::events {

struct SellerDonation {
    QString vendedor;        // seller code
    QString cliente;         // customer code
    QString obs;             // observations of the donation order
    QList<schools::ListLine> lines;
};

struct SellerDonationResult {
    bool ok = false;
    int devolucao = 0, doacao = 0;   // the two order numbers
};

// Checks seller, customer and exam stock (the reason is shown through ui) and writes the two orders.
// ok false: nothing was written.
SellerDonationResult DoacaoVendedor(core::AppContext& ctx, core::Interaction& ui, const SellerDonation& d);

}  // namespace zc::events
