/*
 * Reads single values from the first row of the base table, and checks an order line table name
 * before it is put into SQL text.
 */
#include "orders/SystemRow.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace zc::orders {

// column is placed into the statement text, not bound, so it must be a code constant and never
// user input.
bool BaseFlag(db::Connection& db, const QString& column) {
    return db::Query::toFlag(db.scalar(QStringLiteral("SELECT %1 FROM base LIMIT 1").arg(column)));
}

// Returns the same reference it was given, so a call can wrap the name inline where the statement
// is built.
const QString& CheckedLineTable(const QString& table) {
    if (table != QLatin1String("movcli") && table != QLatin1String("movfor") && table != QLatin1String("movfil"))
        throw std::invalid_argument("not an order line table");
    return table;
}

QString BaseObs(db::Connection& db) { return db.scalar(QStringLiteral("SELECT obs FROM base LIMIT 1")).toString(); }

}  // namespace zc::orders
