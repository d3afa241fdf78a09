/*
 * Builds fiscal XML in one byte buffer that grows and is reused across documents: m_xml holds the
 * bytes and m_len the committed length, and each element is first written past m_len in the room
 * requested, then committed by advancing m_len. The field writers convert a FieldValue by field
 * type (texts, integers, dates and times, decimals, Booleans), filter texts for XML, check the
 * result against the minimum and maximum lengths and the occurrence, and add alerts shaped by
 * FormatoAlerta. Group tags are recorded by offset and folded into the TagNivel path only when an
 * alert or a list change needs it, so that folding must happen before the buffer is cleared.
 * SalvarArquivo writes the buffer, or the TXT form, to disk.
 */
#include "fiscal/xml/Gerador.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/XmlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zc::fiscal::xml {

namespace {

// Alert messages; callers compare the chosen message with kNenhumValor by address to decide
// whether the value is quoted after it.
const char* const kNenhumValor = "Nenhum valor informado";
const char* const kMenorMinimo = "Tamanho menor que o mínimo permitido";
const char* const kMaiorMaximo = "Tamanho maior que o máximo permitido";
const char* const kConteudoInvalido = "Conteúdo inválido";

// Powers of ten from 10^0 to 10^19, the largest that fits in 64 bits; they serve digit counting
// and scaling to a number of decimals.
constexpr uint64_t kPow10[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                               100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
                               10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
                               100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL};

// Number of decimal digits of v (1 for zero): the bit width gives it within one.
inline int digitCount(uint64_t v)
{
    const uint64_t w = v | 1;  // the same digits, and zero counts as one
    // 1233/4096 is close to log10 2, so the bit width times it estimates the digit count from
    // below: 1000 has 10 bits, 10 × 1233 >> 12 = 3, and 1000 >= 10^3 raises it to 4, while 999
    // stays at 3.
    const int t = ((64 - __builtin_clzll(w)) * 1233) >> 12;
    return t + (w >= kPow10[t]);
}

// Writes the last two decimal digits of v, with a zero in front below 10: 7 gives "07" and 123
// gives "23".
void put2(std::string& s, int v) { s.push_back(char('0' + v / 10 % 10)); s.push_back(char('0' + v % 10)); }
void put4(std::string& s, int v)
{
    // Years outside 0..9999 wrap into range so four digits always come out: -1 gives "9999" and
    // 12345 gives "2345".
    if (v < 0 || v > 9999) v = ((v % 10000) + 10000) % 10000;
    put2(s, v / 100);
    put2(s, v % 100);
}

// Appends the pieces of an element in order.
template <class... Piece>
void appendAll(std::string& s, const Piece&... pieces)
{
    (s.append(std::string_view(pieces)), ...);
}

// Names and attributes come from the writer's own constants and are rarely padded: skip the scan then.
[[gnu::always_inline]] inline std::string_view trimmedName(std::string_view s)
{
    if (s.empty() || (static_cast<unsigned char>(s.front()) > ' ' && static_cast<unsigned char>(s.back()) > ' '))
        return s;
    return TrimControl(s);
}

// Number of characters of a UTF-8 text.
int utf8Length(std::string_view s)
{
    int n = 0;
    // Counts every byte but the continuation bytes 10xxxxxx, so "ção", five bytes, counts as
    // three.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Integer text the way the original reads a value as an integer: optional sign and digits, blanks
// around allowed; anything else fails.
template <class Ch>
bool parseInteger(const Ch* p, const Ch* end, int64_t& out)
{
    while (p < end && *p <= ' ') ++p;
    while (end > p && *(end - 1) <= ' ') --end;
    // A text of blanks only, or a lone sign, is no integer.
    if (p == end) return false;
    bool neg = false;
    if (*p == '+' || *p == '-') { neg = *p == '-'; ++p; }
    if (p == end) return false;
    uint64_t v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        // Stops before v * 10 + digit passes INT64_MAX, so "9223372036854775807" passes and
        // "-9223372036854775808" fails, its magnitude being one too large.
        if (v > (uint64_t(std::numeric_limits<int64_t>::max()) - uint64_t(*p - '0')) / 10) return false;
        v = v * 10 + uint64_t(*p - '0');
    }
    out = neg ? -int64_t(v) : int64_t(v);
    return true;
}

// Decimal text with '.' or ',' as separator (one of them), optional sign and exponent.
template <class Ch>
bool parseNumber(const Ch* p, const Ch* end, double& out)
{
    while (p < end && *p <= ' ') ++p;
    while (end > p && *(end - 1) <= ' ') --end;
    // More than 60 characters fail at once, which keeps the copy inside the 64-byte buffer.
    if (p == end || end - p > 60) return false;
    char buf[64];
    size_t n = 0;
    for (; p < end; ++p) {
        Ch c = *p;
        // Either separator becomes '.', but only one may appear: "1,5" reads as 1.5, while
        // "1.000,50" becomes "1.000.50", where from_chars stops at the second dot, so it fails.
        if (c == ',') c = '.';
        // Non-ASCII characters fail before narrowing, so no UTF-16 unit is cut into a stray byte.
        if (c > 0x7F) return false;
        buf[n++] = char(c);
    }
    const char* b = buf;
    // from_chars takes no leading '+', so it is skipped here; a '-' is left for from_chars.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, buf + n, out);
    // The whole text must be consumed and the result finite: "12abc" stops early, "1e400" is out
    // of range, and "nan" or "inf" parse but are not finite.
    return r.ec == std::errc() && r.ptr == buf + n && std::isfinite(out);
}

// A numeric value of any kind: exact integers and money stay exact.
struct Number {
    // None marks a value that is no number; texts always become Real, even "12".
    enum { None, Integer, Fixed4, Real } kind = None;
    int64_t i = 0;   // Integer: value; Fixed4: ten-thousandths
    double d = 0;
    // None counts as zero, so a value that is no number leaves an optional field out just as a
    // zero does.
    bool isZero() const { return kind == None || (kind == Real ? d == 0 : i == 0); }
    bool isWhole() const
    {
        switch (kind) {
        case Integer: return true;
        // Money is whole when its raw value is a multiple of 10000: 12.0000 (raw 120000) is,
        // 12.5000 (raw 125000) is not.
        case Fixed4: return i % 10000 == 0;
        case Real: return std::trunc(d) == d;
        default: return true;
        }
    }
};

// Sorts a FieldValue into a Number without losing exactness: integers and money keep their integer
// form, and texts and floating-point variants become Real.
Number toNumber(const FieldValue& v)
{
    Number n;
    switch (v.kind()) {
    case FieldValue::Kind::Int: n.kind = Number::Integer; n.i = v.integer(); break;
    case FieldValue::Kind::Money: n.kind = Number::Fixed4; n.i = v.integer(); break;
    case FieldValue::Kind::Double:
        // Infinity and NaN stay None, so they count as zero.
        if (std::isfinite(v.real())) { n.kind = Number::Real; n.d = v.real(); }
        break;
    case FieldValue::Kind::Utf8: {
        auto s = v.utf8();
        if (parseNumber(s.data(), s.data() + s.size(), n.d)) n.kind = Number::Real;
        break;
    }
    case FieldValue::Kind::Utf16: {
        auto s = v.utf16();
        auto* p = reinterpret_cast<const char16_t*>(s.utf16());
        if (parseNumber(p, p + s.size(), n.d)) n.kind = Number::Real;
        break;
    }
    case FieldValue::Kind::Variant: {
        const QVariant& q = v.variant();
        // Money inside a variant is recognized only by its exact meta type and kept in
        // ten-thousandths.
        if (q.canConvert<zc::Money>() && q.metaType() == QMetaType::fromType<zc::Money>()) {
            n.kind = Number::Fixed4;
            n.i = q.value<zc::Money>().raw();
        } else if (q.typeId() == QMetaType::Int || q.typeId() == QMetaType::LongLong
                   || q.typeId() == QMetaType::UInt || q.typeId() == QMetaType::Long) {
            n.kind = Number::Integer;
            n.i = q.toLongLong();
        } else if (q.typeId() == QMetaType::Double || q.typeId() == QMetaType::Float) {
            n.kind = Number::Real;
            n.d = q.toDouble();
            if (!std::isfinite(n.d)) n.kind = Number::None;
        } else if (q.typeId() == QMetaType::QString) {
            const QString s = q.toString();
            auto* p = reinterpret_cast<const char16_t*>(s.utf16());
            if (parseNumber(p, p + s.size(), n.d)) n.kind = Number::Real;
        }
        // Variant types not listed above, Bool and ULongLong among them, leave the kind None.
        break;
    }
    default:
        break;
    }
    return n;
}

// Rounds the decimal text of a double half away from zero at `decimals`, working on its shortest
// round-trip representation so 2.675 becomes 2.68 as a person expects.
void appendRoundedFromShortest(std::string& out, double d, int decimals, char decimalChar)
{
    char buf[400];
    // Fixed notation with no precision gives the shortest digits that read back as the same
    // double, so 2.675 prints as "2.675" although its binary value lies slightly below it.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::fixed);
    std::string digits(buf, r.ptr);
    size_t dot = digits.find('.');
    std::string intPart = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    // Half away from zero on the magnitude, judged by the first dropped digit alone: "2.675" at
    // two decimals has '5' there and rounds up to 2.68.
    bool roundUp = int(frac.size()) > decimals && frac[size_t(decimals)] >= '5';
    // Pads with zeros or drops the digits past the decimals: "2.5" at three decimals has "500"
    // after the point.
    frac.resize(size_t(decimals), '0');
    std::string all = intPart + frac;
    // The carry runs through the joined integer and fraction digits: 9.995 at two decimals gives
    // "999", then "000" with a '1' in front, so "1000" is written as 10.00.
    if (roundUp) {
        int i = int(all.size()) - 1;
        while (i >= 0) {
            if (all[size_t(i)] == '9') { all[size_t(i)] = '0'; --i; }
            else { ++all[size_t(i)]; break; }
        }
        if (i < 0) all.insert(all.begin(), '1');
    }
    bool zero = all.find_first_not_of('0') == std::string::npos;
    // No sign for a result of only zeros, so -0.001 at two decimals is "0.00", not "-0.00".
    if (d < 0 && !zero) out.push_back('-');
    const size_t intLen = all.size() - size_t(decimals);
    out.append(all, 0, intLen);
    if (decimals > 0) {
        out.push_back(decimalChar);
        out.append(all, intLen, std::string::npos);
    }
}

// Date-time parts; zero (no date) when `date` is false.
struct Stamp {
    bool hasDate = false;  // the date part is not 30/12/1899
    // Defaults to the zero stamp: the base day at midnight, with hasDate false.
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
};

Stamp fromQDateTime(const QDateTime& dt)
{
    Stamp st;
    // An invalid or null date-time gives the zero stamp, so it writes as an empty date.
    if (!dt.isValid()) return st;
    dt.date().getDate(&st.y, &st.mo, &st.d);
    const QTime t = dt.time();
    st.h = t.hour(); st.mi = t.minute(); st.s = t.second();
    // A valid date-time that falls on the base day still counts as no date.
    st.hasDate = !(st.y == 1899 && st.mo == 12 && st.d == 30);
    return st;
}

// A date-time as the original's day count (days since 30/12/1899 plus the fraction of the day).
Stamp fromDayCount(double days)
{
    static const QDate base(1899, 12, 30);
    // floor keeps the time of day positive for negative counts: -0.25 takes the day before the
    // base and 0.75 of a day, that is 18:00.
    const double whole = std::floor(days);
    QDate date = base.addDays(qint64(whole));
    // The fraction rounds to whole seconds; one that rounds to 86400 seconds, such as 0.9999999,
    // moves to midnight of the next day.
    int secs = int(std::lround((days - whole) * 86400.0));
    if (secs >= 86400) { date = date.addDays(1); secs -= 86400; }
    return fromQDateTime(QDateTime(date, QTime(0, 0).addSecs(secs)));
}

Stamp parseDateText(const QString& raw, std::string_view tag)
{
    const QString t = raw.trimmed();
    // A blank text is the zero stamp, an empty date rather than an error.
    if (t.isEmpty()) return Stamp();
    // The forms are tried in this order and the first that parses wins; a text matching none
    // raises EConvertError.
    static const char* const kForms[] = {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",
                                         "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "HH:mm:ss"};
    for (const char* f : kForms) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) {
            // A time alone keeps the base day, so hasDate stays false and a date field given it is
            // empty.
            if (QLatin1String(f) == QLatin1String("HH:mm:ss")) {
                Stamp st;
                st.h = dt.time().hour(); st.mi = dt.time().minute(); st.s = dt.time().second();
                return st;
            }
            return fromQDateTime(dt);
        }
    }
    throw EConvertError(QStringLiteral("'%1' não é uma data/hora válida (campo %2)")
                            .arg(raw, QString::fromUtf8(tag.data(), qsizetype(tag.size()))));
}

