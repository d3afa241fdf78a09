#pragma once
#include <QString>
#include <stdexcept>

namespace zc::db {

// A database failure with what the exception translator and the logs need to know about it.
class DbError : public std::runtime_error {
public:
    enum class Kind { Other, Connection, NotNull, Unique, TooLong, Check, ForeignKey, Busy, Syntax };

    DbError(Kind kind, const QString& message, const QString& driverText = {}, const QString& sql = {},
            const QString& column = {}, const QString& nativeCode = {});

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString driverText() const { return m_driverText; }
    QString sql() const { return m_sql; }
    QString column() const { return m_column; }
    QString nativeCode() const { return m_nativeCode; }

    // The message in the words the translator knows ("Field 'x' must have a value", "Key violation").
    QString translatorText() const;

private:
    Kind m_kind;
    QString m_message, m_driverText, m_sql, m_column, m_nativeCode;
};

}  // namespace zc::db
