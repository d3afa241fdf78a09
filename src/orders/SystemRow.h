#pragma once
// Flags of the system row (base) read by the save steps. A database without a system row reads as
// every flag off.

#include <QString>

namespace zc::db { class Connection; }

namespace zc::orders {

// column is a code constant (parc_unica, retsimbcgr, simulanfe, ...).
bool BaseFlag(db::Connection& db, const QString& column);
// Throws std::invalid_argument unless the name is one of the order line tables (movcli, movfor,
// movfil): they are put into statement text.
const QString& CheckedLineTable(const QString& table);
// The system row's OBS switch characters.
QString BaseObs(db::Connection& db);

}  // namespace zc::orders