Stamp toStamp(const FieldValue& v, std::string_view tag)
{
    switch (v.kind()) {
    case FieldValue::Kind::Null: return Stamp();
    case FieldValue::Kind::DateTime: return fromQDateTime(v.dateTime());
    case FieldValue::Kind::Date:
        // A plain date is taken at midnight; an invalid one is no date.
        return v.date().isValid() ? fromQDateTime(QDateTime(v.date(), QTime(0, 0))) : Stamp();
    case FieldValue::Kind::Time: {
        Stamp st;
        // A time leaves the date at the base day; an invalid time counts as midnight.
        if (v.time().isValid()) { st.h = v.time().hour(); st.mi = v.time().minute(); st.s = v.time().second(); }
        return st;
    }
    // Numbers are day counts from the base day: 1.5 is the day after it at 12:00, and the integer
    // 2 is two days after it at midnight.
    case FieldValue::Kind::Double: return fromDayCount(v.real());
    case FieldValue::Kind::Int: return fromDayCount(double(v.integer()));
    case FieldValue::Kind::Utf8:
        return parseDateText(QString::fromUtf8(v.utf8().data(), qsizetype(v.utf8().size())), tag);
    case FieldValue::Kind::Utf16: return parseDateText(v.utf16().toString(), tag);
    case FieldValue::Kind::Variant: {
        const QVariant& q = v.variant();
        // A null variant is no date; variant types other than these five fall through to the error
        // below.
        if (q.isNull()) return Stamp();
        switch (q.typeId()) {
        case QMetaType::QDateTime: return fromQDateTime(q.toDateTime());
        case QMetaType::QDate: return q.toDate().isValid() ? fromQDateTime(QDateTime(q.toDate(), QTime(0, 0))) : Stamp();
        case QMetaType::QTime: {
            Stamp st;
            const QTime t = q.toTime();
            if (t.isValid()) { st.h = t.hour(); st.mi = t.minute(); st.s = t.second(); }
            return st;
        }
        case QMetaType::Double: return fromDayCount(q.toDouble());
        case QMetaType::QString: return parseDateText(q.toString(), tag);
        default: break;
        }
        break;
    }
    default:
        break;
    }
    // Money, Bool and unhandled variant types end here, raising EConvertError with the value's
    // text and the tag.
    throw EConvertError(QStringLiteral("'%1' não é uma data/hora válida (campo %2)")
                            .arg(v.toText(), QString::fromUtf8(tag.data(), qsizetype(tag.size()))));
}

bool toBool(const FieldValue& v, std::string_view tag)
{
    switch (v.kind()) {
    case FieldValue::Kind::Bool:
    // Numbers are true when not zero; Money is not among them and goes through its text.
    case FieldValue::Kind::Int: return v.integer() != 0;
    case FieldValue::Kind::Double: return v.real() != 0;
    case FieldValue::Kind::Variant:
        if (v.variant().typeId() == QMetaType::Bool) return v.variant().toBool();
        break;
    default:
        break;
    }
    // The text is matched case-blind after trimming: "TRUE" and " 1 " are true, "0" is false, and
    // anything else, such as "yes", raises.
    const QString t = v.toText().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
    throw EConvertError(QStringLiteral("'%1' não é um valor lógico válido (campo %2)")
                            .arg(v.toText(), QString::fromUtf8(tag.data(), qsizetype(tag.size()))));
}

