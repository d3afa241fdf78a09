/*
 * Text and number helpers: trimming, padding, filtering characters and folding accented capitals
 * to plain letters. Doubles are printed and rounded through their 15-significant-digit decimal
 * form, so a value such as 2.345 is handled as the decimal it prints as, not as its binary
 * neighbour. Money is rounded on its raw integer instead.
 */
#include "core/TextRoutines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zc::core {

namespace {

// Trim as the old runtime did: every control character and blank at either end, plus Unicode spaces.
bool isTrimmed(QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }

QString trimText(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && isTrimmed(s[a])) ++a;
    while (b > a && isTrimmed(s[b - 1])) --b;
    // When nothing needs trimming, the input is returned as it is.
    return (a == 0 && b == s.size()) ? s : s.mid(a, b - a);
}

// Plain letter of an accented capital (character codes 192 to 220 of the Latin-1 range), or 0.
char16_t plainCapital(char16_t c) {
    if (c >= 192 && c <= 196) return u'A';
    if (c == 199) return u'C';
    if (c >= 200 && c <= 203) return u'E';
    if (c >= 204 && c <= 207) return u'I';
    if (c == 209) return u'N';
    if (c >= 210 && c <= 214) return u'O';
    if (c >= 217 && c <= 220) return u'U';
    return 0;
}

bool isCapitalAZ(char16_t c) { return c >= u'A' && c <= u'Z'; }

// Keeps the characters the predicate accepts, in their order. The output is reserved at the
// input's size because it can only shrink.
template <typename Keep>
QString filter(QStringView text, Keep keep) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (keep(c.unicode())) out.append(c);
    return out;
}

// The decimal digits of a finite, non-zero value as it reads with 15 significant digits:
// |value| = 0.d0 d1 ... d14 x 10^(exp + 1), that is d[i] stands for 10^(exp - i).
struct Decimal15 {
    bool negative = false;
    char d[15] = {};
    int exp = 0;
};

Decimal15 toDecimal15(double v) {
    char buf[40];
    // One digit before the point and 14 after, rounded by the C library. For example 1234.5 prints
    // 1.23450000000000e+03, giving the digits 1,2,3,4,5,0,... and exp 3.
    std::snprintf(buf, sizeof buf, "%.14e", v);  // [-]d.dddddddddddddde[+-]xx
    Decimal15 r;
    const char* p = buf;
    if (*p == '-') { r.negative = true; ++p; }
    int n = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n < 15) r.d[n++] = char(*p - '0');
    r.exp = (*p == 'e') ? std::atoi(p + 1) : 0;
    return r;
}

}  // namespace

QString PadLeft(const QString& text, int width, QChar fill) {
    if (text.size() >= width) return text;
    return QString(width - text.size(), fill) + text;
}

QString PadRight(const QString& text, int width, QChar fill) {
    if (text.size() >= width) return text;
    return text + QString(width - text.size(), fill);
}

QString PadCenter(const QString& text, int width, QChar fill) {
    if (text.size() >= width) return text;
    const qsizetype missing = width - text.size();
    const qsizetype left = missing / 2;
    // An odd shortfall puts the extra fill on the right: "ab" at width 5 gives " ab  ".
    return QString(left, fill) + text + QString(missing - left, fill);
}

QString ReplicateChar(QChar c, int count) { return count > 0 ? QString(count, c) : QString(); }

QString RightChars(const QString& text, int count) {
    if (count <= 0) return QString();
    return text.size() <= count ? text : text.right(count);
}

// The text is trimmed first, so " 42 " at width 5 gives "00042".
QString ZeroPadLeft(const QString& text, int width) { return PadLeft(trimText(text), width, u'0'); }

bool IsDigitChar(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

bool IsWordBreakChar(QChar c) {
    switch (c.unicode()) {
    case u' ': case u'!': case u')': case u'+': case u',': case u'-':
    case u'.': case u':': case u';': case u'=': case u']':
        return true;
    default:
        return false;
    }
}

bool IsSymbolChar(QChar c) {
    static constexpr char16_t kSymbols[] = u"`~!@#$%^&*()_-+=|/\\{}[]:;,.<>";
    const char16_t u = c.unicode();
    // The literal's terminating zero ends the scan, so NUL is never a symbol.
    for (const char16_t* s = kSymbols; *s; ++s)
        if (*s == u) return true;
    return false;
}

QString DigitsOnly(QStringView text) {
    return filter(text, [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

QString ExtractDigits(QStringView text) { return DigitsOnly(text); }

QString IsbnCharsOnly(QStringView text) {
    return filter(text, [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'X'; });
}

QString NumericCharsOnly(QStringView text) {
    return filter(text, [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u',' || c == u'.'; });
}

QString PlainUpperText(const QString& text) {
    // Upper-casing comes first, so lower-case accented letters reach plainCapital as capitals. Any
    // other character becomes a blank: "ação!" gives "ACAO!".
    QString s = trimText(text.toUpper());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u' ' || (c >= u'0' && c <= u'9') || isCapitalAZ(c) || IsSymbolChar(QChar(c))) continue;
        const char16_t plain = plainCapital(c);
        s[i] = plain ? QChar(plain) : QChar(u' ');
    }
    return s;
}

QString SymbolsToSpaces(const QString& text) {
    QString s = trimText(text);
    for (qsizetype i = 0; i < s.size(); ++i)
        if (IsSymbolChar(s[i])) s[i] = u' ';
    return s;
}

QString SafeFileName(const QString& text) {
    QString s = trimText(text.toUpper());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if ((c >= u'0' && c <= u'9') || isCapitalAZ(c)) continue;
        const char16_t plain = plainCapital(c);
        s[i] = plain ? QChar(plain) : QChar(u'_');  // blanks, quotes, symbols and the rest
    }
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!(s[i] == u'_' && i + 1 < s.size() && s[i + 1] == u'_')) out.append(s[i]);
    return out;
}

