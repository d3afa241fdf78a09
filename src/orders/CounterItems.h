#pragma once
// The rules of line entry at the counter that need no widgets: the questions asked before a new line,
// the availability of lines against the branch's stock, and the checks run before an order is issued
// (lines without discount, bad quantities, net weight). Lines change only through the order engine,
// so the header totals stay right.

#include "core/WorkSets.h"
#include "orders/CounterModes.h"
#include "orders/StoredOrderLoader.h"

#include <optional>

#include <QDate>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

class OrderEngine;

// What the form knows when a product is about to become a new line.
struct NewLineCheck {
    QString modeWord;          // Op
    QString vOp;
    QString partyKind;         // "CL", "FF", "FI"
    QString nbook;
    QString moeda;             // product currency
    QString statcd;            // product status
    Money vCambio = Money::fromUnits(1);
    QList<core::AxExameRow> examRows;       // AxExame
    QList<core::AxReservaRow> reservedRows; // AxReserva
};

// The questions before a new line, in their order; false when one was answered No (or the party
// already has the product pending and no line may be added).
bool ConfirmNewLine(core::Interaction& ui, const OrderEngine& engine, const NewLineCheck& check);

// Checks the lines from index `from` to the last against the stock of the session's branch; a line
// without balance is asked about (or, when `block`, refused) and leaves the order, its totals with it.
// Returns how many lines were removed.
int ChecaIncSemEstoque(core::AppContext& ctx, core::Interaction& ui, OrderEngine& engine, int from, bool block);

// True when the user chose to stop because some line has no discount.
bool SemDesconto(core::Interaction& ui, OrderEngine& engine);
// True (after the message) when some line has a quantity of 0 or less.
bool TemNegativo(core::Interaction& ui, OrderEngine& engine);
// Sums quantity x product weight (grams); a product without weight stops with its message (false).
// Otherwise the header's net weight PLIQ becomes the kilograms with a decimal comma.
bool CalcPesoLiq(core::AppContext& ctx, core::Interaction& ui, OrderEngine& engine);
// The first free order number after the highest one dated on or before the date.
int NPedAntigo(core::AppContext& ctx, const QDate& issueDate);

// The lines of a school list with their product types, for LoadOrderItems.
StoredLinesQuery SchoolListLines(int nped);
// The school and grade of a school list; nothing when the list or its school is missing.
struct SchoolListHeader {
    QString school, serie;
};
std::optional<SchoolListHeader> ReadSchoolListHeader(core::AppContext& ctx, int nped);

// The active school lists, of one school when given: number, school name and grade, by school.
struct SchoolListChoice {
    int nped = 0;
    QString school, serie;
};
QList<SchoolListChoice> ActiveSchoolLists(core::AppContext& ctx, const QString& institution);

// The lines of a stored firm order, to copy into a new one; nothing when there is no such order.
std::optional<StoredLinesQuery> OrderCopyLines(core::AppContext& ctx, int nped);

}  // namespace zc::orders
