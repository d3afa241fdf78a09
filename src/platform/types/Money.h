#pragma once
// Fixed-point money with four decimals, the business type of every currency value in memory.
// Floating columns are read into it at the database boundary; arithmetic here is exact.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <compare>

namespace zc {

class Money {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;
    // Whole currency units.
    static constexpr Money fromUnits(int64_t units) { return Money(units * kScale); }
    // Raw ten-thousandths.
    static constexpr Money fromRaw(int64_t raw) { return Money(raw); }
    // Rounded half away from zero to four decimals, so 0.1 + 0.2 read from a float column is 0.3000.
    static Money fromDouble(double v);
    // Accepts "1234.5", "1.234,56" (pt-BR) and "-0,01"; returns false on anything else.
    static bool parse(const QString& text, Money* out);
    static Money fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / kScale; }
    // Plain decimal text with a point and four decimals ("-12.3400"); used to bind NUMERIC values.
    QString toSqlText() const;
    // Decimal text with a point and the given decimals, rounded half away from zero.
    QString toString(int decimals = 2) const;
    // pt-BR display "###,##0.00".
    QString toDisplay(int decimals = 2) const;

    // Rounded half away from zero to the given decimals (0..4).
    Money rounded(int decimals = 2) const;
    // Rounded half to even to the given decimals (0..4).
    Money roundedHalfEven(int decimals = 2) const;
    // Cut (towards zero) to the given decimals.
    Money truncated(int decimals = 2) const;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr Money operator-() const { return Money(-m_raw); }
    constexpr Money operator+(Money o) const { return Money(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return Money(m_raw - o.m_raw); }
    constexpr Money& operator+=(Money o) { m_raw += o.m_raw; return *this; }
    constexpr Money& operator-=(Money o) { m_raw -= o.m_raw; return *this; }
    constexpr Money operator*(int64_t n) const { return Money(m_raw * n); }
    // Product with a quantity or rate, rounded half away from zero to four decimals.
    Money operator*(double f) const;
    Money mulRate(Money rate) const;  // this * rate, both four decimals, result rounded to four
    // Quotient rounded to four decimals; the caller guards the divisor (zero yields zero).
    Money divBy(double d) const;
    double ratio(Money other) const { return other.m_raw == 0 ? 0.0 : double(m_raw) / double(other.m_raw); }

    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(int64_t raw) : m_raw(raw) {}
    int64_t m_raw = 0;
};

}  // namespace zc

Q_DECLARE_METATYPE(zc::Money)
