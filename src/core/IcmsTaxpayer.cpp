/*
 * Trims both values, then requires person type exactly "J" and a registration that is not "ISENTO"
 * in any case.
 */
#include "core/IcmsTaxpayer.h"

namespace zc::core {

bool IsIcmsTaxpayer(const QString& fj, const QString& inscr) {
    const QString ie = inscr.trimmed();
    return fj.trimmed() == QLatin1String("J") && !ie.isEmpty() && ie.toUpper() != QLatin1String("ISENTO");
}

}  // namespace zc::core
