#pragma once
// The lines of a quote or reservation copied into a sale: the open lines for a direct sale, the
// reserved lines for the billing of paid quotes. Each sale line points back to its source line
// (OPANT, NREGANT), so the order engine settles the source when the sale is saved.

#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

class OrderEngine;

enum class PendingSaleMode { Open, Paid };

// Appends the eligible lines of the pending document to the order and returns how many were appended.
// A line whose product the branch cannot serve is listed (company BLOQNDISP) or asked about (open
// mode), or skipped (paid mode). In the edition that follows list prices, a price that rose since the
// quote is followed with the quote's discount and reported.
int IncluiVenda(core::AppContext& ctx, core::Interaction& ui, OrderEngine& order, const QString& op, PendingSaleMode mode,
                int nped);

}  // namespace zc::orders