QString RemoveQuoteChars(const QString& text) {
    QString s = trimText(text);
    for (qsizetype i = 0; i < s.size(); ++i) {
        switch (s[i].unicode()) {
        // Each of these is replaced by a blank, not removed, so the trimmed text keeps its length.
        case u'`': case u'~': case u'"': case u'^': case u'\\': case u'\'':
            s[i] = u' ';
            break;
        default:
            break;
        }
    }
    return s;
}

QString FloatToStrDot(double value) {
    if (!std::isfinite(value)) return QString::number(value);  // "nan"/"inf": never silently a number
    // Zero, including -0, is written as "0", so toDecimal15 never receives it.
    if (value == 0) return QStringLiteral("0");
    const Decimal15 dec = toDecimal15(value);
    // Trailing zero digits are dropped: for 1234.5, last ends at 4.
    int last = 14;
    while (last > 0 && dec.d[last] == 0) --last;
    QString out;
    if (dec.negative) out += u'-';
    // Place of the decimal point: digit i has place value 10^(exp - i).
    if (dec.exp < 0) {
        out += QStringLiteral("0.");
        // For example 0.05 has exp -2 and gives "0.", one zero, then 5.
        out += QString(-dec.exp - 1, u'0');
        for (int i = 0; i <= last; ++i) out += QChar(u'0' + dec.d[i]);
        return out;
    }
    // The loop always reaches at least the units digit. 1e20 has one digit and exp 20; the places
    // past the 15 digits are written as zeros, with no point.
    for (int i = 0; i <= std::max(last, dec.exp); ++i) {
        if (i == dec.exp + 1) out += u'.';
        out += QChar(u'0' + (i < 15 ? dec.d[i] : 0));
    }
    return out;
}

QString DecimalSepToComma(const QString& text, QChar decimalSeparator) {
    QString s = text;
    return s.replace(decimalSeparator, u',');
}

QString DecimalSepToPoint(const QString& text, QChar decimalSeparator) {
    QString s = text;
    return s.replace(decimalSeparator, u'.');
}

QString PointToComma(const QString& text) {
    QString s = text;
    return s.replace(u'.', u',');
}

double RoundValue(double value, int position) {
    if (!std::isfinite(value) || value == 0) return value;
    const Decimal15 dec = toDecimal15(value);
    // For example, 2.345 at position -2 has exp 0, so 3 digits are kept and k = 234.
    const int kept = dec.exp - position + 1;  // digits standing for 10^position or more
    if (kept >= 15) return value;             // nothing below the position
    // Kept digits as a whole number, and how the dropped rest compares with one half.
    long long k = 0;
    for (int i = 0; i < kept; ++i) k = k * 10 + dec.d[i];
    int half = 0;  // -1 below, 0 exactly, 1 above
    if (kept < 0) {
        half = -1;  // the first dropped digit is a leading zero
    } else {
        half = dec.d[kept] < 5 ? -1 : (dec.d[kept] > 5 ? 1 : 0);
        for (int i = kept + 1; half == 0 && i < 15; ++i)
            if (dec.d[i] != 0) half = 1;
    }
    // Ties go to the even neighbour. For 2.345 the dropped part is exactly 5, and k = 234 is even,
    // so the result is 2.34. For 2.355, k = 235 is odd and becomes 236, giving 2.36.
    if (half > 0 || (half == 0 && (k & 1))) ++k;
    // The sign of zero follows the input: -0.004 at position -2 gives -0.0.
    if (k == 0) return dec.negative ? -0.0 : 0.0;
    char buf[48];
    // The text is k, then e, then the position, read back by strtod; for example "234e-2" gives
    // 2.34.
    std::snprintf(buf, sizeof buf, "%s%llde%d", dec.negative ? "-" : "", k, position);
    return std::strtod(buf, nullptr);
}

Money RoundValue(Money value, int position) {
    // At position -4 and below the value is returned unchanged. The loop makes unit = 10^(position
    // + 4) raw units.
    if (position < -4) return value;
    // At position 14, unit is 10^18, still inside int64; at 15 it would overflow. Such positions
    // give a default Money.
    if (position > 14) return Money();
    int64_t unit = 1;
    for (int i = -4; i < position; ++i) unit *= 10;
    const int64_t raw = value.raw();
    int64_t q = raw / unit;
    const int64_t r = raw % unit;  // same sign as raw
    const int64_t twice = 2 * (r < 0 ? -r : r);
    // Ties round to the even multiple of unit. With unit 100, raw 12350 gives q 123 and twice 100;
    // q is odd, so the result is 12400. Raw 12250 stays 12200.
    if (twice > unit || (twice == unit && (q & 1))) q += raw < 0 ? -1 : 1;
    return Money::fromRaw(q * unit);
}

}  // namespace zc::core
