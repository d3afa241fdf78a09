#pragma once
// The general discount of an order: one percentage applied to every line of the order in memory,
// typed as a percentage or as a value over the list total, within the company's maximum discount
// and, for customer documents, the minimum margin of each product.

#include "orders/OrderPriceLimits.h"
#include "platform/types/Money.h"

#include <QString>

namespace zc::core { class AppContext; class Interaction; }

namespace zc::orders {

class OrderEngine;

// What the discount dialog shows: the percentage, the value and the total after the discount.
struct DiscountFigures {
    double percent = 0;
    Money value;
    Money total;
};

// The order's discount as it stands: list total minus net total. A list total of 0 shows no discount.
DiscountFigures CurrentDiscount(Money totalLista, Money totalLiq);
// From a typed percentage (0 or less: no discount).
DiscountFigures DiscountFromPercent(Money totalLista, double percent);
// From a typed value (0 or less: no discount); a list total of 0 gives no percentage.
DiscountFigures DiscountFromValue(Money totalLista, Money value);

enum class DiscountOutcome {
    Applied,          // every line carries the discount; the owner refreshes its totals
    Unchanged,        // the net total would not change: nothing applied, the dialog closes
    AboveMaximum,     // "Desconto acima do permitido" was shown; the dialog stays open
    BelowMargin,      // a line failed the margin; the dialog stays open
};

class OrderDiscount {
public:
    // party: the owner form's party code; partyKind the session's vTipoCF.
    OrderDiscount(core::AppContext& ctx, OrderEngine& engine, const QString& party, const QString& partyKind);
    // The limits are read from the database by default; tests and callers holding them may set them.
    void setLimits(const PriceLimits& limits) { m_limits = limits; }
    const PriceLimits& limits() const { return m_limits; }

    // Checks and applies the figures (percent and value as the dialog holds them). Nothing changes
    // in the order unless the result is Applied.
    DiscountOutcome apply(const DiscountFigures& figures, core::Interaction& ui);

    // The margin check of one product at a unit price; asks an administrator, refuses anyone else.
    bool MargemOK(const QString& nbook, Money unit, core::Interaction& ui);

private:
    core::AppContext& m_ctx;
    OrderEngine& m_engine;
    QString m_party;
    QString m_partyKind;
    PriceLimits m_limits;
};

}  // namespace zc::orders
