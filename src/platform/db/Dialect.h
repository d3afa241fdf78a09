#pragma once
#include <QString>

namespace zc::db {

// The two databases the system runs on. What truly differs between them (key generation, column
// changes, date arithmetic, boolean storage, locking) is asked of this header, nowhere else.
enum class Dialect { SQLite, Postgres };

inline QString dialectName(Dialect d) { return d == Dialect::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres"); }

// SQL fragments that differ per dialect.
struct DialectSql {
    // Expression for the current date-time of the database server ("server clock").
    static QString now(Dialect d) {
        return d == Dialect::Postgres ? QStringLiteral("LOCALTIMESTAMP") : QStringLiteral("datetime('now','localtime')");
    }
    // Row lock clause appended to a SELECT that is followed by an update in the same transaction.
    static QString forUpdate(Dialect d) { return d == Dialect::Postgres ? QStringLiteral(" FOR UPDATE") : QString(); }
    // Expression adding a whole number of days (bound or column) to a date expression.
    static QString addDays(Dialect d, const QString& dateExpr, const QString& daysExpr) {
        return d == Dialect::Postgres ? QStringLiteral("(%1 + (%2) * INTERVAL '1 day')").arg(dateExpr, daysExpr)
                                      : QStringLiteral("datetime(%1, (%2) || ' days')").arg(dateExpr, daysExpr);
    }
    // Case- and accent-sensitive LIKE is the default; this gives a case-insensitive match.
    static QString ilike(Dialect d) { return d == Dialect::Postgres ? QStringLiteral(" ILIKE ") : QStringLiteral(" LIKE "); }
    // The expression compared in code-point order, so that the range [prefix, next prefix) holds exactly
    // the texts that begin with the prefix whatever the database's collation.
    static QString binaryOrder(Dialect d, const QString& expr) {
        return d == Dialect::Postgres ? QStringLiteral("(%1) COLLATE \"C\"").arg(expr) : expr;
    }
    // Day of the month and month number (integers) of a date expression.
    static QString dayOf(Dialect d, const QString& expr) {
        return d == Dialect::Postgres ? QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(expr)
                                      : QStringLiteral("CAST(strftime('%d', %1) AS INTEGER)").arg(expr);
    }
    static QString monthOf(Dialect d, const QString& expr) {
        return d == Dialect::Postgres ? QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(expr)
                                      : QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(expr);
    }
    // Cast of an expression to text.
    static QString toText(Dialect, const QString& expr) { return QStringLiteral("CAST(%1 AS VARCHAR(255))").arg(expr); }
};

}  // namespace zc::db
