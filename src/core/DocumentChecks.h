#pragma once
// Checks of documents before or after an operation: the re-pricing of a quote whose products became
// dearer, the completeness of a customer's record before a fiscal note, and the split of a partly
// settled item line.

#include "core/LookupRows.h"
#include "platform/types/Money.h"

#include <QString>
#include <QStringList>

namespace zc::db { class Connection; }

namespace zc::core {

class AppContext;
class Interaction;

// The mode of CheckQuoteListPrices that re-prices without asking.
inline const QString kQuotePricesUpdate = QStringLiteral("Atualizar");

// Re-prices the quote lines whose product now sells for more than 0.01 above the quoted list price:
// the new list price with the same discount ratio, value and discount recomputed. In the mode
// "Atualizar" every such line is re-priced; in any other mode the person is asked per line and Yes
// keeps the old price. Lines quoted at a list price of 0 have no ratio to keep and stay as they are.
// The questions come first, then all changes are written in one transaction. Returns the quote's
// total (sum of the lines' values) after the pass. lineTable is "orc" (quote lines) or "reserva"
// (the lines of a reservation, repriced by the same rule).
Money CheckQuoteListPrices(AppContext& ctx, Interaction& ui, int nped, const QString& mode,
                           const QString& lineTable = QStringLiteral("orc"));

// What keeps the party's record (and the delivery address of that number, when above 0) from being
// used on a fiscal note, as the message shown to the person; empty when nothing is wrong. The phone
// checked is the party's `tel`.
QString InvoiceCustomerDataProblem(db::Connection& db, const Party& cf, int deliveryNreg);
// True when nothing is missing; otherwise, with showMessage, the problem is shown as an error.
bool CheckInvoiceCustomerData(db::Connection& db, Interaction& ui, const Party& cf, int deliveryNreg,
                              bool showMessage);

// The line tables SplitMovementLine works on.
inline const QStringList kSplitLineTables = {"movcli", "movfor", "movfil", "orc", "reserva", "pedfor", "pedfil"};

// Splits a partly settled line: a copy takes the unsettled quantity with its share of the line's totals
// (for another product when newNbook is given; settled with newMark and its whole quantity when the
// mark is given, else open), and the old line keeps the settled quantity and the rest of the totals
// with oldMark. Unit prices, cost and discount stay; the two shares of each total add up to the old
// total. Both rows change in one transaction. A line without a quantity, or a table outside
// kSplitLineTables, is refused (std::invalid_argument with the reason). Returns the new line's nreg.
int SplitMovementLine(db::Connection& db, const QString& table, int nreg, const QString& newNbook,
                      const QString& oldMark, const QString& newMark);

}  // namespace zc::core
