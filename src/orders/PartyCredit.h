#pragma once
// Two money rules about the party of an order: the credit-limit check of a customer, and the credit a
// party gets for a return (credcl for customers, credff for suppliers).

#include "platform/types/Money.h"

#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

// True when the operation must not go on: the exposure (order + exam + balance) is above the party's
// limit (0 = no limit). mode "Bloquear" blocks, "Pedido" and any other mode ask.
bool CheckCreditLimit(core::Interaction& ui, const QString& op, const QString& mode, Money limit, Money orderValue,
                      Money exam, Money balance);

// Creates (or, on a second save of the same order, rewrites) the party's credit for a return or for a
// cancelled quote's down payment (quoteFlag "O"). For a customer return under the system row's
// PARC_UNICA, the open single-payment receivables of the orders this return refers to are written off.
// A write failure shows its message and throws, so the save rolls back.
bool PostPartyCredit(core::AppContext& ctx, core::Interaction& ui, int nped, const QString& party, const QString& note,
                     Money value, const QString& quoteFlag, const QString& lineTable = QStringLiteral("movcli"));

}  // namespace zc::orders
