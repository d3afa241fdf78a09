#pragma once
// What the recalculation screen looks up before a run: the product shown on the form, the party of an
// order, a supplier or an event, and whether the user may move the limit date back (the
// administrator right).

#include "platform/types/Money.h"

#include <QString>
#include <optional>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

struct ProductSummary {
    QString nbook, isbn1, author, title, edition, ano;
    Money sellpr;
};
std::optional<ProductSummary> FindProduct(core::AppContext& ctx, const QString& nbook);
// Name of the party of an order (customer, supplier or branch document); empty when there is none.
QString OrderPartyName(core::AppContext& ctx, int nped);
QString SupplierNameOf(core::AppContext& ctx, const QString& code);
// Name of the customer of an event shipment of the branch; empty when there is none.
QString EventName(core::AppContext& ctx, const QString& code, const QString& filial);
bool UserIsAdmin(core::AppContext& ctx);

}  // namespace zc::stock
