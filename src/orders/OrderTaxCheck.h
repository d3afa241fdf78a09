#pragma once
// The check before a fiscal document is built from the order in memory: the header costs are spread
// over the lines, every line's taxes are recomputed, the header totals rebuilt, and the lines that
// cannot go into a fiscal document are listed by kind of problem.

#include "orders/OrderItemTaxes.h"

namespace zc::core { class Interaction; }

namespace zc::orders {

class OrderEngine;

struct OrderTaxCheckResult {
    bool ok = true;            // no tax error, no missing product-type data, no missing CEST
    QString taxErrors;         // one entry per line, each ending in "\r"
    QString productTypeIssues;
    QString barcodeIssues;     // listed, but does not stop the document
    QString cestIssues;
    QString message;           // the box text, empty when nothing was listed
};

// Recomputes every active line's taxes (direction from the context, or the session's vES when the
// context has none), repairs plausible barcodes into EAN-13, rebuilds the header totals and, with
// showMessage, tells the user what was found through ui.
OrderTaxCheckResult CheckOrderTaxes(OrderEngine& order, OrderItemTaxes& taxes, ItemTaxContext ctx, bool showMessage,
                                    core::Interaction* ui);

// Spreads the header freight, insurance and other costs over the lines only when no line carries a
// share yet.
void ProrateOrderCosts(OrderEngine& order);
// Spreads them in proportion to each line's value over the sum of line values, each share rounded to
// cents, the rounding rest going to the line of largest value; nothing changes when the lines add up
// to no value.
void ProrateOrderCostsToItems(OrderEngine& order);

}  // namespace zc::orders