// The value as an integer the way the original converts it through text: whole numbers only.
bool toInteger(const FieldValue& v, int64_t& out)
{
    switch (v.kind()) {
    case FieldValue::Kind::Int: out = v.integer(); return true;
    case FieldValue::Kind::Money:
        // Money converts only when whole: raw 30000 gives 3, raw 25000 (2.5) fails.
        if (v.integer() % 10000 != 0) return false;
        out = v.integer() / 10000;
        return true;
    case FieldValue::Kind::Double: {
        const double d = v.real();
        // Fractions and magnitudes beyond 9.2e18 fail, which keeps the cast inside int64.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.2e18) return false;
        out = int64_t(d);
        return true;
    }
    case FieldValue::Kind::Utf8: {
        auto s = v.utf8();
        return parseInteger(s.data(), s.data() + s.size(), out);
    }
    case FieldValue::Kind::Utf16: {
        auto s = v.utf16();
        auto* p = reinterpret_cast<const char16_t*>(s.utf16());
        return parseInteger(p, p + s.size(), out);
    }
    case FieldValue::Kind::Variant: {
        const QVariant& q = v.variant();
        switch (q.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Long:
        case QMetaType::Short: case QMetaType::UShort:
            out = q.toLongLong();
            return true;
        case QMetaType::ULongLong:
            // A ULongLong above INT64_MAX fails instead of wrapping to a negative value.
            if (q.toULongLong() > uint64_t(std::numeric_limits<int64_t>::max())) return false;
            out = q.toLongLong();
            return true;
        // Doubles and strings inside a variant follow the same rules as the plain kinds.
        case QMetaType::Double: return toInteger(FieldValue(q.toDouble()), out);
        case QMetaType::QString: return toInteger(FieldValue(q.toString()), out);
        default: break;
        }
        if (q.metaType() == QMetaType::fromType<zc::Money>()) return toInteger(FieldValue(q.value<zc::Money>()), out);
        return false;
    }
    default:
        return false;
    }
}

void padLeftAfterSign(std::string& s, size_t from, int minLen)
{
    // Number text is ASCII: its bytes are its characters.
    const int len = int(s.size() - from);
    // len counts the sign, so "-5" with minLen 4 gets two zeros after the sign: "-005".
    if (len >= minLen) return;
    size_t at = from;
    if (at < s.size() && s[at] == '-') ++at;
    s.insert(at, size_t(minLen - len), '0');
}

bool isDigits(std::string_view s)
{
    // An empty text is not digits, so an empty tcEsp value is reported as invalid content.
    if (s.empty()) return false;
    for (char c : s) if (c < '0' || c > '9') return false;
    return true;
}

bool isDigits(QStringView s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s) if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

std::vector<std::string> splitItems(const QString& items)
{
    std::vector<std::string> out;
    // Items are separated by '|' and empty parts dropped: "a||b|" gives "a" and "b", each kept as
    // UTF-8.
    for (const QString& it : items.split(QLatin1Char('|'), Qt::SkipEmptyParts)) out.push_back(it.toStdString());
    return out;
}

// A decimal separator that the text filter must see.
inline bool specialDecimalChar(char dc)
{
    // One bit per character below 64: '&', '<', '>', '"', '\'' and the blank; a number using one
    // of them as separator goes through the text filter in wCampoGeral, and wCampoDecimalSimples
    // declines it.
    constexpr uint64_t kEspeciais = (1ULL << '&') | (1ULL << '<') | (1ULL << '>') | (1ULL << '"') | (1ULL << '\'')
                                    | (1ULL << ' ');
    const auto c = static_cast<unsigned char>(dc);
    // Characters at 64 and above are never special, and this test keeps the shift inside 64 bits.
    return c < 64 && ((kEspeciais >> c) & 1);
}

// Room for a formatted number: sign, twenty digits, separator, ten decimals, and the zeros of a
// minimum length below this size.
constexpr size_t kNumBuffer = 64;

// Copies a short piece (a name, a number, a text) with word moves instead of a library call.
[[gnu::always_inline]] inline char* copyPiece(char* d, std::string_view s)
{
    // Writes exactly n bytes at d, which needs room for them; the overlapping moves below copy
    // some middle bytes twice with the same result.
    const size_t n = s.size();
    const char* p = s.data();
    // Two overlapping 8-byte moves cover any length from 8 to 16: for 11 bytes the second move
    // starts at byte 3.
    if (n >= 8 && n <= 16) {
        uint64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else if (n > 0 && n < 4) {
        // Three stores cover one to three bytes: for 1 all hit byte 0, for 2 bytes 0, 1 and 1, for
        // 3 bytes 0, 1 and 2.
        d[0] = p[0];
        d[n / 2] = p[n / 2];
        d[n - 1] = p[n - 1];
    } else if (n > 16) {
        std::memcpy(d, p, n);
    }
    return d + n;
}

// UTF-16 as UTF-8, at most three bytes per code unit.
char* writeUtf16AsUtf8(char* d, QStringView s)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) { *d++ = char(c); continue; }
        char32_t cp = c;
        // A high and low surrogate pair becomes one four-byte sequence, within the three bytes per
        // unit that callers reserve; a lone surrogate goes out as a three-byte sequence.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode()))
            cp = QChar::surrogateToUcs4(c, s[++i].unicode());
        if (cp < 0x800) {
            *d++ = char(0xC0 | (cp >> 6));
            *d++ = char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *d++ = char(0xE0 | (cp >> 12));
            *d++ = char(0x80 | ((cp >> 6) & 0x3F));
            *d++ = char(0x80 | (cp & 0x3F));
        } else {
            *d++ = char(0xF0 | (cp >> 18));
            *d++ = char(0x80 | ((cp >> 12) & 0x3F));
            *d++ = char(0x80 | ((cp >> 6) & 0x3F));
            *d++ = char(0x80 | (cp & 0x3F));
        }
    }
    return d;
}

