#pragma once
// Whether a party pays ICMS: a company (person type "J") with a state registration that is neither
// empty nor "ISENTO". The one rule the order screens and loaders share.

#include <QString>

namespace zc::core {

bool IsIcmsTaxpayer(const QString& fj, const QString& inscr);

}  // namespace zc::core
