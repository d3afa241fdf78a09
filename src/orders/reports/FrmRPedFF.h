#pragma once
// The supplier order ("Pedido ao Fornecedor"), layout 1: one line per product of the order.

#include "orders/reports/OrderLayoutBase.h"

namespace zc::orders {

class TFrmRPedFF : public OrderLayoutBase {
public:
    explicit TFrmRPedFF(core::AppContext& ctx) : OrderLayoutBase(ctx) {}

protected:
    Kind kind() const override { return Kind::Pedido; }
    void defineColumns() override;
};

}  // namespace zc::orders
