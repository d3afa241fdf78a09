#include "fiscal/xml/XmlText.h"

#include <array>

namespace zc::fiscal::xml {

namespace {

// Windows-1252 characters of the 0x80-0x9F block, as Unicode.
bool inCp1252Block(char32_t cp)
{
    switch (cp) {
    case 0x20AC: case 0x201A: case 0x0192: case 0x201E: case 0x2026: case 0x2020: case 0x2021:
    case 0x02C6: case 0x2030: case 0x0160: case 0x2039: case 0x0152: case 0x017D: case 0x2018:
    case 0x2019: case 0x201C: case 0x201D: case 0x2022: case 0x2013: case 0x2014: case 0x02DC:
    case 0x2122: case 0x0161: case 0x203A: case 0x0153: case 0x017E: case 0x0178:
        return true;
    default:
        return false;
    }
}

// The passage through the single-byte code page: what it cannot hold becomes its base letter when
// there is one (the system's best fit), else "?".
char32_t toCodePage(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) || inCp1252Block(cp))
        return cp;
    if (cp <= 0xFFFF) {
        const QString d = QChar(char16_t(cp)).decomposition();
        if (!d.isEmpty() && d.at(0).unicode() < 0x80 && d.at(0).isLetter())
            return d.at(0).unicode();
    }
    return U'?';
}

constexpr std::array<char, 64> kAccentMap = [] {
    std::array<char, 64> m{};
    const char* s = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
    for (int i = 0; i < 64; ++i) m[i] = s[i];
    return m;
}();

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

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
};

template <class Source>
void filterInto(std::string& out, Source src, const XmlFilterOptions& o)
{
    const size_t start = out.size();
    bool prevBlank = false;
    bool prevCR = false;
    bool sawContent = false;
    const bool quebraIsLF = o.quebraLinha == "\n";
    char32_t cp;
    while (src.next(cp)) {
        if (cp >= 0x20 && cp < 0x7F) {
            // Printable ASCII: the common case.
            prevCR = false;
            if (cp == ' ') {
                if (o.retirarEspacos && prevBlank) continue;
                prevBlank = true;
                out.push_back(' ');
                continue;
            }
            prevBlank = false;
            sawContent = true;
            switch (cp) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            case '\'': out.append("&#39;"); break;
            default: out.push_back(char(cp));
            }
            continue;
        }
        if (cp == '\r' || cp == '\n') {
            prevBlank = false;
            if (!o.replaceLineBreaks) {
                out.push_back(char(cp));
                continue;
            }
            if (cp == '\n' && prevCR) { prevCR = false; continue; }
            prevCR = cp == '\r';
            if (quebraIsLF) out.push_back('\n');
            else out.append(o.quebraLinha);
            continue;
        }
        prevCR = false;
        cp = toCodePage(cp);
        if (o.retirarAcentos) {
            if (cp >= 0xC0 && cp <= 0xFF) cp = char32_t(kAccentMap[cp - 0xC0]);
            else if (cp >= 0x80 || cp < 0x20 || cp == 0x7F) cp = ' ';
        } else if (cp < 0x20 && cp != '\t') {
            // Control characters are not allowed in XML 1.0, not even as references.
            cp = ' ';
        }
        if (cp == ' ') {
            if (o.retirarEspacos && prevBlank) continue;
            prevBlank = true;
            out.push_back(' ');
            continue;
        }
        prevBlank = false;
        if (cp > ' ') sawContent = true;
        switch (cp) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        case '\'': out.append("&#39;"); break;
        default: appendUtf8(out, cp);
        }
    }
    // A text of blanks and line breaks only is left empty, whatever QuebraLinha holds.
    if (!sawContent) {
        out.resize(start);
        return;
    }
    while (out.size() > start && static_cast<unsigned char>(out.back()) <= ' ') out.pop_back();
    size_t first = start;
    while (first < out.size() && static_cast<unsigned char>(out[first]) <= ' ') ++first;
    if (first > start) out.erase(start, first - start);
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

QStringView TrimControl(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ') ++b;
    while (e > b && s[e - 1].unicode() <= ' ') --e;
    return s.sliced(b, e - b);
}

std::string_view TrimControl(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

void AppendFilteredXmlText(std::string& out, QStringView text, const XmlFilterOptions& options)
{
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    filterInto(out, Utf16Source{p, p + text.size()}, options);
}

void AppendFilteredXmlText(std::string& out, std::string_view utf8, const XmlFilterOptions& options)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    filterInto(out, Utf8Source{p, p + utf8.size()}, options);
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
        s.replace(QLatin1String("&amp;"), QLatin1String("&"));
        s.replace(QLatin1String("&lt;"), QLatin1String("<"));
        s.replace(QLatin1String("&gt;"), QLatin1String(">"));
        s.replace(QLatin1String("&quot;"), QLatin1String("\""));
        s.replace(QLatin1String("&#39;"), QLatin1String("'"));
        int at;
        while ((at = s.indexOf(QLatin1String("&#x"))) >= 0) {
            const int semi = s.indexOf(QLatin1Char(';'), at + 3);
            const int end = semi >= 0 ? semi + 1 : s.size();
            const QString ref = s.mid(at, end - at);
            const QString digits = s.mid(at + 3, (semi >= 0 ? semi : s.size()) - at - 3);
            // A reference is a Unicode code point; the digits stand in when they are not one.
            QString replacement;
            char32_t cp = 0;
            bool ok = !digits.isEmpty() && digits.size() <= 6;
            for (QChar c : digits) {
                const int v = hexValue(c);
                if (v < 0) { ok = false; break; }
                cp = cp * 16 + char32_t(v);
            }
            if (digits.isEmpty())
                replacement.clear();
            else if (ok && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
                replacement = QString::fromUcs4(&cp, 1);
            else
                replacement = digits;
            s.replace(ref, replacement);
        }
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
