#pragma once
// The customer order ("Pedido") at net unit prices, without the discount column.

#include "orders/reports/OrderLayoutBase.h"

namespace zc::orders {

class TFrmRPed2 : public OrderLayoutBase {
public:
    explicit TFrmRPed2(core::AppContext& ctx) : OrderLayoutBase(ctx) {}

protected:
    Kind kind() const override { return Kind::Pedido2; }
    void defineColumns() override;
};

}  // namespace zc::orders
