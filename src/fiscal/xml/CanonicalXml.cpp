/*
 * Turns one element's text into its Canonical XML form in a single forward pass, without building
 * a tree. Canonicalizer moves the cursor p through the input and calls element() recursively for
 * each child. It writes through Out, which gathers bytes into an 8 KiB block before passing them
 * to the sink. Each element keeps its attributes in the shared m_attrs vector from index `first`,
 * then sorts them, writes them and cuts them off again. m_ns holds, for each open element, the
 * default namespace already rendered. Any construct outside the handled form makes each step
 * return false at once, and the whole call fails.
 */
#include "fiscal/xml/CanonicalXml.h"

#include <libxml/uri.h>

#include <algorithm>
#include <array>
#include <vector>

namespace zc::fiscal::xml {

namespace {

// Cap on the attributes of one element, counting the xmlns declaration. Reaching it refuses the
// element here (see the check in element()).
constexpr size_t kMaxAttributes = 64;

// Bytes that end a run of character data copied as it stands: markup, references, line ends and
// other control characters, and the lead of a multi-byte character (checked on its own).
constexpr std::array<bool, 256> kTextStop = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[size_t(c)] = true;
    // Bytes from 0x80 stop a run so that utf8() checks each multi-byte character. text() then
    // resumes the same run after it.
    for (int c = 0x80; c < 0x100; ++c) t[size_t(c)] = true;
    // '&' starts a reference, '<' ends the text, '>' must be escaped, and ']' is stopped on so
    // that "]]>" can be caught.
    for (char c : {'&', '<', '>', ']'}) t[size_t(c)] = true;
    return t;
}();

// Names are ASCII only and leave out ':'. A prefixed name or xml:lang therefore fails to parse and
// falls back.
bool isNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Canonicalisation takes a namespace name only when it parses as a URI with a scheme (libxml2's own
// rule); the names met are few, so the last one accepted is remembered.
bool absoluteUri(const std::string& v)
{
    // Kept per thread, so concurrent canonicalisations never share or lock it. A hit skips
    // xmlParseURI entirely.
    thread_local std::string last;
    if (!last.empty() && v == last) return true;
    xmlURIPtr uri = xmlParseURI(v.c_str());
    const bool ok = uri && uri->scheme && *uri->scheme;
    if (uri) xmlFreeURI(uri);
    if (ok) last = v;
    return ok;
}

// The XML 1.0 Char production. It is applied both to decoded UTF-8 and to numeric references, so
// &#0; or &#xFFFE; is refused.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Output buffered in blocks so the sink sees few, large pieces.
class Out {
public:
    // Holds the sink by reference, so the sink must outlive this object.
    explicit Out(const CanonicalSink& sink) : m_sink(sink) {}
    // The destructor sends the last partial block, so the bytes written before a failure also
    // reach the sink.
    ~Out() { flush(); }
    void put(char c)
    {
        if (m_n == sizeof m_buf) flush();
        m_buf[m_n++] = c;
    }
    void put(std::string_view s)
    {
        // A piece that does not fit flushes the block first, which keeps the bytes in order. A
        // piece larger than the whole block then goes straight to the sink.
        if (s.size() > sizeof m_buf - m_n) {
            flush();
            if (s.size() > sizeof m_buf) { m_sink(s.data(), s.size()); return; }
        }
        std::copy(s.begin(), s.end(), m_buf + m_n);
        m_n += s.size();
    }
    void flush()
    {
        if (m_n) m_sink(m_buf, m_n);
        m_n = 0;
    }

private:
    const CanonicalSink& m_sink;
    char m_buf[8192];
    size_t m_n = 0;
};

// Callers pass only values that passed isXmlChar, so there are no surrogates and nothing above
// 0x10FFFF. Example: U+00E9 gives 0xC3 (0xC0 | 0xE9>>6) and 0xA9 (0x80 | 0x29).
void putUtf8(std::string& s, char32_t c)
{
    if (c < 0x80) {
        s.push_back(char(c));
    } else if (c < 0x800) {
        s.push_back(char(0xC0 | (c >> 6)));
        s.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(char(0xE0 | (c >> 12)));
        s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(char(0x80 | (c & 0x3F)));
    } else {
        s.push_back(char(0xF0 | (c >> 18)));
        s.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(char(0x80 | (c & 0x3F)));
    }
}

struct Attribute {
    // A view into the input text, so the input must stay alive while the element is being written.
    std::string_view name;
    std::string value;  // decoded and normalised, UTF-8
};

class Canonicalizer {
public:
    Canonicalizer(std::string_view text, Out& out) : p(text.data()), end(text.data() + text.size()), m_out(out) {}

    bool run()
    {
        // The text must begin at '<': a declaration, byte-order mark or leading blank all fall
        // back.
        if (p == end || *p != '<') return false;
        if (!element()) return false;
        // Nothing may follow the element.
        return p == end;
    }

private:
    const char* p;
    const char* end;
    Out& m_out;
    // The default namespace rendered by the nearest output ancestor, per open element.
    std::vector<std::string> m_ns{std::string()};
    // Shared by every level of the recursion. Each element() owns only the slice from its own
    // `first` onwards.
    std::vector<Attribute> m_attrs;

    bool name(std::string_view& n)
    {
        const char* b = p;
        if (p == end || !isNameStart(static_cast<unsigned char>(*p))) return false;
        ++p;
        while (p != end && isNameChar(static_cast<unsigned char>(*p))) ++p;
        n = std::string_view(b, size_t(p - b));
        return true;
    }

    bool spaces()
    {
        const char* b = p;
        while (p != end && isSpace(static_cast<unsigned char>(*p))) ++p;
        // Reports whether at least one blank was consumed, because element() needs a blank before
        // each attribute.
        return p != b;
    }

    // One UTF-8 character at p, checked as an XML character.
    bool utf8(char32_t& c)
    {
        const unsigned char b0 = static_cast<unsigned char>(*p);
        int extra;
        char32_t min;
        // The lead byte fixes how many continuation bytes follow and the smallest value allowed.
        // 0xC0, 0xC1 and leads above 0xF4 are refused outright.
        if (b0 < 0x80) { c = b0; extra = 0; min = 0; }
        else if (b0 >= 0xC2 && b0 <= 0xDF) { c = b0 & 0x1F; extra = 1; min = 0x80; }
        else if (b0 >= 0xE0 && b0 <= 0xEF) { c = b0 & 0x0F; extra = 2; min = 0x800; }
        else if (b0 >= 0xF0 && b0 <= 0xF4) { c = b0 & 0x07; extra = 3; min = 0x10000; }
        else return false;
        // Fewer than `extra` bytes remain after the lead.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            const unsigned char b = static_cast<unsigned char>(p[i]);
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3F);
        }
        // `min` rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. Values of
        // 0xF4 above 0x10FFFF fail isXmlChar.
        if (c < min || (c >= 0xD800 && c <= 0xDFFF) || !isXmlChar(c)) return false;
        // p moves only on success, so a failed check leaves the cursor on the lead byte.
        p += extra + 1;
        return true;
    }

