/*
 * Implements the fixed-point money type, which holds values as ten-thousandths in one 64-bit
 * integer. Values come in from doubles, variants or text and go out as SQL or pt-BR display text.
 * A double is first turned into 15-significant-digit text and read by parse, so doubles and typed
 * text share one decimal rounding rule. The rounding helpers work on the absolute raw value and
 * then put the sign back, so negatives round the same way as positives. A product of two raw
 * values goes through a 128-bit intermediate before it is scaled back down.
 */
#include "platform/types/Money.h"

#include <QLocale>
#include <cmath>

namespace zc {

namespace {
// Powers of ten indexed by the number of dropped decimals. For example, kPow10[4 - 2] = 100 raw
// units is one cent.
constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000};

// Rounds half away from zero by working on the magnitude. For example, 2.5 gives 3 and -2.5 gives
// -3.
int64_t roundHalfAway(long double v) {
    return v < 0 ? -int64_t(std::floor(-v + 0.5L)) : int64_t(std::floor(v + 0.5L));
}
}  // namespace

Money Money::fromDouble(double v) {
    if (!std::isfinite(v)) return Money();
    // Rounding through the shortest decimal text avoids 2.675 becoming 2.67499999.
    const QString t = QString::number(v, 'g', 15);
    Money m;
    // Large or tiny values come back from QString::number in exponent form, such as "1e+15", and
    // parse handles them in its own branch.
    if (parse(t, &m)) return m;
    // Reached only when the text cannot be parsed. The double is then scaled directly, without the
    // decimal-text step.
    return Money(roundHalfAway((long double)v * kScale));
}

// Returns false on empty text, on any character other than digits, a sign or the chosen marks, on
// a group mark after the decimal mark, or on more than 14 integer digits. In those cases out is
// left as it was.
bool Money::parse(const QString& input, Money* out) {
    QString s = input.trimmed();
    if (s.isEmpty()) return false;
    // Exponent forms come only from QString::number of doubles.
    if (s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E'))) {
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok || !std::isfinite(d)) return false;
        *out = Money(roundHalfAway((long double)d * kScale));
        return true;
    }
    bool neg = false;
    if (s.startsWith(QLatin1Char('-'))) { neg = true; s.remove(0, 1); }
    else if (s.startsWith(QLatin1Char('+'))) s.remove(0, 1);
    // Decide which mark is the decimal separator: the last of '.' or ',' when both appear;
    // a lone ',' is decimal (pt-BR); a lone '.' is decimal unless it groups thousands ("1.234.567").
    const int lastDot = s.lastIndexOf(QLatin1Char('.'));
    const int lastComma = s.lastIndexOf(QLatin1Char(','));
    QChar dec = QLatin1Char('.');
    // "1,234.56" takes '.' as the decimal mark and "1.234,56" takes ','. With a single '.',
    // "1.234" reads as 1.2340, while "1.234.567" reads as 1234567.
    if (lastDot >= 0 && lastComma >= 0) dec = lastDot > lastComma ? QLatin1Char('.') : QLatin1Char(',');
    else if (lastComma >= 0) dec = QLatin1Char(',');
    else if (s.count(QLatin1Char('.')) > 1) dec = QChar();  // only thousands marks
    const QChar group = dec == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    QString intPart, fracPart;
    bool seenDec = false;
    for (QChar c : s) {
        if (c.isDigit()) { (seenDec ? fracPart : intPart).append(c); continue; }
        if (!dec.isNull() && c == dec && !seenDec) { seenDec = true; continue; }
        // Thousands marks are skipped wherever they stand before the decimal mark, so "12.34.5"
        // with no comma reads as 12345.
        if (c == group || (dec.isNull() && c == QLatin1Char('.'))) { if (seenDec) return false; continue; }
        return false;
    }
    if (intPart.isEmpty() && fracPart.isEmpty()) return false;
    // Fourteen digits times kScale stays below 10^18, inside the int64 range.
    if (intPart.size() > 14) return false;
    int64_t v = intPart.isEmpty() ? 0 : intPart.toLongLong();
    v *= kScale;
    // Up to four decimals are kept exactly; a fifth and later digits round half away from zero.
    int64_t frac = 0;
    for (int i = 0; i < 4; ++i) frac = frac * 10 + (i < fracPart.size() ? fracPart[i].digitValue() : 0);
    // Only the fifth decimal decides the rounding. "0.12345" becomes 1235 raw units and "0.123449"
    // becomes 1234. A carry out of 9999 simply adds into the whole part.
    if (fracPart.size() > 4 && fracPart[4].digitValue() >= 5) frac += 1;
    v += frac;
    *out = Money(neg ? -v : v);
    return true;
}