// The two digits of 0 to 99.
constexpr char kDoisDigitos[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly N digits of v (below 10^N, zeros in front) at d; returns their end. Eight digits at most are
// worked in 32 bits, in pairs from the right; a constant divisor costs a multiplication, not a division.
template <int N>
inline char* writeFixedDigits(char* d, uint64_t v)
{
    // Above eight digits the high part takes the first N - 8 places and the low eight digits
    // follow: N = 10 and 1234567890 give "12" and then "34567890".
    if constexpr (N > 8) {
        const uint64_t hi = v / 100000000u;
        writeFixedDigits<N - 8>(d, hi);
        return writeFixedDigits<8>(d + (N - 8), v - hi * 100000000u);
    } else {
        char* p = d + N;
        uint32_t x = uint32_t(v);
        for (int i = 0; i < N / 2; ++i) {
            p -= 2;
            const uint32_t q = x / 100;
            std::memcpy(p, kDoisDigitos + 2 * (x - q * 100), 2);
            x = q;
        }
        // An odd N gets its first digit alone: N = 3 and 42 write "42" at the end and '0' in
        // front, giving "042".
        if constexpr (N % 2 != 0) *--p = char('0' + x);
        return d + N;
    }
}

// The digits of v, without zeros in front ("0" for zero), at d; returns their end.
inline char* writeUnsigned(char* d, uint64_t v)
{
    // The end is known from digitCount, so the digits are written from the right in pairs with no
    // reversing.
    char* const end = d + digitCount(v);
    char* p = end;
    const auto pares = [&](auto x) {
        while (x >= 100) {
            p -= 2;
            const auto q = x / 100;
            std::memcpy(p, kDoisDigitos + 2 * (x - q * 100), 2);
            x = q;
        }
        // The last one or two digits, written with no zero in front.
        if (x >= 10) std::memcpy(p - 2, kDoisDigitos + 2 * x, 2);
        else p[-1] = char('0' + x);
    };
    // Values that fit in 32 bits take the cheaper 32-bit divisions.
    if (v <= 0xFFFFFFFFu) pares(uint32_t(v));
    else pares(v);
    return end;
}

// Writes scaled / 10^D, the separator and exactly D digits: D = 2 and 12345 give "123.45", and 5
// gives "0.05".
template <int D>
inline char* writeScaledFixed(char* d, uint64_t scaled, char decimalChar)
{
    constexpr uint64_t kEscala = kPow10[D];
    const uint64_t inteiro = scaled / kEscala;
    d = writeUnsigned(d, inteiro);
    *d++ = decimalChar;
    return writeFixedDigits<D>(d, scaled - inteiro * kEscala);
}

// Magnitude already scaled to `decimals` (0 to 10, and rounded), written with the separator and a "0"
// before the separator of a fraction.
char* writeScaled(char* d, bool negative, uint64_t scaled, int decimals, char decimalChar)
{
    // The sign goes out only for a nonzero magnitude, so a value that rounds to zero is never
    // "-0.00".
    if (negative && scaled != 0) *d++ = '-';
    switch (decimals) {
    case 1: return writeScaledFixed<1>(d, scaled, decimalChar);
    case 2: return writeScaledFixed<2>(d, scaled, decimalChar);
    case 3: return writeScaledFixed<3>(d, scaled, decimalChar);
    case 4: return writeScaledFixed<4>(d, scaled, decimalChar);
    case 5: return writeScaledFixed<5>(d, scaled, decimalChar);
    case 6: return writeScaledFixed<6>(d, scaled, decimalChar);
    case 7: return writeScaledFixed<7>(d, scaled, decimalChar);
    case 8: return writeScaledFixed<8>(d, scaled, decimalChar);
    case 9: return writeScaledFixed<9>(d, scaled, decimalChar);
    case 10: return writeScaledFixed<10>(d, scaled, decimalChar);
    // With no decimals (0, or anything above 10) the magnitude is written as an integer with no
    // separator.
    default: return writeUnsigned(d, scaled);
    }
}

// The decimal text of the common values (integers, money, and floating-point values clear of a
// rounding half) into a buffer of kNumBuffer bytes, by integer arithmetic; nullptr for the values
// that need the decimal-text rounding of appendDecimal.
char* writeDecimalFast(char* d, const Number& n, int decimals, char decimalChar)
{
    switch (n.kind) {
    case Number::Integer: {
        const bool neg = n.i < 0;
        const uint64_t mag = neg ? uint64_t(0) - uint64_t(n.i) : uint64_t(n.i);
        // Below 10^8 the scaled value stays under 10^18 even at ten decimals, so it fits in 64
        // bits; larger integers get their digits and then the zeros of the decimals.
        if (decimals <= 10 && mag < uint64_t(1e8))
            return writeScaled(d, neg, mag * kPow10[decimals], decimals, decimalChar);
        if (neg) *d++ = '-';
        d = std::to_chars(d, d + 24, mag).ptr;
        if (decimals > 0) {
            *d++ = decimalChar;
            std::memset(d, '0', size_t(decimals));
            d += decimals;
        }
        return d;
    }
    case Number::Fixed4: {
        const bool neg = n.i < 0;
        const uint64_t mag = neg ? uint64_t(0) - uint64_t(n.i) : uint64_t(n.i);
        // Money already has four decimals: at four or more it is written exactly and padded with
        // zeros, 1.2345 at six decimals giving "1.234500".
        if (decimals >= 4) {
            d = writeScaled(d, neg, mag, 4, decimalChar);
            for (int k = 4; k < decimals; ++k) *d++ = '0';
            return d;
        }
        // Constant divisors, so the rounding costs a multiplication, not a division.
        uint64_t scaled;
        // Adding half the divisor rounds the magnitude half up, which is half away from zero for
        // the value: raw 12345 at two decimals gives 123 (1.23), raw 12350 gives 124 (1.24).
        switch (decimals) {
        case 3: scaled = (mag + 5) / 10; break;
        case 2: scaled = (mag + 50) / 100; break;
        case 1: scaled = (mag + 500) / 1000; break;
        default: scaled = (mag + 5000) / 10000; break;
        }
        return writeScaled(d, neg, scaled, decimals, decimalChar);
    }
    case Number::Real: {
        const double x = std::fabs(n.d) * double(kPow10[decimals]);
        // Beyond 4e15 a double no longer holds the units exactly, and NaN also fails this test;
        // both go to the text rounding.
        if (!(x < 4e15)) return nullptr;
        const double fl = std::floor(x);
        const double frac = x - fl;
        // A fraction within about 1e-7 of a half is decided by the text: 2.675 × 100 is
        // 267.49999999999997, so this returns nullptr and appendRoundedFromShortest rounds "2.675"
        // to 2.68.
        if (std::fabs(frac - 0.5) < 1e-7 * (1.0 + x * 1e-9)) return nullptr;
        return writeScaled(d, n.d < 0, uint64_t(fl) + (frac >= 0.5 ? 1 : 0), decimals, decimalChar);
    }
    default:
        return nullptr;
    }
}

// Zeros after the sign up to minLen (below kNumBuffer); returns the new length.
size_t padNumberInPlace(char* num, size_t len, size_t minLen)
{
    // Needs minLen above len and below kNumBuffer. The digits move right by k and zeros fill after
    // any sign: "-12" at minLen 5 becomes "-0012".
    const size_t at = len > 0 && num[0] == '-' ? 1 : 0;
    const size_t k = minLen - len;
    std::memmove(num + at + k, num + at, len - at);
    std::memset(num + at, '0', k);
    return minLen;
}

std::array<bool, 256> firstBytes(const std::vector<std::string>& items)
{
    // Marks the first byte of each item, for a quick test before whole names are compared.
    std::array<bool, 256> m{};
    for (const std::string& it : items)
        if (!it.empty()) m[static_cast<unsigned char>(it[0])] = true;
    return m;
}

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

QString FieldValue::toText() const
{
    switch (m_kind) {
    case Kind::Null: return QString();
    case Kind::Utf8: return fromUtf8(utf8());
    case Kind::Utf16: return utf16().toString();
    case Kind::Int: return QString::number(m_int);
    // Seventeen significant digits, enough to read back the same double.
    case Kind::Double: return QString::number(m_double, 'g', 17);
    case Kind::Money: {
        // Trailing zeros and then a trailing point are cut from the four-decimal text, so
        // "12.5000" becomes "12.5" and "3.0000" becomes "3".
        QString s = money().toString(4);
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        return s;
    }
    // Boolean text is "True" or "False", capitalized.
    case Kind::Bool: return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::DateTime: return dateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Kind::Date: return date().toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::Time: return time().toString(QStringLiteral("HH:mm:ss"));
    case Kind::Variant:
        if (variant().metaType() == QMetaType::fromType<zc::Money>()) return FieldValue(variant().value<zc::Money>()).toText();
        return variant().toString();
    }
    return QString();
}

TGerador::TGerador() = default;

void TGerador::LimparDocumento()
{
    // The bytes already there stay as room for the next document.
    m_len = 0;
    m_txt.clear();
    m_alertas.clear();
    // The recorded group offsets point into the old bytes, so they go with them; the tag path
    // restarts empty.
    m_grupos.clear();
    m_tagNivel.clear();
}

// Size after growth is the need plus the larger of 1024 bytes and a thirty-second of the document:
// at 64000 bytes an element needing 100 grows the buffer to 66100.
void TGerador::grow(size_t n)
{
    // A chunk beyond the need, so a document grows by few, small steps; a document as long as the one
    // before reaches the room that one left only at its last elements, and needs little more.
    m_xml.resize(m_len + n + std::max<size_t>(1024, m_len / 32));
}

void TGerador::setIgnorarTagNivel(const QString& items)
{
    consolidarTagNivel();  // the groups already written are judged by the list they were written under
    m_ignorarNivelText = items;
    m_ignorarNivel = splitItems(items);
    m_primeirosNivel = firstBytes(m_ignorarNivel);
}

void TGerador::setIgnorarTagIdentacao(const QString& items)
{
    // Changing the indent list affects only tags written afterward; unlike the level list, nothing
    // already written is recomputed.
    m_ignorarIdentText = items;
    m_ignorarIdent = splitItems(items);
    m_primeirosIdent = firstBytes(m_ignorarIdent);
}

bool TGerador::beginsWithItemSlow(std::string_view tag, const std::vector<std::string>& items) const
{
    // A prefix match: an item "det" also matches "detExport" and "det nItem=...", and a closing
    // tag begins with '/', so it matches only items written with one.
    for (const std::string& it : items)
        if (tag.substr(0, it.size()) == it) return true;
    return false;
}

size_t TGerador::layoutBytesSlow() const
{
    // Indent spaces for the current level, a negative level counting as none, plus two bytes.
    const int n = m_opcoes.FNivelIdentacao * m_opcoes.TamanhoIdentacao;
    return (n > 0 ? size_t(n) : 0) + 2;
}

char* TGerador::writeIndentSlow(char* d) const
{
    const int n = m_opcoes.FNivelIdentacao * m_opcoes.TamanhoIdentacao;
    if (n <= 0) return d;
    std::memset(d, ' ', size_t(n));
    return d + n;
}

void TGerador::wGrupo(const QString& TAG, std::string_view ID, bool Identar)
{
    // toStdString gives UTF-8, and the copy outlives the call into the view overload.
    const std::string t = TAG.toStdString();
    wGrupo(std::string_view(t), ID, Identar);
}

const std::string& TGerador::TagNivel() const
{
    consolidarTagNivel();
    return m_tagNivel;
}

void TGerador::consolidarTagNivel() const
{
    // Reads each recorded name back from m_xml, so it must run while those bytes still belong to
    // the document; the records are then dropped so none is applied twice.
    for (const GrupoEscrito& g : m_grupos) aplicarGrupoAoNivel(std::string_view(m_xml.data() + g.at, g.len));
    m_grupos.clear();
}

void TGerador::aplicarGrupoAoNivel(std::string_view tag) const
{
    // Tags matching the level-ignore list leave the path alone, whether opening or closing.
    if (beginsWithItem(tag, m_ignorarNivel, m_primeirosNivel)) return;
    // An opening tag is appended with everything it was written with, attributes included, as in
    // "<det nItem=\"1\">".
    if (tag.empty() || tag[0] != '/') {
        m_tagNivel.push_back('<');
        m_tagNivel.append(tag);
        m_tagNivel.push_back('>');
    } else if (tag.substr(1, 3) == "det") {
        const size_t at = m_tagNivel.find("<det");
        if (at != std::string::npos) m_tagNivel.resize(at);
    } else {
        // Other closings remove the first matching entry wherever it lies, leaving later entries
        // in place.
        fecharNoNivel(tag.substr(1));
    }
}

void TGerador::fecharNoNivel(std::string_view name) const
{
    // The first "<name>" of the path, as a plain substring search would find it.
    const size_t n = name.size();
    const char* const s = m_tagNivel.data();
    const size_t len = m_tagNivel.size();
    // The path must hold at least "<" + name + ">".
    if (len < n + 2) return;
    const char* const last = s + (len - n - 2);  // the last place where it could begin
    for (const char* p = s; p <= last;) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(last - p) + 1));
        if (!p) return;
        // The '>' must follow the name directly, so closing "pro" does not remove "<prod>", and an
        // entry written with attributes is not matched by its name alone.
        if (p[n + 1] == '>' && std::memcmp(p + 1, name.data(), n) == 0) {
            m_tagNivel.erase(size_t(p - s), n + 2);
            return;
        }
        ++p;
    }
}

