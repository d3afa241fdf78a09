#pragma once
// Sending a found product into the order being entered: the checks before a line (no sale price, the
// party already holds it on exam or reserved, no stock) and the pricing of the new line (list price
// by party kind, the customer's discount cascade, a unit price never above the list price). The
// search form and the results grid both go through here; they differ only in how they word the
// messages and whether a refusal returns the main search to "no document yet".

#include "core/ProductSearch.h"
#include "core/WorkSets.h"
#include "orders/OrderTypes.h"

#include <QList>
#include <QString>
#include <optional>

namespace zc::core {
class AppContext;
class Interaction;
}
namespace zc::orders { class OrderEngine; }

namespace zc::catalog {

// The mode word of the main form while a catalogue search has no document yet.
inline const QString kOpPesq = QStringLiteral("Pesq");
// Caption of the warnings of the search screens.
inline const QString kAtencao = QStringLiteral("Atenção!");
inline const QString kTodasEspecialidades = QStringLiteral("Todas as especialidades");

enum class PartyKind { Customer, Supplier, Branch, Other };
PartyKind PartyKindOf(const QString& vTipoCF);

// Where the found products go.
struct InclusionTarget {
    QString partyKind;     // vTipoCF: "CL", "FF", "FI"
    QString customer;      // the order form's customer (vCF); empty from the main form
    bool pesqDir = false;  // opened by the main form's search action
    QList<core::AxExameRow> exam;        // products the party holds on exam
    QList<core::AxReservaRow> reserved;  // products reserved for the party
};

// How the messages are worded: the search form speaks of "this product", the results grid names it.
enum class InclusionStyle { Single, Named };

enum class InclusionResult { Included, Refused };

class ProductInclusion {
public:
    ProductInclusion(core::AppContext& ctx, core::Interaction& ui, orders::OrderEngine& engine, InclusionTarget target);

    // Checks and prices the product and adds the line to the order (totals included). The session's
    // mode word decides the stock check; with the Single style from the main form, a stock refusal
    // returns the mode word to "Pesq" so that the next inclusion asks for the document again.
    InclusionResult include(const core::ProductSearchRow& row, InclusionStyle style);

    // The line the product would become, or nothing when its unit price would exceed its list price.
    // roundCost: the cost is rounded to cents like the list price (the search form does, the results
    // grid does not).
    std::optional<orders::AuxPed> priceLine(const core::ProductSearchRow& row, bool roundCost) const;

    const InclusionTarget& target() const { return m_target; }

private:
    bool pendingForParty(const QString& nbook) const;
    double customerDiscount(const core::ProductSearchRow& row) const;
    core::AppContext& m_ctx;
    core::Interaction& m_ui;
    orders::OrderEngine& m_engine;
    InclusionTarget m_target;
    bool m_blockUnavailable = false;
};

// The customer's discount percent for a product: 0 when the customer has no general discount (descn);
// else the first of the customer's discount for the product, the product's own customer discount,
// the customer's discount for the publisher, the publisher's resale discount, and descn.
double CustomerDiscountFor(core::AppContext& ctx, const QString& customer, const QString& nbook, double productDescCli,
                           const QString& publisher);

// The operations that take goods out of the branch and so refuse or question a product without stock.
bool ModeNeedsStock(const QString& op);

}  // namespace zc::catalog