    // A reference after '&': the predefined five or a numeric one.
    bool reference(char32_t& c)
    {
        ++p;  // '&'
        // The ';' must appear within 12 characters; a longer reference is refused.
        const char* semi = std::find(p, std::min(end, p + 12), ';');
        if (semi == std::min(end, p + 12)) return false;
        const std::string_view r(p, size_t(semi - p));
        if (r == "amp") c = '&';
        else if (r == "lt") c = '<';
        else if (r == "gt") c = '>';
        else if (r == "quot") c = '"';
        else if (r == "apos") c = '\'';
        else if (r.size() >= 2 && r[0] == '#') {
            // Only a lower-case 'x' marks hex. "#X41" is read as decimal and fails on the 'X'.
            const bool hex = r[1] == 'x';
            const std::string_view digits = r.substr(hex ? 2 : 1);
            // At most 8 digits keeps v inside 32 bits. isXmlChar then refuses anything out of
            // range. Example: "#x41" gives 0x41, 'A'.
            if (digits.empty() || digits.size() > 8) return false;
            uint32_t v = 0;
            for (char d : digits) {
                int x;
                if (d >= '0' && d <= '9') x = d - '0';
                else if (hex && d >= 'a' && d <= 'f') x = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') x = d - 'A' + 10;
                else return false;
                v = v * (hex ? 16 : 10) + uint32_t(x);
            }
            if (!isXmlChar(v)) return false;
            c = v;
        } else {
            return false;
        }
        p = semi + 1;
        return true;
    }

