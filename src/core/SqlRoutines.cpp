/*
 * Two statement helpers: a runner that gathers failures into the caller's flag, and a date-time
 * literal in whole seconds.
 */
#include "core/SqlRoutines.h"

namespace zc::core {

bool RunSqlFlagError(db::Connection& db, bool& errorFlag, const QString& sql, const db::Params& params) {
    const bool ran = db.runSql(sql, params);
    if (!ran) errorFlag = true;
    return ran;
}

QString SqlDateTimeLiteral(const QDateTime& value, db::Dialect dialect) {
    if (!value.isValid()) return QStringLiteral("NULL");
    // The format leaves out milliseconds.
    const QString text = QLatin1Char('\'') + value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
    return dialect == db::Dialect::Postgres ? QStringLiteral("TIMESTAMP ") + text : text;
}

}  // namespace zc::core
