#pragma once
// Checks and changes of a product's status across the documents that name it: whether it was ever
// moved (before it may be deleted), marking it out of print with the clean-up of every pending line
// that still waits for it, and the quantity that orders authorised earlier already claim.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zc::db { class Connection; }

namespace zc::core {

class AppContext;
class Interaction;

// The tables whose lines name a product, in the order they are looked up.
inline const QStringList kProductMovementTables = {"movfil", "movfor", "movcli", "orc",
                                                   "reserva", "pedfor", "pedfil", "lista"};

// True when the table has a line of the product. The table must be one of kProductMovementTables
// (std::invalid_argument otherwise).
bool ProductInTable(db::Connection& db, const QString& table, const QString& nbook);
// True when any of kProductMovementTables has a line of the product.
bool ProductHasMovements(db::Connection& db, const QString& nbook);

// Marks the product out of print ("X"): in every branch of the company, orders that waited only for it
// are closed, what is still owed on its open quote lines is cancelled (moved to a cancelled line when
// part was settled or separated), its open supplier, branch and reservation lines are closed with "0",
// and the stock row's reservations are recomputed with nothing left on order; then the product leaves
// the queue of items to order and the change is logged. Every branch is checked first: when any of
// them still has stock and reservations, the person is told and nothing changes anywhere (false).
// Everything else runs in one transaction. portals: the portal columns the stock stamp clears
// (StockPortalColumns).
bool MarkProductOutOfPrint(AppContext& ctx, Interaction& ui, const QString& nbook, const QStringList& portals = {});

// The quantity of the product that documents authorised before the given time still hold in the
// session's branch: open lines of authorised quotes and orders, of sent reservations, and of orders
// this branch placed with another branch; the order itself excluded. Each of the three counts only
// when positive.
int PendingQtyAheadOfOrder(AppContext& ctx, const QString& nbook, int nped, const QDateTime& dtautoriza);

}  // namespace zc::core
