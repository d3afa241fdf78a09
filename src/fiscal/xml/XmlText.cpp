#include "fiscal/xml/XmlText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>

namespace zc::fiscal::xml {

namespace {

// What stands for a character that the layout's text range (Latin-1, U+0020 to U+00FF) cannot hold:
// its plain form when it has one (a letter without its accent, typographic quotes and dashes as ASCII),
// nothing for a lone accent, a blank for anything else (emoji, symbols, other scripts). Texts are
// normalised (NFC) before they get here, so an accent typed as a separate mark arrives composed.
struct PlainForm {
    char32_t cp[4] = {};
    int n = 0;
    void add(char32_t c) { if (n < 4) cp[n++] = c; }
};

PlainForm latin1Form(char32_t cp)
{
    PlainForm f;
    if (cp <= 0xFF) { f.add(cp); return f; }
    if (QChar::category(cp) == QChar::Mark_NonSpacing || QChar::category(cp) == QChar::Mark_Enclosing) return f;
    switch (cp) {
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x2039: case 0x203A:
        f.add('\''); return f;
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
        f.add('"'); return f;
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
        f.add('-'); return f;
    case 0x2022: case 0x2027:
        f.add('.'); return f;
    default:
        break;
    }
    // Canonical or compatibility decomposition made only of Latin-1 characters and marks.
    const QString d = QChar::decomposition(cp);
    if (!d.isEmpty()) {
        PlainForm g;
        bool ok = true;
        for (QChar c : d) {
            const char32_t u = c.unicode();
            if (u <= 0xFF) g.add(u);
            else if (c.category() != QChar::Mark_NonSpacing) { ok = false; break; }
        }
        if (ok && g.n > 0) return g;
    }
    f.add(' ');
    return f;
}

constexpr std::array<char, 64> kAccentMap = [] {
    std::array<char, 64> m{};
    const char* s = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
    for (int i = 0; i < 64; ++i) m[i] = s[i];
    return m;
}();


// Printable ASCII that passes the filter unchanged: '!' to '~' but the five XML special characters.
// The blank is handled apart, since runs of blanks may be reduced.
constexpr std::array<bool, 128> kPlainAscii = [] {
    std::array<bool, 128> m{};
    for (int c = '!'; c <= '~'; ++c) m[size_t(c)] = true;
    for (char c : {'&', '<', '>', '"', '\''}) m[size_t(c)] = false;
    return m;
}();

struct Utf16Source {
    const char16_t* p;
    const char16_t* end;
    bool next(char32_t& cp)
    {
        if (p == end) return false;
        char16_t c = *p++;
        if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p))
            cp = QChar::surrogateToUcs4(c, *p++);
        else
            cp = c;
        return true;
    }
    static char* copyRun(char* d, const char16_t* b, const char16_t* e)
    {
        while (b != e) *d++ = char(*b++);
        return d;
    }
};

struct Utf8Source {
    const unsigned char* p;
    const unsigned char* end;
    bool next(char32_t& cp)
    {
        if (p == end) return false;
        unsigned char c = *p++;
        if (c < 0x80) { cp = c; return true; }
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
        if (extra == 0) { cp = U'?'; return true; }
        for (int i = 0; i < extra; ++i) {
            if (p == end || (*p & 0xC0) != 0x80) { cp = U'?'; return true; }
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        return true;
    }
    static char* copyRun(char* d, const unsigned char* b, const unsigned char* e)
    {
        std::memcpy(d, b, size_t(e - b));
        return d + (e - b);
    }
};

// Writes one code point as UTF-8 at d; returns the new end.
inline char* writeUtf8(char* d, char32_t cp)
{
    if (cp < 0x80) {
        *d++ = char(cp);
    } else if (cp < 0x800) {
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
    return d;
}

// Writes the character at d with the five XML special characters encoded; returns the new end.
inline char* writeEscaped(char* d, char32_t cp)
{
    switch (cp) {
    case '&': std::memcpy(d, "&amp;", 5); return d + 5;
    case '<': std::memcpy(d, "&lt;", 4); return d + 4;
    case '>': std::memcpy(d, "&gt;", 4); return d + 4;
    case '"': std::memcpy(d, "&quot;", 6); return d + 6;
    case '\'': std::memcpy(d, "&#39;", 5); return d + 5;
    default: return writeUtf8(d, cp);
    }
}

// A line-break replacement whose bytes are each one plain character, so the length of a text holding
// it is still its byte count.
bool plainQuebra(std::string_view q)
{
    for (char c : q)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E || c == '&') return false;
    return true;
}

// Whether eight UTF-16 units are all plain or blanks; `blanks` receives one bit per blank unit.
inline bool plainOrBlank8(__m128i v, unsigned& blanks)
{
    const __m128i isBlank = _mm_cmpeq_epi16(v, _mm_set1_epi16(0x20));
    // Signed compares: units from 0x8000 are negative and fall outside the range.
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(0x20)), _mm_cmplt_epi16(v, _mm_set1_epi16(0x7F)));
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('&')), _mm_cmpeq_epi16(v, _mm_set1_epi16('<'))),
        _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('>')),
                     _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\'')))));
    const __m128i plain = _mm_andnot_si128(special, printable);
    if (_mm_movemask_epi8(_mm_or_si128(plain, isBlank)) != 0xFFFF) return false;
    blanks = unsigned(_mm_movemask_epi8(_mm_packs_epi16(isBlank, _mm_setzero_si128())));
    return true;
}

