#pragma once
// The two one-product forms of the shelf: where a product is kept in the branch and its weight, and
// its promotional ("from/to") price.

#include "platform/types/Money.h"

#include <QString>
#include <optional>

namespace zc::core { class AppContext; }

namespace zc::catalog {

struct ShelfInfo {
    bool hasStockRow = false;
    QString locest;
    int disp = 0, exame = 0, ev = 0, dp = 0, consig = 0;
    double peso = 0;
};
// The stock row of the product in the session's branch and the product's weight.
ShelfInfo ReadShelfInfo(core::AppContext& ctx, const QString& nbook);
// "Disp: ...  Exame: ...  Cgr: ...  Dp: ...  Consig: ..."
QString ShelfStockLine(const ShelfInfo& info);

// Writes the location into the branch's stock row (created with zero counters when missing) and, when
// above 0, the weight, together.
void SaveShelfLocation(core::AppContext& ctx, const QString& nbook, const QString& locest, double peso);

// Sets the list ("from") and sale ("to") prices and the promotion status "P". The price becomes a
// price set by hand (flagpr), the product is marked for the next data file and the marketplaces get
// the price-change level. One transaction; a failure reaches the caller.
void SavePromotionalPrice(core::AppContext& ctx, const QString& nbook, Money list, Money sellpr);

}  // namespace zc::catalog
