#pragma once
// The short text summary of a pending order (ctrped) that the order views show in their memo: the
// observation, then, unless the caller knows the document as sent, the carrier (order viewer), the
// order's origin at a supplier or a marketplace with its freight and payment terms, and who entered
// it when (order viewer).

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::orders {

// mode "VisResPed" (order viewer) or "Pedido" (orders and quotes browser); status is the pending
// order's sending status (ENV) as the caller knows it. Lines are separated by "\n"; an order that
// does not exist gives an empty text.
QString DescribePendingOrder(core::AppContext& ctx, const QString& mode, int orderNumber, const QString& status);

}  // namespace zc::orders
