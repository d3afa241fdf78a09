#pragma once
// The limits both order price dialogs enforce: the company's maximum discount, the system's minimum
// margin over cost, the stock block, and who may pass them (administrators). Read once when a dialog
// opens; the checks themselves are plain functions so the line dialog and the general discount
// dialog apply the same rule.

#include "platform/types/Money.h"

#include <QString>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::orders {

inline const QString kMsgDescontoAcima = QStringLiteral("Desconto acima do permitido");
inline const QString kMsgMargemAcima = QStringLiteral("Desconto acima da margem permitida");
inline const QString kMsgMargemContinuar = QStringLiteral("Desconto acima da margem permitida. Continuar?");

struct PriceLimits {
    bool admin = false;       // US.ADMIN of the session's user
    double descmax = 0;       // EMPRESA.DESCMAX of the session's branch (percent)
    double margem = 0;        // BASE.MARGEM: minimum price / cost factor
    bool bloqndisp = false;   // EMPRESA.BLOQNDISP: no sale without stock
    bool altprlista = false;  // EMPRESA.ALTPRLISTA: the list price may be changed for customers
    static PriceLimits read(core::AppContext& ctx);
};

// (list - unit) / list x 100, computed on the exact cents so 37,50 off 250,00 is 15 and not a hair
// above it; 0 for a zero list price.
double DiscountPercent(Money list, Money unit);
// part / whole x 100 on the exact values; 0 for a zero whole.
double PercentOf(Money part, Money whole);

// The customer's own registered discount (cliforn.descn); 0 for an empty code or an unknown customer.
double CustomerOwnDiscount(db::Connection& db, const QString& customer);

// The maximum discount binds customer documents (party kind "CL") of non-administrators when the
// company sets one, unless the customer has a registered discount of its own; the consumer
// "000001" and an empty party never have one.
bool MaxDiscountApplies(const PriceLimits& limits, const QString& partyKind, const QString& customer,
                        double customerDescn);

// What the margin of a product is measured against.
struct ProductCostFacts {
    Money prcusto;              // livros.prcusto
    Money list;                 // livros.list
    double disc = 0;            // purchase discount (percent)
    double publisherDescn = 0;  // the publisher's discount (cliforn.descn of the supplier row)
    QString publisher;
};
ProductCostFacts ReadProductCostFacts(db::Connection& db, const QString& nbook);

// Price over cost: unit / cost when there is a cost, else unit / (list x (1 - d/100)) with d the
// purchase discount or, when that is 0, the publisher's. 0 (no margin to check) when nothing gives a
// positive cost, so a zero list price or a 100 % discount never divides by zero.
double MarginFactor(Money unit, Money cost, Money list, double disc, double publisherDescn);

}  // namespace zc::orders