void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar)
{
    const bool closing = !TAG.empty() && TAG[0] == '/';
    std::string_view tag = TAG;
    // With a prefix, an opening "NFe" becomes prefix + "NFe" and a closing "/NFe" becomes "/" +
    // prefix + "NFe"; m_tag holds the result for the rest of the call.
    if (!m_prefixo.empty()) {
        m_tag.clear();
        if (closing) {
            m_tag.push_back('/');
            m_tag.append(m_prefixo);
            m_tag.append(TAG.substr(1));
        } else {
            m_tag.append(m_prefixo);
            m_tag.append(TAG);
        }
        tag = m_tag;
    }

    if (!m_layout.isEmpty()) {
        gtNivel(fromUtf8(ID));
        // Only the first attribute reaches the layout: for infNFe Id="NFe1" versao="4.00" the name
        // runs from after the first blank to the next '=' (Id) and the value lies between the
        // first two quotes (NFe1).
        if (tag.find("=\"") != std::string_view::npos || tag.find("= \"") != std::string_view::npos) {
            const size_t q1 = tag.find('"');
            const size_t q2 = tag.find('"', q1 + 1);
            const size_t blank = tag.find(' ');
            const size_t eq = tag.find('=', blank == std::string_view::npos ? 0 : blank);
            if (blank != std::string_view::npos && eq != std::string_view::npos && q2 != std::string_view::npos) {
                gtCampo(fromUtf8(tag.substr(blank + 1, eq - blank - 1)).trimmed(),
                        fromUtf8(tag.substr(q1 + 1, q2 - q1 - 1)));
            }
        }
    }

    // A closing group lowers the level before it is written, so it lines up with its opening.
    if (closing && Identar) --m_opcoes.FNivelIdentacao;
    // A tag on the indent-ignore list is written one level shallower; an opening one regains the
    // level at the end, so its children sit where the tag itself would have.
    if (beginsWithItem(tag, m_ignorarIdent, m_primeirosIdent)) --m_opcoes.FNivelIdentacao;
    char* const base = room(layoutBytes() + tag.size() + 2);
    char* d = writeIndent(base);
    *d++ = '<';
    // Records the name's offset and length in m_xml for the tag path, which reads them back only
    // when it is needed.
    m_grupos.push_back({uint32_t(d - m_xml.data()), uint32_t(tag.size())});
    d = copyPiece(d, tag);
    *d++ = '>';
    d = writeNewLine(d);
    m_len += size_t(d - base);
    if (!closing && Identar) ++m_opcoes.FNivelIdentacao;
}

void TGerador::wGrupoFim(std::string_view nome, bool Identar)
{
    // m_fim is reused across calls; wGrupo adds any prefix after the slash.
    m_fim.assign(1, '/');
    m_fim.append(nome);
    wGrupo(std::string_view(m_fim), {}, Identar);
}

void TGerador::sizeAlert(std::string_view ID, std::string_view TAG, std::string_view Descricao, const char* msg,
                         const FieldValue& valor, bool appendValue)
{
    QString text = QString::fromUtf8(msg);
    // When asked, the value's text follows the message in brackets, as in "Tamanho maior que o
    // máximo permitido [123.456]".
    if (appendValue) text += QStringLiteral(" [") + valor.toText() + QStringLiteral("]");
    wAlerta(ID, TAG, Descricao, text);
}

