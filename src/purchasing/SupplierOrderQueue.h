#pragma once
// The lines still to be ordered (pedfor rows with nped 0) of the current branch: the list with the
// product and the stock of the other branches, rows typed by the buyer, and the order lines the
// marked rows become in a new or open supplier or branch order.

#include "orders/OrderTypes.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core {
class AppContext;
struct ProductSearchRow;
}

namespace zc::purchasing {

struct QueueRow {
    int nreg = 0;
    QString nbook, shortn, filial, di, author, title, edition, ano, publisher, cst, supplier, isbn1, moeda, fornec;
    int qtde = 0;
    int priori = 0;
    int estfil = 0;          // stock of the other branches
    Money prlista, prunit, vlvenda, sellpr;
    QDate dtpedorc;
    bool marked = false;     // in memory only
};

// The queue of the session's branch, by publisher short name and title, or (priority option) priority
// rows first, then by the date of their quote.
QList<QueueRow> ReadSupplierOrderQueue(core::AppContext& ctx, bool byPriority);

// A typed row: the product as the search found it, for the branch, quantity and unit price; the list
// price and the "D"/"I" flag follow the product's currency. The branch gets a stock row when it has
// none. Everything in one transaction; the user log notes it ("IncItSPed").
struct QueueEntry {
    QString nbook, publisher, moeda, filial, typedCode;
    Money list;
    int qtde = 0;
    Money prunit;
};
int AddSupplierOrderQueueRow(core::AppContext& ctx, const QueueEntry& e);

// Deletes a queue row (only while it is still without order) and notes it ("ExcItSPed"); false when
// the row was already gone or ordered.
bool DeleteSupplierOrderQueueRow(core::AppContext& ctx, int nreg, const QString& nbook, int qtde);

// The order line a marked row becomes: prices from the product (its own discount, else the supplier's,
// converted from its currency); in branch mode the unit price is the list price.
orders::AuxPed QueueOrderLine(core::AppContext& ctx, const QueueRow& row, bool branchMode);

// The unit price a found product is typed with: list less its discount, in reais.
Money QueueTypedPrice(core::AppContext& ctx, Money list, double disc, const QString& moeda);

}  // namespace zc::purchasing
