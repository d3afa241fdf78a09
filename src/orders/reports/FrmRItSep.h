#pragma once
// The picking list of a saved quote ("Itens a Separar"): quantities to separate and shelf locations.

#include "orders/reports/OrderLayoutBase.h"

namespace zc::orders {

class TFrmRItSep : public OrderLayoutBase {
public:
    explicit TFrmRItSep(core::AppContext& ctx) : OrderLayoutBase(ctx) {}

protected:
    Kind kind() const override { return Kind::ItensASeparar; }
    void defineColumns() override;
};

}  // namespace zc::orders
