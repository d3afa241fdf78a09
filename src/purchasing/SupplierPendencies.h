#pragma once
// Supplier pendencies: lines of sent supplier orders of the branch not yet settled. They can be
// cancelled (optionally queuing again the demand they covered), replaced by a new order elsewhere
// (the old lines written off once it is saved), or listed for the supplier.

#include "orders/OrderTypes.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::purchasing {

struct Pendency {
    QDate dtped;
    int nped = 0;
    QString cliforn;
    int nreg = 0;
    QString filial, filorigem, nbook, editora, isbn1, author, title, edition, publisher, cst, statcd, nome, shortn,
        contato, telcom;
    int qtde = 0;            // pending: ordered less received
    int qtped = 0, disp = 0;
    bool marked = false;
};

struct PendencyFilter {
    QDate from, to;
    QString supplier;        // empty: all
    QString section;         // empty: all
};

QList<Pendency> ReadPendencies(core::AppContext& ctx, const PendencyFilter& f);

// "Esg" for products sold out ("X", "D"), "PreVd" for pre-sale ("A").
QString PendencyStatusText(const QString& statcd);

// Writes the lines off ("0", all received), gives their pending quantity back from the stock's
// "on order" (never below 0), cancels each order left with only written-off lines, and with refeed
// queues again what customers' demand still lacks. One transaction: all lines or none.
void CancelPendencies(core::AppContext& ctx, core::Interaction& ui, const QList<Pendency>& lines, bool refeed);

// After the lines were ordered again: written off ("0") as above, without touching their received
// quantity.
void WriteOffReordered(core::AppContext& ctx, core::Interaction& ui, const QList<Pendency>& lines);

// The new order line of a pendency: the pending quantity at the product's list price less its discount.
orders::AuxPed PendencyOrderLine(core::AppContext& ctx, const Pendency& p);

}  // namespace zc::purchasing