// The longest prefix of whole blocks of eight plain UTF-16 units (printable ASCII but the five special
// characters, and blanks that do not double one another when runs are reduced), narrowed to bytes at
// d; moves p past them and returns the new end of d.
inline char* plainBlocks16(const char16_t*& p, const char16_t* end, char* d, bool& blank, bool& content,
                           bool retirarEspacos)
{
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned blanks;
        if (!plainOrBlank8(v, blanks)) break;
        if (retirarEspacos && (blanks & ((blanks << 1) | (blank ? 1u : 0u)))) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(v, v));
        d += 8;
        p += 8;
        blank = (blanks & 0x80) != 0;
        content = content || blanks != 0xFF;
    }
    return d;
}

// The filter proper, on a composed text, writing at `start` (room for FilteredXmlTextBound bytes).
// Most of a text is plain ASCII that passes unchanged: it is copied by runs, and only the character
// that ends a run is treated on its own. `length` receives the characters as the reader counts them.
template <class Source>
char* filterTo(char* const start, Source src, const XmlFilterOptions& o, int& length)
{
    char* d = start;
    bool prevBlank = false;
    bool prevCR = false;
    bool sawContent = false;
    bool plain = true;  // only characters of one byte, no entity: the length is the byte count
    const bool quebraIsLF = o.quebraLinha == "\n";
    const bool quebraPlain = quebraIsLF || plainQuebra(o.quebraLinha);
    // One character of the layout's range: a blank (runs reduced) or an escaped character.
    const auto put = [&](char32_t c) {
        if (c == ' ') {
            if (o.retirarEspacos && prevBlank) return;
            prevBlank = true;
            *d++ = ' ';
            return;
        }
        prevBlank = false;
        sawContent = true;
        if (c >= 0x80 || !kPlainAscii[size_t(c)]) plain = false;
        d = writeEscaped(d, c);
    };
    for (;;) {
        const auto* const first = src.p;
        bool blank = prevBlank;
        bool content = false;
        // Eight UTF-16 units at a time while they are all plain, copied as they are checked.
        if constexpr (std::is_same_v<Source, Utf16Source>) d = plainBlocks16(src.p, src.end, d, blank, content, o.retirarEspacos);
        const auto* run = src.p;
        const auto* q = run;
        for (; q != src.end; ++q) {
            const auto u = *q;
            if (u < 0x80 && kPlainAscii[size_t(u)]) { blank = false; content = true; continue; }
            if (u == ' ' && !(blank && o.retirarEspacos)) { blank = true; continue; }
            break;
        }
        if (q != first) {
            d = Source::copyRun(d, run, q);
            src.p = q;
            prevBlank = blank;
            prevCR = false;
            sawContent = sawContent || content;
        }
        char32_t cp;
        if (!src.next(cp)) break;
        if (cp == ' ') {
            // A blank that the run left out: one more of a run being reduced.
            prevCR = false;
            continue;
        }
        if (cp > 0x20 && cp < 0x7F) {
            // One of the five special characters.
            prevCR = false;
            put(cp);
            continue;
        }
        if (cp == '\r' || cp == '\n') {
            prevBlank = false;
            if (!o.replaceLineBreaks) {
                *d++ = char(cp);
                continue;
            }
            if (cp == '\n' && prevCR) { prevCR = false; continue; }
            prevCR = cp == '\r';
            if (quebraIsLF) {
                *d++ = '\n';
            } else {
                std::memcpy(d, o.quebraLinha.data(), o.quebraLinha.size());
                d += o.quebraLinha.size();
                plain = plain && quebraPlain;
            }
            continue;
        }
        prevCR = false;
        const PlainForm form = latin1Form(cp);
        for (int k = 0; k < form.n; ++k) {
            char32_t c = form.cp[k];
            // Control characters (tab included) are outside the layout's text range.
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = ' ';
            else if (o.retirarAcentos && c >= 0xC0) c = char32_t(kAccentMap[c - 0xC0]);
            else if (o.retirarAcentos && c >= 0x80) c = ' ';
            put(c);
        }
    }
    // A text of blanks and line breaks only is left empty, whatever QuebraLinha holds.
    if (!sawContent) {
        length = 0;
        return start;
    }
    while (d > start && static_cast<unsigned char>(d[-1]) <= ' ') --d;
    char* first = start;
    while (first < d && static_cast<unsigned char>(*first) <= ' ') ++first;
    if (first > start) {
        std::memmove(start, first, size_t(d - first));
        d -= first - start;
    }
    length = plain ? int(d - start) : FilteredXmlTextLength(std::string_view(start, size_t(d - start)));
    return d;
}

