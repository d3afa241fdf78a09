#pragma once
// Statement helpers shared by every subsystem, over the connection's own runSql.

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>

namespace zc::core {

// Runs one statement; a failure (logged by the connection) sets errorFlag, success leaves it as it
// was, so one flag collects the failures of a series of statements. Returns whether this one ran.
bool RunSqlFlagError(db::Connection& db, bool& errorFlag, const QString& sql, const db::Params& params = {});

// A date-time literal in the dialect of the connection, for the rare statement that must keep one in
// its text (values are bound parameters everywhere else): PostgreSQL TIMESTAMP '2024-12-25 14:05:09',
// SQLite '2024-12-25 14:05:09' (the form the database layer stores). An invalid value gives NULL.
QString SqlDateTimeLiteral(const QDateTime& value, db::Dialect dialect);

}  // namespace zc::core
