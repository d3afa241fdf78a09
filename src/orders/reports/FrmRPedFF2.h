#pragma once
// The supplier order ("Pedido ao Fornecedor"), layout 2: one line per product of the order.

#include "orders/reports/OrderLayoutBase.h"

namespace zc::orders {

class TFrmRPedFF2 : public OrderLayoutBase {
public:
    explicit TFrmRPedFF2(core::AppContext& ctx) : OrderLayoutBase(ctx) {}

protected:
    Kind kind() const override { return Kind::Pedido2; }
    void defineColumns() override;
};

}  // namespace zc::orders