// Nothing below U+0300 changes under NFC, so the common text skips the normalisation.
bool composedAlready(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x300) return false;
    return true;
}

// A lead byte from 0xCC on starts a character from U+0300 on.
bool composedAlready(std::string_view utf8)
{
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0xCC) return false;
    return true;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    char buf[4];
    out.append(buf, size_t(writeUtf8(buf, cp) - buf));
}

void AppendXmlEscaped(std::string& out, char32_t cp)
{
    char buf[6];
    out.append(buf, size_t(writeEscaped(buf, cp) - buf));
}

QStringView ComposedForFilter(QStringView text, QString& holder)
{
    if (composedAlready(text)) return text;
    holder = text.toString().normalized(QString::NormalizationForm_C);
    return holder;
}

bool NeedsComposition(std::string_view utf8) { return !composedAlready(utf8); }

char* WriteFilteredXmlText(char* out, QStringView composed, const XmlFilterOptions& options, int& length)
{
    const auto* p = reinterpret_cast<const char16_t*>(composed.utf16());
    return filterTo(out, Utf16Source{p, p + composed.size()}, options, length);
}

char* WriteFilteredXmlText(char* out, std::string_view composedUtf8, const XmlFilterOptions& options, int& length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(composedUtf8.data());
    return filterTo(out, Utf8Source{p, p + composedUtf8.size()}, options, length);
}

char* WritePlainXmlText(char* out, QStringView text, bool retirarEspacos)
{
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    const size_t n = size_t(text.size());
    if (n == 0 || p[0] == ' ' || p[n - 1] == ' ') return nullptr;
    const auto* const end = p + n;
    bool blank = false;
    bool content = false;
    char* d = plainBlocks16(p, end, out, blank, content, retirarEspacos);
    if (end - p >= 8) return nullptr;  // a block that needs the filter
    if (p != end && n >= 8) {
        // The last units as one more block of eight, overlapping units already taken: a doubled blank
        // across its first unit lies among those, already checked.
        const auto* const tail = end - 8;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail));
        unsigned blanks;
        if (!plainOrBlank8(v, blanks) || (retirarEspacos && (blanks & (blanks << 1)))) return nullptr;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (n - 8)), _mm_packus_epi16(v, v));
        return out + n;
    }
    for (; p != end; ++p) {
        const char16_t u = *p;
        if (u < 0x80 && kPlainAscii[size_t(u)]) {
            blank = false;
        } else if (u == ' ' && !(blank && retirarEspacos)) {
            blank = true;
        } else {
            return nullptr;
        }
        *d++ = char(u);
    }
    return d;
}

void AppendFilteredXmlText(std::string& out, QStringView text, const XmlFilterOptions& options)
{
    QString holder;
    const QStringView composed = ComposedForFilter(text, holder);
    const size_t at = out.size();
    out.resize(at + FilteredXmlTextBound(size_t(composed.size()), options));
    int length = 0;
    char* end = WriteFilteredXmlText(out.data() + at, composed, options, length);
    out.resize(size_t(end - out.data()));
}

