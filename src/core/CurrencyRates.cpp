/*
 * Looks up a currency's rate in moedas by code and applies it to prices, falling back to a rate of
 * 1 or the unchanged value when the lookup yields null.
 */
#include "core/CurrencyRates.h"

#include "platform/db/Connection.h"

namespace zc::core {

namespace {
QVariant rateOf(db::Connection& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT valor FROM moedas WHERE codigo = :c"), {{QStringLiteral(":c"), code}});
}
}  // namespace

double CurrencyRate(db::Connection& db, const QString& code) {
    const QVariant v = rateOf(db, code);
    // A null scalar, such as no moedas row for the code, means rate 1.
    return v.isNull() ? 1.0 : v.toDouble();
}

Money PriceInLocalCurrency(db::Connection& db, const QString& code, Money value) {
    // Any code starting with "R" skips the query; a rate of 5.2 turns 10.00 into 52.00.
    if (code.isEmpty() || code.startsWith(QLatin1Char('R'))) return value;
    const QVariant v = rateOf(db, code);
    if (v.isNull()) return value;
    return value * v.toDouble();
}

}  // namespace zc::core