// Null or invalid variants, and text that does not parse, give zero. Integer types count as whole
// units, so 5 becomes 5.0000.
Money Money::fromVariant(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return Money();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromUnits(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default: {
        Money m;
        if (parse(v.toString(), &m)) return m;
        return Money();
    }
    }
}

QString Money::toSqlText() const { return toString(4); }

QString Money::toString(int decimals) const {
    const Money r = rounded(decimals);
    const int64_t a = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    QString s = QString::number(a / kScale);
    if (decimals > 0) {
        // For example, raw 123456 at 2 decimals is first rounded to 123500. That gives 12 whole
        // units and (3500 / 100) = 35, so the text is "12.35". Zero-padding keeps 5 cents as
        // ".05".
        const int64_t frac = (a % kScale) / kPow10[4 - decimals];
        s += QLatin1Char('.') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    }
    return r.m_raw < 0 ? QLatin1Char('-') + s : s;
}

QString Money::toDisplay(int decimals) const {
    const Money r = rounded(decimals);
    const int64_t a = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    QString whole = QString::number(a / kScale);
    // Inserts '.' every three digits counting from the right. For example, 1234567 becomes
    // "1.234.567", and with 2 decimals the result is "1.234.567,80" for a value of 1234567.8.
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    QString s = whole;
    if (decimals > 0) {
        const int64_t frac = (a % kScale) / kPow10[4 - decimals];
        s += QLatin1Char(',') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    }
    return r.m_raw < 0 ? QLatin1Char('-') + s : s;
}

Money Money::rounded(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const int64_t unit = kPow10[4 - decimals];
    const int64_t a = m_raw < 0 ? -m_raw : m_raw;
    // Adding half a unit before integer division rounds the magnitude. For example, raw 123450 at
    // 2 decimals becomes 123500.
    int64_t q = (a + unit / 2) / unit * unit;
    return Money(m_raw < 0 ? -q : q);
}

Money Money::roundedHalfEven(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const int64_t unit = kPow10[4 - decimals];
    const int64_t a = m_raw < 0 ? -m_raw : m_raw;
    int64_t q = a / unit;
    const int64_t rest = a % unit;
    // A tie goes to the even neighbour. For example, 12.3450 gives 12.34, while 12.3550 (q = 1235,
    // which is odd) gives 12.36.
    if (rest * 2 > unit || (rest * 2 == unit && (q % 2) == 1)) ++q;
    q *= unit;
    return Money(m_raw < 0 ? -q : q);
}

Money Money::truncated(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const int64_t unit = kPow10[4 - decimals];
    // C++ integer division truncates toward zero, so -12.3456 at 2 decimals becomes -12.34 rather
    // than -12.35.
    return Money(m_raw / unit * unit);
}

Money Money::operator*(double f) const {
    return Money(roundHalfAway((long double)m_raw * (long double)f));
}

Money Money::mulRate(Money rate) const {
    // Both operands are scaled by 10^4, so the raw product is scaled by 10^8 and one division by
    // kScale restores four decimals. For example, 10.0000 × 0.1500 gives 1,500,000,000 / 10000 =
    // 150000, which is 15.0000.
    const __int128 p = (__int128)m_raw * rate.m_raw;
    const __int128 a = p < 0 ? -p : p;
    const __int128 q = (a + kScale / 2) / kScale;
    return Money(int64_t(p < 0 ? -q : q));
}

Money Money::divBy(double d) const {
    // A zero or non-finite divisor returns zero instead of dividing.
    if (d == 0.0 || !std::isfinite(d)) return Money();
    return Money(roundHalfAway((long double)m_raw / (long double)d));
}

}  // namespace zc