// Writes a decimal field in one step when the value is money, an integer or a finite double and
// the options allow it; it returns false, with nothing committed, for the cases it does not take,
// and true once the field is written or, zero and optional, left out.
bool TGerador::wCampoDecimalSimples(TfscTipoCampo Tipo, std::string_view ID, std::string_view TAG, int16_t min,
                                    int16_t max, int16_t ocorrencias, const FieldValue& valor,
                                    std::string_view Descricao)
{
    const int decimals = CasasDecimais(Tipo);
    // Declines non-decimal types, suppressed decimals and a separator that needs the text filter.
    if (decimals <= 0 || m_opcoes.SuprimirDecimais || specialDecimalChar(m_opcoes.DecimalChar)) return false;
    TAG = trimmedName(TAG);
    // The separator counts in the length: max 13 at two decimals allows 14 characters, such as
    // "12345678901.12".
    const int minLen = min + 1, maxLen = max + 1;
    // A minimum that the number buffer cannot pad to is declined.
    if (minLen >= int(kNumBuffer)) return false;
    Number n;
    switch (valor.kind()) {
    case FieldValue::Kind::Money: n = {Number::Fixed4, valor.integer(), 0}; break;
    case FieldValue::Kind::Int: n = {Number::Integer, valor.integer(), 0}; break;
    case FieldValue::Kind::Double:
        if (!std::isfinite(valor.real())) return false;
        n = {Number::Real, 0, valor.real()};
        break;
    // Texts, variants and other kinds are declined.
    default: return false;
    }
    // The number goes straight to its place after the start tag; nothing is committed before the end.
    char* const base = room(2 * TAG.size() + 5 + kNumBuffer);
    char* d = base;
    *d++ = '<';
    d = copyPiece(d, TAG);
    *d++ = '>';
    char* const num = d;
    char* fim;
    if (n.kind == Number::Fixed4 && (decimals == 2 || decimals == 4)) {
        // Money as money and as rates, the most common fields of all, written here at once.
        const bool neg = n.i < 0;
        const uint64_t mag = neg ? uint64_t(0) - uint64_t(n.i) : uint64_t(n.i);
        // Money at two decimals rounds half up on the magnitude; at four it is written exactly.
        const uint64_t scaled = decimals == 2 ? (mag + 50) / 100 : mag;
        char* p = num;
        if (neg && scaled != 0) *p++ = '-';
        fim = decimals == 2 ? writeScaledFixed<2>(p, scaled, m_opcoes.DecimalChar)
                            : writeScaledFixed<4>(p, scaled, m_opcoes.DecimalChar);
    } else {
        fim = writeDecimalFast(num, n, decimals, m_opcoes.DecimalChar);
        if (!fim) return false;  // a floating-point value at a rounding half: the general way rounds its text
    }
    size_t len = size_t(fim - num);
    if (int(len) < minLen) len = padNumberInPlace(num, len, size_t(minLen));
    // A zero in an optional field writes nothing, though the length check still runs.
    const bool empty = n.isZero() && ocorrencias == 0;
    // Padded to its minimum, a number can only be too long.
    if (int(len) > maxLen) sizeAlert(trimmedName(ID), TAG, Descricao, kMaiorMaximo, valor, !empty);
    if (empty) return true;
    d = num + len;
    d[0] = '<';
    d[1] = '/';
    d = copyPiece(d + 2, TAG);
    *d++ = '>';
    m_len += size_t(d - base);
    return true;
}

void TGerador::wCampoTextoSimples(TfscTipoCampo Tipo, std::string_view ID, std::string_view TAG, int16_t min,
                                  int16_t max, int16_t ocorrencias, const FieldValue& valor,
                                  std::string_view Descricao)
{
    TAG = trimmedName(TAG);
    // Reads the value as UTF-16 without checking its kind, so callers pass a text held as QString
    // or QStringView.
    const QStringView text = TrimControl(valor.utf16());
    bool empty = text.isEmpty();
    if (Tipo == tcEsp && !isDigits(text)) wAlerta(trimmedName(ID), TAG, Descricao, QString::fromUtf8(kConteudoInvalido));
    // An optional text left empty: nothing to write and nothing to say.
    if (empty && ocorrencias != 1 && max >= 0) return;
    char* base;
    char* d;
    int len = 0;
    if (!empty) {
        // The line break is converted to UTF-8 only when it changed: shared data settles it
        // without comparing the texts.
        if (m_opcoes.QuebraLinha.constData() != m_quebraSource.constData() && m_opcoes.QuebraLinha != m_quebraSource) {
            m_quebraSource = m_opcoes.QuebraLinha;
            m_quebra = m_quebraSource.toStdString();
        }
        const XmlFilterOptions o = filterOptions();
        // Room for the name twice, the markup and the largest filtered form of the text.
        base = room(2 * TAG.size() + 5 + FilteredXmlTextBound(size_t(text.size()), o));
        base[0] = '<';
        char* content = copyPiece(base + 1, TAG);
        *content++ = '>';
        // Most texts pass the filter unchanged; the others are composed and filtered.
        d = WritePlainXmlText(content, text, o.retirarEspacos);
        // A null result means the text needs the filter; it is then composed and filtered from the
        // same start.
        if (d) {
            len = int(d - content);
        } else {
            const QStringView composed = ComposedForFilter(text, m_composto);
            // The start tag is written again in the new room, which is sized for the longer text.
            if (composed.size() > text.size()) {
                // Composition seldom lengthens a text, but it may.
                base = room(2 * TAG.size() + 5 + FilteredXmlTextBound(size_t(composed.size()), o));
                base[0] = '<';
                content = copyPiece(base + 1, TAG);
                *content++ = '>';
            }
            d = WriteFilteredXmlText(content, composed, o, len);
            // A text that the filter reduces to nothing is treated as empty.
            if (d == content) empty = true;
        }
    }
    if (empty) len = int(text.size());
    const char* msg = nullptr;
    if (ocorrencias == 1 && empty && min > 0) msg = kNenhumValor;
    else if (len > 0 && len < min) msg = kMenorMinimo;
    // A text over the maximum overrides the other messages, so at most one alert is raised.
    if (len > max) msg = kMaiorMaximo;
    if (msg) sizeAlert(trimmedName(ID), TAG, Descricao, msg, valor, msg != kNenhumValor && !empty);
    if (empty) {
        if (ocorrencias != 1) return;
        base = room(2 * TAG.size() + 5);
        d = base;
        *d++ = '<';
        d = copyPiece(d, TAG);
        // An obligatory empty text is written as "<tag/>" or "<tag></tag>", as the option chooses.
        if (m_opcoes.TagVaziaNoFormatoResumido) {
            d[0] = '/';
            d[1] = '>';
            d += 2;
        } else {
            d[0] = '>';
            d[1] = '<';
            d[2] = '/';
            d = copyPiece(d + 3, TAG);
            *d++ = '>';
        }
        m_len += size_t(d - base);
        return;
    }
    d[0] = '<';
    d[1] = '/';
    d = copyPiece(d + 2, TAG);
    *d++ = '>';
    m_len += size_t(d - base);
}

