#pragma once
// Minimum-stock replenishment of the session's branch: for every product with a minimum stock, what
// is still missing after the shelf, the deposit, goods on approval and at events and what is already
// on order; and the supplier-order line a suggestion becomes.

#include "orders/OrderTypes.h"
#include "platform/types/Money.h"

#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

struct Replenishment {
    QString nbook, title, edition, publisher, supplier, supplierCode, publisherCode;
    Money prlista, prunit;
    int disp = 0;        // shelf + approval + events
    int qtped = 0;
    int estmin = 0;
    int qtde = 0;        // to order
    bool marked = false;
};

// Suggestions with at least 1 to order, in product order.
QList<Replenishment> ReadReplenishment(core::AppContext& ctx);

orders::AuxPed ReplenishmentOrderLine(core::AppContext& ctx, const Replenishment& r);

}  // namespace zc::purchasing
