/*
 * Builds a flat, document-ordered list of elements from one forward scan of the text, using a
 * stack of open elements to give each one its content range and `last`, the index just past its
 * descendants. Element names are hashed into a 1024-slot open-addressing table, and each slot's
 * elements are then laid out side by side in m_byName by counting and prefix sums. Find limits a
 * search to the parent's index range [parent+1, last) and either bisects that name's list or walks
 * the range. Content and Attribute return slices of the indexed text, so the text must outlive
 * every view handed out.
 */
#include "fiscal/xml/XmlElementIndex.h"

#include "fiscal/xml/DFeException.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace zc::fiscal::xml {

namespace {

// Characters that end an element name, looked up rather than compared one by one.
constexpr auto kNameEnd = [] {
    // A lookup table over all 256 byte values, filled at compile time, so bytes of 128 and above
    // index it without going out of range.
    std::array<bool, 256> t{};
    for (unsigned char c : {'>', '/', ' ', '\t', '\r', '\n'}) t[c] = true;
    return t;
}();

bool isNameEnd(char c) { return kNameEnd[static_cast<unsigned char>(c)]; }

}  // namespace

bool XmlElementIndex::SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters are folded; other bytes, including every byte of a multi-byte UTF-8
        // character, must be identical.
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

void XmlElementIndex::Clear()
{
    m_text = {};
    m_elems.clear();
    m_open.clear();
    m_slots.clear();
    m_byName.clear();
    m_slotsFull = false;
}



