#include "fiscal/xml/XmlElementIndex.h"

#include "fiscal/xml/DFeException.h"

#include <QString>
#include <cstring>
#include <limits>

namespace zc::fiscal::xml {

namespace {

bool isNameEnd(char c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool sameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

void XmlElementIndex::Clear()
{
    m_text = {};
    m_elems.clear();
    m_open.clear();
}

void XmlElementIndex::Build(std::string_view text)
{
    Clear();
    if (text.size() >= size_t(std::numeric_limits<uint32_t>::max()))
        throw ERIRiException(QStringLiteral("Documento XML grande demais para ser lido"));
    m_text = text;
    m_elems.reserve(text.size() / 40 + 8);
    const char* const base = text.data();
    const size_t n = text.size();
    size_t i = 0;

    const auto skipPast = [&](size_t from, const char* marker) {
        const size_t at = text.find(marker, from);
        return at == std::string_view::npos ? n : at + std::strlen(marker);
    };

    while (i < n) {
        const void* hit = std::memchr(base + i, '<', n - i);
        if (!hit) break;
        const size_t lt = size_t(static_cast<const char*>(hit) - base);
        if (lt + 1 >= n) break;
        const char c = base[lt + 1];
        if (c == '?') { i = skipPast(lt + 2, "?>"); continue; }
        if (c == '!') {
            if (text.compare(lt, 4, "<!--") == 0) i = skipPast(lt + 4, "-->");
            else if (text.compare(lt, 9, "<![CDATA[") == 0) i = skipPast(lt + 9, "]]>");
            else i = skipPast(lt + 2, ">");
            continue;
        }
        if (c == '/') {
            // End tag: close the innermost open element of that name; the ones opened inside it and
            // never closed stay unclosed.
            size_t p = lt + 2;
            size_t nameBegin = p;
            while (p < n && !isNameEnd(base[p])) {
                if (base[p] == ':') nameBegin = p + 1;
                ++p;
            }
            const std::string_view name = text.substr(nameBegin, p - nameBegin);
            const size_t gt = text.find('>', p);
            i = gt == std::string_view::npos ? n : gt + 1;
            for (size_t k = m_open.size(); k-- > 0;) {
                Element& e = m_elems[m_open[k]];
                if (name != std::string_view(base + e.name, e.nameLen)) continue;
                for (size_t u = m_open.size() - 1; u > k; --u) {
                    Element& lost = m_elems[m_open[u]];
                    lost.contentEnd = lost.contentBegin;
                    lost.last = uint32_t(m_elems.size());
                }
                e.contentEnd = uint32_t(lt);
                e.last = uint32_t(m_elems.size());
                e.closed = true;
                m_open.resize(k);
                break;
            }
            continue;
        }
        // Start tag.
        size_t p = lt + 1;
        size_t nameBegin = p;
        while (p < n && !isNameEnd(base[p])) {
            if (base[p] == ':') nameBegin = p + 1;
            ++p;
        }
        if (p == lt + 1 || p - nameBegin > 0xFFFF) { i = lt + 1; continue; }
        Element e;
        e.start = uint32_t(lt);
        e.name = uint32_t(nameBegin);
        e.nameLen = uint16_t(p - nameBegin);
        e.attrs = uint32_t(p);
        // The end of the start tag; a '>' inside a quoted attribute value does not end it.
        char quote = 0;
        size_t q = p;
        for (; q < n; ++q) {
            const char ch = base[q];
            if (quote) { if (ch == quote) quote = 0; }
            else if (ch == '"' || ch == '\'') quote = ch;
            else if (ch == '>') break;
        }
        if (q >= n) break;  // a start tag cut short ends the text
        const bool selfClosing = q > p && base[q - 1] == '/';
        e.contentBegin = uint32_t(q + 1);
        e.contentEnd = e.contentBegin;
        const uint32_t index = uint32_t(m_elems.size());
        if (selfClosing) {
            e.closed = true;
            e.last = index + 1;
            m_elems.push_back(e);
        } else {
            m_elems.push_back(e);
            m_open.push_back(index);
        }
        i = q + 1;
    }
    for (uint32_t k : m_open) {
        Element& lost = m_elems[k];
        lost.contentEnd = lost.contentBegin;
        lost.last = uint32_t(m_elems.size());
    }
    m_open.clear();
}

int XmlElementIndex::Find(int parent, std::string_view name, int after, bool ignoreCase) const
{
    int begin = parent < 0 ? 0 : parent + 1;
    const int end = parent < 0 ? Count() : int(m_elems[size_t(parent)].last);
    if (after >= begin) begin = after + 1;
    const size_t len = name.size();
    for (int i = begin; i < end; ++i) {
        const Element& e = m_elems[size_t(i)];
        if (e.nameLen != len || !e.closed) continue;
        const std::string_view candidate(m_text.data() + e.name, len);
        if (ignoreCase ? sameNoCase(candidate, name) : candidate == name) return i;
    }
    return -1;
}

int XmlElementIndex::FindNth(int parent, std::string_view name, int n, bool ignoreCase) const
{
    int at = -1;
    for (int k = 0; k < n; ++k) {
        at = Find(parent, name, at, ignoreCase);
        if (at < 0) return -1;
    }
    return at;
}

std::string_view XmlElementIndex::Content(int e) const
{
    if (e < 0) return {};
    const Element& el = m_elems[size_t(e)];
    return m_text.substr(el.contentBegin, el.contentEnd - el.contentBegin);
}

std::string_view XmlElementIndex::Attribute(int e, std::string_view name, bool* found) const
{
    if (found) *found = false;
    if (e < 0 || name.empty()) return {};
    const Element& el = m_elems[size_t(e)];
    const std::string_view tag = m_text.substr(el.attrs, el.contentBegin - 1 - el.attrs);
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        const bool startsWord = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\r'
                                           || tag[at - 1] == '\n' || tag[at - 1] == ':');
        size_t p = at + name.size();
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\r' || tag[p] == '\n')) ++p;
        if (!startsWord || p >= tag.size() || tag[p] != '=') { ++at; continue; }
        ++p;
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\r' || tag[p] == '\n')) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return {};
        const char quote = tag[p];
        const size_t close = tag.find(quote, p + 1);
        if (close == std::string_view::npos) return {};
        if (found) *found = true;
        return tag.substr(p + 1, close - p - 1);
    }
    return {};
}

}  // namespace zc::fiscal::xml