void TGerador::wCampoGeral(TfscTipoCampo Tipo, std::string_view ID, std::string_view TAG, int16_t min, int16_t max,
                           int16_t ocorrencias, const FieldValue& valor, std::string_view Descricao,
                           bool ParseTextoXML, std::string_view Atributo)
{
    // A negative occurrence count leaves the field out, with no checks.
    if (ocorrencias < 0) return;
    // The id is quoted by alerts only: trimmed when one is raised.
    TAG = trimmedName(TAG);
    if (!Atributo.empty()) Atributo = trimmedName(Atributo);
    // The formatted text lives in one of four places: a view of the caller's UTF-16 or UTF-8 text, the
    // number buffer below, or the scratch string for the rarer forms.
    enum class Src { Scratch, Text16, Text8, Num } src = Src::Scratch;
    QStringView text16;
    std::string_view text8;
    char num[kNumBuffer];
    size_t numLen = 0;
    // m_fmt is reused scratch, emptied for each field.
    std::string& fmt = m_fmt;
    fmt.clear();
    bool empty = false;
    bool isText = false;
    int minLen = min, maxLen = max;

    switch (Tipo) {
    case tcStr:
    case tcStrOrig:
    case tcEsp:
    case tcNumStr: {
        isText = true;
        // tcStrOrig keeps its text as given; the other text types are trimmed through TrimControl.
        const bool trim = Tipo != tcStrOrig;
        if (valor.kind() == FieldValue::Kind::Utf16) {
            src = Src::Text16;
            text16 = trim ? TrimControl(valor.utf16()) : valor.utf16();
        } else if (valor.kind() == FieldValue::Kind::Utf8) {
            src = Src::Text8;
            text8 = trim ? TrimControl(valor.utf8()) : valor.utf8();
        } else {
            // Other kinds become text through toText, so 12 gives "12" and true gives "True".
            const QString t = valor.toText();
            fmt = (trim ? TrimControl(QStringView(t)).toString() : t).toStdString();
        }
        empty = src == Src::Text16 ? text16.isEmpty() : src == Src::Text8 ? text8.empty() : fmt.empty();
        if (Tipo == tcEsp) {
            const bool digits = src == Src::Text16 ? isDigits(text16)
                              : src == Src::Text8  ? isDigits(text8)
                                                   : isDigits(std::string_view(fmt));
            if (!digits) wAlerta(trimmedName(ID), TAG, Descricao, QString::fromUtf8(kConteudoInvalido));
        }
        // A number kept as text is padded with zeros to its minimum, counted in characters: "42"
        // with minimum 5 becomes "00042".
        if (Tipo == tcNumStr && !empty) {
            if (src == Src::Text16) {
                // Three bytes per UTF-16 unit are reserved, then the string shrinks to what was
                // written.
                fmt.resize(size_t(text16.size()) * 3);
                fmt.resize(size_t(writeUtf16AsUtf8(fmt.data(), text16) - fmt.data()));
            } else if (src == Src::Text8) {
                fmt.append(text8);
            }
            src = Src::Scratch;
            const int len = utf8Length(fmt);
            if (len < minLen) fmt.insert(0, size_t(minLen - len), '0');
        }
        break;
    }
    case tcInt:
    case tcInt64: {
        int64_t v = 0;
        // A value that does not convert is 0, and so, for tcInt, is one outside 32 bits, with no
        // alert: "abc" in an obligatory field writes "0".
        if (!toInteger(valor, v)) v = 0;
        if (Tipo == tcInt && (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()))
            v = 0;
        empty = v == 0 && ocorrencias == 0;
        src = Src::Num;
        numLen = size_t(std::to_chars(num, num + 24, v).ptr - num);
        break;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatVcto:
    case tcDatHor:
    case tcDatHorCFe:
    case tcHor:
    case tcHorCFe: {
        // May raise EConvertError for a text or a kind that is no date.
        const Stamp st = toStamp(valor, TAG);
        if (Tipo == tcHor || Tipo == tcHorCFe) {
            // Time fields are empty at midnight, date fields when there is no date.
            empty = st.h == 0 && st.mi == 0 && st.s == 0;
        } else {
            empty = !st.hasDate;
        }
        if (empty) break;
        // Patterns: tcDat yyyy-MM-dd, tcDatCFe yyyyMMdd, tcDatVcto dd/MM/yyyy, tcDatHor
        // yyyy-MM-ddTHH:mm:ss, tcDatHorCFe yyyyMMddHHmmss, tcHor HH:mm:ss, tcHorCFe HHmmss.
        switch (Tipo) {
        case tcDat: put4(fmt, st.y); fmt.push_back('-'); put2(fmt, st.mo); fmt.push_back('-'); put2(fmt, st.d); break;
        case tcDatCFe: put4(fmt, st.y); put2(fmt, st.mo); put2(fmt, st.d); break;
        case tcDatVcto: put2(fmt, st.d); fmt.push_back('/'); put2(fmt, st.mo); fmt.push_back('/'); put4(fmt, st.y); break;
        case tcDatHor:
            put4(fmt, st.y); fmt.push_back('-'); put2(fmt, st.mo); fmt.push_back('-'); put2(fmt, st.d);
            fmt.push_back('T');
            put2(fmt, st.h); fmt.push_back(':'); put2(fmt, st.mi); fmt.push_back(':'); put2(fmt, st.s);
            break;
        case tcDatHorCFe:
            put4(fmt, st.y); put2(fmt, st.mo); put2(fmt, st.d); put2(fmt, st.h); put2(fmt, st.mi); put2(fmt, st.s);
            break;
        case tcHor: put2(fmt, st.h); fmt.push_back(':'); put2(fmt, st.mi); fmt.push_back(':'); put2(fmt, st.s); break;
        default: put2(fmt, st.h); put2(fmt, st.mi); put2(fmt, st.s); break;
        }
        break;
    }
    case tcBoolStr:
        // Only the texts "true" and "false" come out; toBool raises for a value it cannot read.
        fmt.append(toBool(valor, TAG) ? "true" : "false");
        break;
    case tcDe1: case tcDe2: case tcDe3: case tcDe4: case tcDe5: case tcDe6: case tcDe8: case tcDe10: {
        const int decimals = CasasDecimais(Tipo);
        // Money and integers skip toNumber; other kinds are parsed or end as None.
        const Number n = valor.kind() == FieldValue::Kind::Money ? Number{Number::Fixed4, valor.integer(), 0}
                         : valor.kind() == FieldValue::Kind::Int ? Number{Number::Integer, valor.integer(), 0}
                                                                  : toNumber(valor);
        const bool zero = n.isZero();
        empty = zero && ocorrencias == 0;
        src = Src::Num;
        // A value that is no number counts as zero, so an optional field is left out, while an
        // obligatory one gets the text "0.00".
        if (n.kind == Number::None) {
            std::memcpy(num, "0.00", 4);
            numLen = 4;
        } else {
            // With SuprimirDecimais a whole value drops its decimals, 12.0 giving "12", while 12.5
            // keeps them.
            const int casas = m_opcoes.SuprimirDecimais && n.isWhole() ? 0 : decimals;
            if (char* e = writeDecimalFast(num, n, casas, m_opcoes.DecimalChar)) {
                numLen = size_t(e - num);
            } else {
                // A floating-point value at a rounding half, or too large for integer arithmetic.
                appendRoundedFromShortest(fmt, n.d, casas, m_opcoes.DecimalChar);
                src = Src::Scratch;
            }
        }
        // Unless SuprimirDecimais is set, both lengths grow by one for the separator.
        if (!m_opcoes.SuprimirDecimais) { ++minLen; ++maxLen; }
        if (src == Src::Scratch) padLeftAfterSign(fmt, 0, minLen);
        break;
    }
    case tcDe7:
    case tcDatBol:
        // Never formatted: always an element with empty content.
        break;
    }
    // A number shorter than its minimum gets zeros after the sign; a minimum beyond the buffer
    // moves the number into the scratch string.
    if (src == Src::Num && int(numLen) < minLen) {
        // Zeros after the sign up to the minimum length: in place while the buffer holds it.
        if (minLen < int(kNumBuffer)) {
            numLen = padNumberInPlace(num, numLen, size_t(minLen));
        } else {
            fmt.assign(num, numLen);
            padLeftAfterSign(fmt, 0, minLen);
            src = Src::Scratch;
        }
    }

    // A text is measured as it will be written: the filter may drop blanks, marks and control
    // characters, so the raw length could pass a text that the schema then refuses.
    const bool filter = ParseTextoXML && (isText || specialDecimalChar(m_opcoes.DecimalChar));

    // The element is placed past the end of the document and committed only when it is written: the
    // filtered text goes straight to its place after the start tag.
    const std::string_view plain = src == Src::Text8 ? text8
                                 : src == Src::Num   ? std::string_view(num, numLen)
                                                     : std::string_view(fmt);
    QStringView filter16;
    std::string_view filter8;
    bool use16 = false;
    size_t contentRoom;
    // The filter works on composed text: a UTF-16 text is composed through m_composto, a UTF-8
    // text is converted and composed only when NeedsComposition says so, and the rest is filtered
    // as UTF-8 directly.
    if (filter && !empty) {
        if (src == Src::Text16) {
            filter16 = ComposedForFilter(text16, m_composto);
            use16 = true;
        } else if (NeedsComposition(plain)) {
            m_composto = fromUtf8(plain);
            filter16 = ComposedForFilter(m_composto, m_composto);
            use16 = true;
        } else {
            filter8 = plain;
        }
        if (m_opcoes.QuebraLinha.constData() != m_quebraSource.constData() && m_opcoes.QuebraLinha != m_quebraSource) {
            m_quebraSource = m_opcoes.QuebraLinha;
            m_quebra = m_quebraSource.toStdString();
        }
        contentRoom = FilteredXmlTextBound(use16 ? size_t(filter16.size()) : filter8.size(), filterOptions());
    } else {
        // Without the filter the room is the raw length, at three bytes per UTF-16 unit.
        contentRoom = src == Src::Text16 ? size_t(text16.size()) * 3 : plain.size();
    }
    const size_t nameBytes = m_prefixo.size() + TAG.size();
    // One reservation holds the indent, the prefixed name twice, the attribute, the markup and the
    // content.
    char* const base = room(layoutBytes() + 2 * nameBytes + Atributo.size() + 8 + contentRoom);
    char* d = writeIndent(base);
    *d++ = '<';
    d = copyPiece(d, m_prefixo);
    d = copyPiece(d, TAG);
    if (!Atributo.empty()) {
        *d++ = ' ';
        d = copyPiece(d, Atributo);
    }
    const size_t startTagEnd = size_t(d - base);  // before the ">" of the start tag
    *d++ = '>';
    char* const content = d;

    int len = 0;
    if (filter && !empty) {
        const XmlFilterOptions o = filterOptions();
        d = use16 ? WriteFilteredXmlText(content, filter16, o, len) : WriteFilteredXmlText(content, filter8, o, len);
        // A text that filters to nothing is empty; a number never is.
        if (isText && d == content) empty = true;
    }

    // Size and presence: at most one message, the later rule winning.
    if (!(filter && !empty))
        len = src == Src::Text16 ? int(text16.size()) : src == Src::Num ? int(numLen) : utf8Length(plain);
    // Unfiltered content is measured by its source: UTF-16 units, number bytes or UTF-8
    // characters.
    const char* msg = nullptr;
    if (ocorrencias == 1 && empty && minLen > 0) msg = kNenhumValor;
    else if (len > 0 && len < minLen) msg = kMenorMinimo;
    if (len > maxLen) msg = kMaiorMaximo;
    if (msg) sizeAlert(trimmedName(ID), TAG, Descricao, msg, valor, msg != kNenhumValor && !empty);

    // In validation-only mode the alerts are raised but nothing is written or committed.
    if (m_opcoes.SomenteValidar) return;

    // The layout receives the content unfiltered, and nothing for an empty field.
    if (!m_layout.isEmpty()) {
        QString conteudo;
        if (!empty) conteudo = src == Src::Text16 ? text16.toString() : fromUtf8(plain);
        gtCampo(fromUtf8(TAG), conteudo);
    }

    if (ocorrencias == 1 && empty) {
        // The empty form overwrites from the '>' of the start tag.
        d = base + startTagEnd;
        if (m_opcoes.TagVaziaNoFormatoResumido) {
            d[0] = '/';
            d[1] = '>';
            d += 2;
        } else {
            *d++ = '>';
            *d++ = '<';
            *d++ = '/';
            d = copyPiece(d, m_prefixo);
            d = copyPiece(d, TAG);
            *d++ = '>';
        }
        d = writeNewLine(d);
        m_len += size_t(d - base);
        return;
    }
    // An optional empty field leaves nothing in the document.
    if (empty) return;

    // Filtered content is already in place; any other content is copied now.
    if (!filter) d = src == Src::Text16 ? writeUtf16AsUtf8(content, text16) : copyPiece(content, plain);
    d[0] = '<';
    d[1] = '/';
    d = copyPiece(d + 2, m_prefixo);
    d = copyPiece(d, TAG);
    *d++ = '>';
    d = writeNewLine(d);
    // Advancing m_len makes the element part of the document.
    m_len += size_t(d - base);
}

void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, const QString& CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    // Formatting is dropped: only the digits count toward the choice between CPF and CNPJ.
    QString digits = OnlyNumber(TrimControl(QStringView(CNPJCPF)));
    int n = int(digits.size());
    const int16_t occ = obrigatorio ? 1 : 0;
    // One to eleven digits are a CPF; none, or twelve and more, a CNPJ.
    if (n >= 1 && n <= 11) {
        // With PreencheZeros a short CPF gets zeros in front: "123" becomes "00000000123".
        if (PreencheZeros && n != 11) {
            digits = digits.rightJustified(11, QLatin1Char('0'));
            n = 11;
        }
        wCampo(tcStr, ID2, "CPF", 0, 11, occ, digits, "CPF");
        if (!ValidarCPF(digits).isEmpty()) wAlerta(ID2, "CPF", "CPF", QString::fromUtf8(kConteudoInvalido));
    } else {
        // The CNPJ is padded or cut to 14 digits, the truncating rightJustified keeping the first
        // 14 of a longer text; an optional empty one stays empty.
        if (PreencheZeros && n != 14 && (obrigatorio || n > 0)) {
            digits = digits.rightJustified(14, QLatin1Char('0'), true);
            n = 14;
        }
        wCampo(tcStr, ID1, "CNPJ", 0, 14, occ, digits, "CNPJ");
        // An empty CNPJ is not validated.
        if (n > 0 && !ValidarCNPJ(digits).isEmpty())
            wAlerta(ID1, "CNPJ", "CNPJ", QString::fromUtf8(kConteudoInvalido));
    }
    // Lengths other than 0, 11 and 14 add an alert under the joined id "ID1-ID2"; with
    // PreencheZeros the length has already become 11 or 14, so this fires only without it.
    if (n != 0 && n != 11 && n != 14) {
        const std::string id = std::string(ID1) + "-" + std::string(ID2);
        wAlerta(id, "CNPJ-CPF", "CNPJ/CPF", QString::fromUtf8(kConteudoInvalido));
    }
}

