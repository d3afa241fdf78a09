#pragma once
// The carriers (table transp): who may be deleted, and the carrier of a code.

#include <QString>

namespace zc::db { class Connection; }

namespace zc::shipping {

// True when an order, a customer or a fiscal document names the carrier, so it must stay.
bool CarrierInUse(db::Connection& db, const QString& code);

// The name of the carrier of the code; empty when there is no code or no such carrier.
QString CarrierName(db::Connection& db, const QString& code);
// The CNPJ of the carrier of the code; empty when not found.
QString CarrierCnpj(db::Connection& db, const QString& code);

}  // namespace zc::shipping
