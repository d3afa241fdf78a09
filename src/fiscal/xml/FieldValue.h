#pragma once
// The value of one generator field: a cheap tagged view over what the caller passes (text, integer,
// floating-point, money, date, time, Boolean). Texts and objects are referenced, not copied, so a
// FieldValue must not outlive the call it is built for.

#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <string>
#include <string_view>

namespace zc::fiscal::xml {

class FieldValue {
public:
    enum class Kind : uint8_t { Null, Utf8, Utf16, Int, Double, Money, DateTime, Date, Time, Bool, Variant };

    FieldValue() = default;
    FieldValue(const char* s) : m_kind(Kind::Utf8) { setUtf8(s ? std::string_view(s) : std::string_view()); }
    FieldValue(std::string_view s) : m_kind(Kind::Utf8) { setUtf8(s); }
    FieldValue(const std::string& s) : m_kind(Kind::Utf8) { setUtf8(s); }
    FieldValue(const QString& s) : m_kind(Kind::Utf16) { setUtf16(QStringView(s)); }
    FieldValue(QStringView s) : m_kind(Kind::Utf16) { setUtf16(s); }
    FieldValue(int v) : m_kind(Kind::Int) { m_int = v; }
    FieldValue(long v) : m_kind(Kind::Int) { m_int = v; }
    FieldValue(long long v) : m_kind(Kind::Int) { m_int = v; }
    FieldValue(unsigned v) : m_kind(Kind::Int) { m_int = v; }
    FieldValue(unsigned long v) : m_kind(Kind::Int) { m_int = int64_t(v); }
    FieldValue(unsigned long long v) : m_kind(Kind::Int) { m_int = int64_t(v); }
    FieldValue(short v) : m_kind(Kind::Int) { m_int = v; }
    FieldValue(unsigned short v) : m_kind(Kind::Int) { m_int = v; }
    FieldValue(double v) : m_kind(Kind::Double) { m_double = v; }
    FieldValue(float v) : m_kind(Kind::Double) { m_double = v; }
    FieldValue(zc::Money v) : m_kind(Kind::Money) { m_int = v.raw(); }
    FieldValue(bool v) : m_kind(Kind::Bool) { m_int = v; }
    // A null or invalid date-time is the date-time zero ("no date"), as is 30/12/1899.
    FieldValue(const QDateTime& v) : m_kind(Kind::DateTime) { m_obj = &v; }
    FieldValue(const QDate& v) : m_kind(Kind::Date) { m_obj = &v; }
    FieldValue(const QTime& v) : m_kind(Kind::Time) { m_obj = &v; }
    FieldValue(const QVariant& v) : m_kind(Kind::Variant) { m_obj = &v; }

    Kind kind() const { return m_kind; }
    std::string_view utf8() const { return {static_cast<const char*>(m_obj), size_t(m_int)}; }
    QStringView utf16() const { return {static_cast<const QChar*>(m_obj), qsizetype(m_int)}; }
    int64_t integer() const { return m_int; }
    double real() const { return m_double; }
    zc::Money money() const { return zc::Money::fromRaw(m_int); }
    bool boolean() const { return m_int != 0; }
    const QDateTime& dateTime() const { return *static_cast<const QDateTime*>(m_obj); }
    const QDate& date() const { return *static_cast<const QDate*>(m_obj); }
    const QTime& time() const { return *static_cast<const QTime*>(m_obj); }
    const QVariant& variant() const { return *static_cast<const QVariant*>(m_obj); }

    // The value as the text the alerts quote.
    QString toText() const;

private:
    Kind m_kind = Kind::Null;
    void setUtf8(std::string_view s) { m_obj = s.data(); m_int = int64_t(s.size()); }
    void setUtf16(QStringView s) { m_obj = s.data(); m_int = s.size(); }

    int64_t m_int = 0;  // integer, money raw value, Boolean, or the length of a text
    double m_double = 0;
    const void* m_obj = nullptr;  // text data or the referenced object
};

}  // namespace zc::fiscal::xml