    // Normalises an attribute value as CDATA. A literal tab, LF, CR or CR LF becomes a blank,
    // while references are decoded. So &#xA; gives a real LF, which putAttributeValue later writes
    // back as &#xA;.
    bool attributeValue(std::string& v)
    {
        if (p == end || (*p != '"' && *p != '\'')) return false;
        const char quote = *p++;
        v.clear();
        for (;;) {
            if (p == end) return false;
            const char c = *p;
            if (c == quote) { ++p; return true; }
            // A literal '<' is not allowed inside an attribute value.
            if (c == '<') return false;
            if (c == '&') {
                char32_t r;
                if (!reference(r)) return false;
                putUtf8(v, r);
                continue;
            }
            if (c == '\r') {
                // A line end (CR LF or a lone CR) is one blank.
                ++p;
                if (p != end && *p == '\n') ++p;
                v.push_back(' ');
                continue;
            }
            if (c == '\n' || c == '\t') { ++p; v.push_back(' '); continue; }
            const char* b = p;
            char32_t u;
            if (!utf8(u)) return false;
            // A checked character is kept as its original bytes.
            v.append(b, size_t(p - b));
        }
    }

    // Escapes an attribute value the canonical way: & < " and tab, LF, CR are escaped, while '>'
    // and '\'' stay literal. The unescaped stretches in between are copied in one piece each.
    void putAttributeValue(std::string_view v)
    {
        const char* run = v.data();
        const char* e = v.data() + v.size();
        for (const char* q = run; q != e; ++q) {
            const char* esc = nullptr;
            switch (*q) {
            case '&': esc = "&amp;"; break;
            case '<': esc = "&lt;"; break;
            case '"': esc = "&quot;"; break;
            case '\t': esc = "&#x9;"; break;
            case '\n': esc = "&#xA;"; break;
            case '\r': esc = "&#xD;"; break;
            default: continue;
            }
            m_out.put(std::string_view(run, size_t(q - run)));
            m_out.put(esc);
            run = q + 1;
        }
        m_out.put(std::string_view(run, size_t(e - run)));
    }

    // Character data up to the next '<'.
    bool text()
    {
        while (p != end && *p != '<') {
            // The clean run goes out in one piece.
            const char* run = p;
            while (p != end) {
                const unsigned char c = static_cast<unsigned char>(*p);
                if (!kTextStop[c]) {
                    ++p;
                    continue;
                }
                // An ASCII stop byte ends the run. A lead byte is checked by utf8(), which moves p
                // past the whole character, and the run goes on.
                if (c < 0x80) break;
                char32_t u;
                if (!utf8(u)) return false;
            }
            m_out.put(std::string_view(run, size_t(p - run)));
            if (p == end || *p == '<') break;
            const char c = *p;
            if (c == '&') {
                char32_t r;
                if (!reference(r)) return false;
                // '&', '<' and '>' are escaped again. A CR from a reference becomes &#xD; so that
                // line-end normalisation does not swallow it. Anything else goes out as raw UTF-8,
                // e.g. &quot; becomes '"' and &#233; becomes C3 A9.
                switch (r) {
                case '&': m_out.put("&amp;"); break;
                case '<': m_out.put("&lt;"); break;
                case '>': m_out.put("&gt;"); break;
                case '\r': m_out.put("&#xD;"); break;
                default: {
                    std::string s;
                    putUtf8(s, r);
                    m_out.put(s);
                }
                }
            } else if (c == '>') {
                ++p;
                m_out.put("&gt;");
            } else if (c == ']') {
                // "]]>" is not allowed in content.
                if (end - p >= 3 && p[1] == ']' && p[2] == '>') return false;
                ++p;
                m_out.put(']');
            } else if (c == '\r') {
                // A literal CR or CR LF becomes one LF, unlike a CR that comes from a reference.
                ++p;
                if (p != end && *p == '\n') ++p;
                m_out.put('\n');
            } else if (c == '\n' || c == '\t') {
                ++p;
                m_out.put(c);
            } else {
                return false;  // other control characters
            }
        }
        return true;
    }