void AppendFilteredXmlText(std::string& out, std::string_view utf8, const XmlFilterOptions& options)
{
    if (NeedsComposition(utf8)) {
        AppendFilteredXmlText(out, QStringView(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))), options);
        return;
    }
    const size_t at = out.size();
    out.resize(at + FilteredXmlTextBound(utf8.size(), options));
    int length = 0;
    char* end = WriteFilteredXmlText(out.data() + at, utf8, options, length);
    out.resize(size_t(end - out.data()));
}

int FilteredXmlTextLength(std::string_view filtered)
{
    int n = 0;
    for (size_t i = 0; i < filtered.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(filtered[i]);
        if (c == '&') {
            const size_t semi = filtered.find(';', i);
            if (semi != std::string_view::npos) i = semi;
        }
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

QString FilterXmlText(bool RetirarEspacos, const QString& text, bool RetirarAcentos, bool replaceLineBreaks,
                      const QString& QuebraLinha)
{
    const std::string quebra = QuebraLinha.toStdString();
    XmlFilterOptions o{RetirarEspacos, RetirarAcentos, replaceLineBreaks, quebra};
    std::string out;
    out.reserve(size_t(text.size()) + 8);
    AppendFilteredXmlText(out, QStringView(text), o);
    return QString::fromStdString(out);
}

QString DecodeXmlEntities(const QString& text)
{
    QString s = text;
    const int cdata = s.indexOf(QLatin1String("<![CDATA["));
    if (cdata >= 0) {
        s.remove(cdata, 9);
        const int close = s.indexOf(QLatin1String("]]>"));
        if (close >= 0) s.remove(close, 3);
        return TrimControl(QStringView(s)).toString();
    }
    if (s.contains(QLatin1Char('&'))) {
        // One pass from left to right: what a reference decodes to is never read again, so a text
        // holding "&lt;" is written as "&amp;lt;" and reads back as "&lt;", not as "<".
        static const struct { QLatin1StringView ref; QChar ch; } kNamed[] = {
            {QLatin1StringView("&amp;"), u'&'}, {QLatin1StringView("&lt;"), u'<'}, {QLatin1StringView("&gt;"), u'>'},
            {QLatin1StringView("&quot;"), u'"'}, {QLatin1StringView("&#39;"), u'\''}};
        QString out;
        out.reserve(s.size());
        qsizetype at = 0;
        for (qsizetype amp; (amp = s.indexOf(QLatin1Char('&'), at)) >= 0;) {
            out += QStringView(s).sliced(at, amp - at);
            const QStringView rest = QStringView(s).sliced(amp);
            at = amp + 1;
            bool named = false;
            for (const auto& n : kNamed) {
                if (!rest.startsWith(n.ref)) continue;
                out += n.ch;
                at = amp + n.ref.size();
                named = true;
                break;
            }
            if (named) continue;
            if (!rest.startsWith(QLatin1StringView("&#x"))) { out += QLatin1Char('&'); continue; }
            // A hexadecimal reference runs to the next ";" (to the end of the text when there is none).
            const qsizetype semi = s.indexOf(QLatin1Char(';'), amp + 3);
            const qsizetype stop = semi >= 0 ? semi : s.size();
            const QStringView digits = QStringView(s).sliced(amp + 3, stop - amp - 3);
            at = semi >= 0 ? semi + 1 : s.size();
            // A reference is a Unicode code point; the digits stand in when they are not one.
            char32_t cp = 0;
            bool ok = !digits.isEmpty() && digits.size() <= 6;
            for (QChar c : digits) {
                const int v = hexValue(c);
                if (v < 0) { ok = false; break; }
                cp = cp * 16 + char32_t(v);
            }
            if (digits.isEmpty()) continue;
            if (ok && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
                out += QString::fromUcs4(&cp, 1);
            else
                out += digits;
        }
        out += QStringView(s).sliced(at);
        s = std::move(out);
    }
    return TrimControl(QStringView(s)).toString();
}

QString IntToStrZeroPad(qint64 value, int width)
{
    if (width <= 0) return QString();
    const QString s = QString(width, QLatin1Char('0')) + QString::number(value);
    return s.right(width);
}

int PosFrom(const QString& sub, const QString& text, int start)
{
    if (sub.isEmpty() || start < 1) return 0;
    const int i = text.indexOf(sub, start - 1);
    return i < 0 ? 0 : i + 1;
}

}  // namespace zc::fiscal::xml