void XmlElementIndex::Build(std::string_view text)
{
    Clear();
    // Offsets are stored as uint32_t. Refusing a text of 2^32−1 bytes or more, before anything is
    // indexed, keeps every offset and the end position within range.
    if (text.size() >= size_t(std::numeric_limits<uint32_t>::max()))
        throw ERIRiException(QStringLiteral("Documento XML grande demais para ser lido"));
    m_text = text;
    // Fiscal XML has about one element every 30 to 40 bytes.
    m_elems.reserve(text.size() / 24 + 8);
    const char* const base = text.data();
    const size_t n = text.size();
    size_t i = 0;

    // A fiscal document uses a few hundred names; a text with more is searched by visiting groups.
    m_slots.assign(1024, Slot());
    m_slotsFull = false;
    const size_t mask = m_slots.size() - 1;
    // The table entry of a name hash, counting one more element of it.
    const auto link = [&](uint32_t hash) -> int32_t {
        if (m_slotsFull) return -1;
        for (size_t probe = 0, at = hash & mask; probe <= mask; ++probe, at = (at + 1) & mask) {
            Slot& slot = m_slots[at];
            if (slot.count < 0) {
                slot.hash = hash;
                slot.count = 1;
                return int32_t(at);
            }
            if (slot.hash == hash) {
                ++slot.count;
                return int32_t(at);
            }
        }
        m_slotsFull = true;  // too many names: searches fall back to visiting the group
        return -1;
    };
    const auto skipPast = [&](size_t from, const char* marker) {
        const size_t at = text.find(marker, from);
        // A marker that never appears sends the scan to the end of the text, so an unterminated
        // comment, CDATA section or instruction ends the indexing.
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
                // The name restarts after each colon, so "ds:Signature" is indexed as "Signature"
                // and prefixes play no part in matching.
                if (base[p] == ':') nameBegin = p + 1;
                ++p;
            }
            const std::string_view name = text.substr(nameBegin, p - nameBegin);
            const size_t gt = text.find('>', p);
            i = gt == std::string_view::npos ? n : gt + 1;
            // The search runs from the innermost open element outward and compares names exactly;
            // an end tag with no open element of that name is ignored.
            for (size_t k = m_open.size(); k-- > 0;) {
                Element& e = m_elems[m_open[k]];
                if (name != std::string_view(base + e.name, e.nameLen)) continue;
                // For "<a><b></a>", b is abandoned. Its content becomes empty, its `last` covers
                // everything opened since it started, and it stays unclosed, so Find never returns
                // it.
                for (size_t u = m_open.size() - 1; u > k; --u) {
                    Element& lost = m_elems[m_open[u]];
                    lost.contentEnd = lost.contentBegin;
                    lost.last = uint32_t(m_elems.size());
                }
                e.contentEnd = uint32_t(lt);
                // Every element pushed since this one opened lies inside it, so the current count
                // is one past its last descendant.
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
        // A '<' followed directly by a name-ending character (such as "< " or "<>") is not a tag.
        // The same goes for a local name too long for the 16-bit nameLen. In both cases the scan
        // resumes one byte after the '<'.
        if (p == lt + 1 || p - nameBegin > 0xFFFF) { i = lt + 1; continue; }
        Element e;
        e.start = uint32_t(lt);
        e.name = uint32_t(nameBegin);
        e.nameLen = uint16_t(p - nameBegin);
        e.attrs = uint32_t(p);
        e.hash = XmlName::HashOf(text.substr(nameBegin, p - nameBegin));
        // The end of the start tag; a '>' inside a quoted attribute value does not end it.
        char quote = 0;
        size_t q = p;
        if (q < n && base[q] != '>') {
            for (; q < n; ++q) {
                const char ch = base[q];
                if (quote) { if (ch == quote) quote = 0; }
                else if (ch == '"' || ch == '\'') quote = ch;
                else if (ch == '>') break;
            }
        }
        // The open elements left behind are finished as unclosed in the loop after this one.
        if (q >= n) break;  // a start tag cut short ends the text
        // "<br/>" ends its name at the '/', so q reaches the '>' with the '/' just before it and
        // the element closes at once with empty content.
        const bool selfClosing = q > p && base[q - 1] == '/';
        e.contentBegin = uint32_t(q + 1);
        e.contentEnd = e.contentBegin;
        // The index is taken before push_back, so it is the position the element will have in
        // m_elems.
        const uint32_t index = uint32_t(m_elems.size());
        e.slot = link(e.hash);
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
    // With a full table, m_byName stays empty and Find always walks the index range.
    if (m_slotsFull) return;
    uint32_t start = 0;
    for (Slot& slot : m_slots) {
        if (slot.count < 0) continue;
        // A prefix sum: each slot's start is the number of elements in earlier slots. Counts of 3
        // and 1 give starts of 0 and 3. The count is reset to serve as the fill cursor below.
        slot.start = start;
        start += uint32_t(slot.count);
        slot.count = 0;
    }
    m_byName.resize(m_elems.size());
    // Filling in index order keeps each name's list in ascending document order, which the
    // lower_bound in Find depends on.
    for (size_t i = 0; i < m_elems.size(); ++i) {
        Slot& slot = m_slots[size_t(m_elems[i].slot)];
        m_byName[slot.start + uint32_t(slot.count++)] = int32_t(i);
    }
}

int XmlElementIndex::Find(int parent, const XmlName& name, int after, bool ignoreCase) const
{
    // For parent 5 with last 40 and after 12, the search covers indices 13 to 39.
    int begin = parent < 0 ? 0 : parent + 1;
    const int end = parent < 0 ? Count() : int(m_elems[size_t(parent)].last);
    if (after >= begin) begin = after + 1;
    if (!m_slotsFull && !m_slots.empty()) {
        const size_t mask = m_slots.size() - 1;
        for (size_t probe = 0, at = name.hash & mask; probe <= mask; ++probe, at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            // Probing fills consecutive slots, so reaching a free slot before the hash proves no
            // element carries this hash.
            if (slot.count < 0) return -1;  // no element of the text has this name
            if (slot.hash != name.hash) continue;
            // A small group is visited in place, its elements lying side by side; in a large one the
            // name's own elements are bisected.
            if (end - begin > 32) {
                const int32_t* first = m_byName.data() + slot.start;
                const int32_t* last = first + slot.count;
                // Slot elements sharing a hash may differ in name, so each candidate is still
                // checked by matches().
                for (const int32_t* it = std::lower_bound(first, last, begin); it != last && *it < end; ++it)
                    if (matches(m_elems[size_t(*it)], name, ignoreCase)) return *it;
                return -1;
            }
            // A range of 32 elements or fewer falls through to the walk below.
            break;
        }
    }
    for (int i = begin; i < end; ++i)
        if (matches(m_elems[size_t(i)], name, ignoreCase)) return i;
    return -1;
}

std::string_view XmlElementIndex::Content(int e) const
{
    if (e < 0) return {};
    const Element& el = m_elems[size_t(e)];
    // Both unclosed elements and empty ones have contentEnd equal to contentBegin, which yields an
    // empty view.
    return m_text.substr(el.contentBegin, el.contentEnd - el.contentBegin);
}

std::string_view XmlElementIndex::Attribute(int e, std::string_view name, bool* found) const
{
    if (found) *found = false;
    if (e < 0 || name.empty()) return {};
    const Element& el = m_elems[size_t(e)];
    // Only the start tag after the name is searched, up to just before its '>'; a self-closing
    // tag's trailing '/' is included.
    const std::string_view tag = m_text.substr(el.attrs, el.contentBegin - 1 - el.attrs);
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // The name must follow whitespace or a colon, so looking for "Id" also matches a prefixed
        // "ds:Id". The comparison is case-sensitive.
        const bool startsWord = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\r'
                                           || tag[at - 1] == '\n' || tag[at - 1] == ':');
        size_t p = at + name.size();
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\r' || tag[p] == '\n')) ++p;
        if (!startsWord || p >= tag.size() || tag[p] != '=') { ++at; continue; }
        ++p;
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t' || tag[p] == '\r' || tag[p] == '\n')) ++p;
        // A matching name followed by '=' and an unquoted value ends the search, returning empty
        // with found left false.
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
