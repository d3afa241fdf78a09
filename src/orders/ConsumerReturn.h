#pragma once
// A consumer's return of goods bought at the counter: finding the open sale by order number or by
// fiscal document, the CFOP and nature of the return, the sale line each returned product comes
// from, the return line, and the save of the sale-return order (operation "4") that settles the sale
// lines and gives the customer the credit.

#include "orders/OrderTypes.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace zc::core { class AppContext; class Interaction; }

namespace zc::orders {

class OrderEngine;

struct ReturnSale {
    int nped = 0;
    QString cliforn, nf, serie, tpnf, vendedor;
    QDate dtped;
    Money vlped;
};

// The open sale (operations 2, I, L, N with an unsettled line) of the session's branch: by order
// number when nped > 0, else by fiscal number, series and document type (the first two characters
// of the type's text). nullopt when there is none.
std::optional<ReturnSale> FindReturnSale(core::AppContext& ctx, int nped, const QString& nf, const QString& serie, const QString& tipo);

struct ReturnFiscalCodes {
    QString cfop;
    QString natop;
};
// By the document type's text and the customer's state against the company's.
ReturnFiscalCodes ReturnCfopFor(const QString& tipo, const QString& partyUf, const QString& companyUf);

// The anonymous consumer ("000001") or any party whose name begins with "CLIENTE".
bool IsConsumerParty(const QString& code, const QString& name);

// The product of a typed code: up to 6 characters a product code, 13 also as the ISBN-10 within,
// 10 also as its EAN-13, other lengths an ISBN. Empty when not in the catalogue.
QString FindReturnProduct(core::AppContext& ctx, const QString& code);

struct ReturnableLine {
    int nreg = 0, nped = 0, returnable = 0;
    QString vendedor;
    int nf = 0;
};
enum class ReturnableOutcome { Found, NoSale, AllTaken };
// The most recent sale line of the product (in the order when nped > 0, else of the party) that still
// has something to return, after what the current return lines already take from it.
ReturnableOutcome NextReturnableLine(core::AppContext& ctx, int nped, const QString& party, const QString& nbook,
                                     const std::vector<AuxPed*>& current, ReturnableLine& out);

// The return line for qty units of a sale line.
AuxPed BuildReturnLine(core::AppContext& ctx, int saleLineNreg, int qty, const QString& cfop);

// The credit the line gives: its value, plus its ST and IPI when it comes from an invoiced sale.
Money ReturnLineCredit(const AuxPed& line);

struct ConsumerReturnSave {
    QString cfop, natop;
    QString obs1, obs2;          // references of the returned document
    int reassignSale = 0;        // consumer sale to hand over to the identified customer (0: none)
};
// Saves the return order with its references; the consumer sale, when given, passes to the order's
// customer. One transaction; the new order number, or 0 with nothing written.
int SaveConsumerReturn(core::AppContext& ctx, core::Interaction& ui, OrderEngine& engine, const ConsumerReturnSave& s,
                       QString* failure = nullptr);

}  // namespace zc::orders
