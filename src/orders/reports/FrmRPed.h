#pragma once
// The customer order ("Pedido"): list price, discount and value per line.

#include "orders/reports/OrderLayoutBase.h"

namespace zc::orders {

class TFrmRPed : public OrderLayoutBase {
public:
    explicit TFrmRPed(core::AppContext& ctx) : OrderLayoutBase(ctx) {}

protected:
    Kind kind() const override { return Kind::Pedido; }
    void defineColumns() override;
};

}  // namespace zc::orders
