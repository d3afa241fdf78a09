/*
 * Builds DbError values and gives NotNull and Unique failures the fixed phrases the translator
 * matches; every other kind keeps its message.
 */
#include "platform/db/DbError.h"

namespace zc::db {

DbError::DbError(Kind kind, const QString& message, const QString& driverText, const QString& sql,
                 const QString& column, const QString& nativeCode)
    : std::runtime_error(message.toStdString()),
      m_kind(kind), m_message(message), m_driverText(driverText), m_sql(sql), m_column(column),
      m_nativeCode(nativeCode) {}

QString DbError::translatorText() const {
    switch (m_kind) {
    case Kind::NotNull:
        // The column is uppercased, so a failure on total reads "Field 'TOTAL' must have a value".
        return m_column.isEmpty() ? QStringLiteral("Field must have a value")
                                  : QStringLiteral("Field '%1' must have a value").arg(m_column.toUpper());
    case Kind::Unique:
        return QStringLiteral("Key violation.");
    default:
        return m_message;
    }
}

}  // namespace zc::db
