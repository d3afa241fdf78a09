#pragma once
// Currency rates (moedas.valor: the value of one unit in reais) and prices converted to reais.

#include "platform/types/Money.h"

#include <QString>

namespace zc::db { class Connection; }

namespace zc::core {

// The rate of the currency; 1 when the code is not registered.
double CurrencyRate(db::Connection& db, const QString& code);
// The value in reais: unchanged for an empty code, a code beginning with "R" (reais) or an unregistered
// one; otherwise value x rate.
Money PriceInLocalCurrency(db::Connection& db, const QString& code, Money value);

}  // namespace zc::core
