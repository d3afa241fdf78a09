#pragma once
// A complementary purchase note (operation "U") adds value to purchase lines already received: once
// the note is saved, each of its lines spreads its value over the quantity of the purchase line it
// complements (NREGANT): its unit list and unit prices grow by value / quantity and its line value by
// the value. The product's list and sale prices follow the new unit list price.

#include "orders/OrderEngine.h"

#include <QStringList>

namespace zc::core { class AppContext; }

namespace zc::orders {

struct ComplementResult {
    int applied = 0;
    // Products of lines that could take no share: no purchase line, or one of quantity 0.
    QStringList skipped;
};

// Applies the active lines of the saved complementary note in one transaction (all lines or none);
// throws the database error when a write fails.
ComplementResult ApplyComplementaryNote(core::AppContext& ctx, OrderEngine& note);

}  // namespace zc::orders
