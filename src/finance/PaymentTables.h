#pragma once
// Rules of the payment-method, currency and bank-account registers that reach into other tables:
// whether a method or a currency may be deleted, and who may change what a method means.

#include <QString>

namespace zc::db { class Connection; }

namespace zc::finance {

// True when an order, a cash entry, a supplier or a customer uses the payment method.
bool PaymentMethodInUse(db::Connection& db, const QString& code);
// True when a product is priced in the currency.
bool CurrencyInUse(db::Connection& db, const QString& code);
// The support role (support and administrator rights of the user's row) may include and delete
// methods and change their kind, terms and coupon text.
bool HasSupportRole(db::Connection& db, const QString& user);

}  // namespace zc::finance