    bool element()
    {
        // Writes the start tag with its namespace and sorted attributes, then the content
        // recursively, then the end tag. An empty-element tag also comes out as a start and end
        // pair.
        ++p;  // '<'
        std::string_view tag;
        if (!name(tag)) return false;
        const size_t first = m_attrs.size();
        std::string declared;
        bool hasDecl = false;
        bool empty = false;
        for (;;) {
            const bool sp = spaces();
            if (p == end) return false;
            if (*p == '>') { ++p; break; }
            if (*p == '/') {
                if (end - p < 2 || p[1] != '>') return false;
                p += 2;
                empty = true;
                break;
            }
            // An attribute must be separated by a blank from the tag name or from the previous
            // attribute.
            if (!sp) return false;
            // Many attributes are left to libxml2 behind its own guard (the duplicate check is pairwise).
            if (m_attrs.size() - first + (hasDecl ? 1 : 0) >= kMaxAttributes) return false;
            std::string_view an;
            if (!name(an)) return false;
            spaces();
            if (p == end || *p != '=') return false;
            ++p;
            spaces();
            std::string value;
            if (!attributeValue(value)) return false;
            // The default namespace declaration is kept apart from m_attrs, and a second one is
            // refused.
            if (an == "xmlns") {
                if (hasDecl) return false;
                // Relative or unusual namespace names are left to libxml2 (canonicalisation refuses
                // what does not parse as an absolute URI).
                if (!value.empty() && (value.find('\0') != std::string::npos || !absoluteUri(value))) return false;
                hasDecl = true;
                declared = std::move(value);
                continue;
            }
            if (an.size() >= 3 && (an[0] | 0x20) == 'x' && (an[1] | 0x20) == 'm' && (an[2] | 0x20) == 'l')
                return false;  // names reserved to XML
            // The duplicate check compares only against this element's own slice.
            for (size_t i = first; i < m_attrs.size(); ++i)
                if (m_attrs[i].name == an) return false;
            m_attrs.push_back({an, std::move(value)});
        }

        m_out.put('<');
        m_out.put(tag);
        const std::string& rendered = m_ns.back();
        // `inScope` is what the children inherit. `rendered` is what the output already declares.
        const std::string& inScope = hasDecl ? declared : rendered;
        // The declaration is written only when it changes what is in scope. A child repeating its
        // parent's xmlns="urn:a" gets none; xmlns="" under "urn:a" is written; xmlns="" on the
        // root is dropped, because the first m_ns entry is empty.
        if (hasDecl && declared != rendered) {
            m_out.put(" xmlns=\"");
            putAttributeValue(declared);
            m_out.put('"');
        }
        // With no prefixes, canonical order is plain byte order of the names. The namespace
        // declaration, written above, comes first.
        std::sort(m_attrs.begin() + std::ptrdiff_t(first), m_attrs.end(),
                  [](const Attribute& a, const Attribute& b) { return a.name < b.name; });
        for (size_t i = first; i < m_attrs.size(); ++i) {
            m_out.put(' ');
            m_out.put(m_attrs[i].name);
            m_out.put("=\"");
            putAttributeValue(m_attrs[i].value);
            m_out.put('"');
        }
        // The slice is trimmed before any child is parsed, so the children reuse the same indexes.
        m_attrs.resize(first);
        m_out.put('>');

        if (!empty) {
            m_ns.push_back(inScope);
            for (;;) {
                if (!text()) return false;
                if (p == end) return false;
                // p at '<'
                if (end - p >= 2 && p[1] == '/') {
                    p += 2;
                    std::string_view closing;
                    // The end tag must repeat the start tag's name exactly.
                    if (!name(closing) || closing != tag) return false;
                    spaces();
                    if (p == end || *p != '>') return false;
                    ++p;
                    break;
                }
                // Comments, CDATA, DOCTYPE and processing instructions are refused in content.
                if (end - p >= 2 && (p[1] == '!' || p[1] == '?')) return false;
                // Limits nesting to bound the recursion depth.
                if (m_ns.size() > 256) return false;
                if (!element()) return false;
            }
            m_ns.pop_back();
        }
        m_out.put("</");
        m_out.put(tag);
        m_out.put('>');
        return true;
    }
};

}  // namespace

bool CanonicalizeSimpleElement(std::string_view element, const CanonicalSink& sink)
{
    // `out` flushes when it goes out of scope, including after a false result.
    Out out(sink);
    return Canonicalizer(element, out).run();
}

bool CanonicalizeSimpleElement(std::string_view element, std::string& out)
{
    // Cleared first, and the sink appends by reference to the same string.
    out.clear();
    const CanonicalSink sink = [&out](const char* d, size_t n) { out.append(d, n); };
    return CanonicalizeSimpleElement(element, sink);
}

}  // namespace zc::fiscal::xml
