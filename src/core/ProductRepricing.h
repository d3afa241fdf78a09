#pragma once
// New sale prices for a set of products from their list prices: list × factor, rounded half away
// from zero to the decimals (0, 1 or 2). Products whose price was set by hand (flagpr) keep theirs;
// the products changed get the export mark given (cadlocal "S" or "F").

#include "platform/db/Connection.h"

namespace zc::core {

// condition: code text over livros with its own placeholders (e.g. "tpprod = :c"). One transaction;
// returns the number of products repriced.
int RepriceProducts(db::Connection& db, const QString& condition, const db::Params& params, double factor, int decimals,
                    const QString& cadlocal);

}  // namespace zc::core