void TGerador::wCampoCNPJ(std::string_view ID, const QString& CNPJ, int cPais, bool obrigatorio)
{
    // Only for cPais 1058 is the number written and checked; any other country gets an obligatory
    // empty CNPJ element.
    if (cPais == 1058) {
        const QString digits = OnlyNumber(TrimControl(QStringView(CNPJ)));
        // tcEsp with 14 to 14 reports non-digits, an empty value included, and any other length.
        wCampo(tcEsp, ID, "CNPJ", 14, 14, obrigatorio ? 1 : 0, digits, "CNPJ(MF)");
        if (!ValidarCNPJ(digits).isEmpty()) wAlerta(ID, "CNPJ", "CNPJ(MF)", QString::fromUtf8(kConteudoInvalido));
    } else {
        wCampo(tcStr, ID, "CNPJ", 0, 0, 1, "", "CNPJ(MF)");
    }
}

void TGerador::wCampoCPF(std::string_view ID, const QString& CPF, int cPais, bool obrigatorio)
{
    if (cPais == 1058) {
        const QString digits = OnlyNumber(TrimControl(QStringView(CPF)));
        wCampo(tcEsp, ID, "CPF", 11, 11, obrigatorio ? 1 : 0, digits, "CPF");
        if (!ValidarCPF(digits).isEmpty()) wAlerta(ID, "CPF", "CPF", QString::fromUtf8(kConteudoInvalido));
    } else {
        wCampo(tcStr, ID, "CPF", 0, 0, 1, "", "CPF");
    }
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao, const QString& Alerta)
{
    // A blank alert text is dropped.
    if (Alerta.trimmed().isEmpty()) return;
    // Each placeholder of FormatoAlerta is replaced where it occurs, one it lacks simply going
    // unfilled; %TAGNIVEL% folds the pending groups into the path first, through TagNivel.
    QString text = m_opcoes.FormatoAlerta;
    text.replace(QLatin1String("%TAGNIVEL%"), fromUtf8(TagNivel()));
    text.replace(QLatin1String("%TAG%"), fromUtf8(TAG));
    text.replace(QLatin1String("%ID%"), fromUtf8(ID));
    text.replace(QLatin1String("%MSG%"), Alerta);
    text.replace(QLatin1String("%DESCRICAO%"), fromUtf8(Descricao).trimmed());
    m_alertas.append(text);
}

void TGerador::wTexto(const QString& texto)
{
    // Raw text with no escaping or filtering, reserved at three bytes per UTF-16 unit.
    char* const base = room(size_t(texto.size()) * 3);
    m_len += size_t(writeUtf16AsUtf8(base, QStringView(texto)) - base);
}

bool TGerador::SalvarArquivo(const QString& CaminhoArquivo, TfscFormatoGravacao FormatoGravacao)
{
    const QFileInfo info(CaminhoArquivo);
    // The folder is created first; a folder or file that cannot be made gives false.
    if (!QDir().mkpath(info.absolutePath())) return false;
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray data;
    if (FormatoGravacao == fgXML) {
        // The XML goes out as built, byte for byte.
        data = QByteArray(m_xml.data(), qsizetype(m_len));
    } else {
        // Exchange files of the original are Windows-1252; ISO-8859-1 is its Latin-1 subset here.
        auto enc = QStringEncoder(QStringConverter::Latin1);
        data = enc.encode(ArquivoFormatoTXT());
    }
    // A CRLF always ends the file, in both formats.
    data.append("\r\n");
    // True only when every byte was written.
    return f.write(data) == data.size();
}

}  // namespace zc::fiscal::xml
