#pragma once
// A one-pass index of the elements of an XML text (UTF-8), for readers that pull many fields out of
// large fiscal documents. Built in time linear in the text and then searched by element name, it
// replaces repeated substring searches over the whole text. It resolves nothing: no entity, no DTD, no
// external reference is ever read, so a hostile document can cost no more than its own length.
// Contents come back raw (entity references and CDATA markers included); decoding is the caller's.

#include <cstdint>
#include <string_view>
#include <vector>

namespace zc::fiscal::xml {

// An element name with its hash, worked out at compile time for the literal names readers ask for.
struct XmlName {
    std::string_view text;
    uint32_t hash = 0;

    // FNV-1a of the name in ASCII lower case.
    static constexpr uint32_t HashOf(std::string_view name)
    {
        uint32_t h = 2166136261u;
        for (char c : name) {
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
            h = (h ^ uint8_t(c)) * 16777619u;
        }
        return h;
    }
    template <size_t N>
    consteval XmlName(const char (&s)[N]) : text(s, N - 1), hash(HashOf(std::string_view(s, N - 1))) {}
    explicit XmlName(std::string_view s) : text(s), hash(HashOf(s)) {}
};

class XmlElementIndex {
public:
    struct Element {
        uint32_t start = 0;         // the '<' of the start tag
        uint32_t name = 0;          // the local name (after a prefix and its colon)
        uint32_t attrs = 0;         // just after the name
        uint32_t contentBegin = 0;  // just after the start tag's '>'
        uint32_t contentEnd = 0;    // the '<' of the end tag; contentBegin for an empty element
        uint32_t last = 0;          // index one past the element's last descendant
        uint32_t hash = 0;          // XmlName::HashOf the local name, so most names differ at once
        int32_t slot = -1;          // the name's entry in the table of names
        uint16_t nameLen = 0;
        bool closed = false;        // false when the text never closes it
    };

    // Indexes the text, which must outlive the index. A text of 4 GiB or more is refused with
    // ERIRiException.
    void Build(std::string_view text);
    void Clear();

    std::string_view Text() const { return m_text; }
    int Count() const { return int(m_elems.size()); }
    const Element& At(int i) const { return m_elems[size_t(i)]; }
    std::string_view Name(int i) const { return m_text.substr(At(i).name, At(i).nameLen); }

    // The first closed element named `name` after index `after`, among the descendants of `parent`
    // (-1: the whole text), in document order; -1 when there is none. Names compare exactly or, with
    // ignoreCase, without regard to ASCII letter case.
    int Find(int parent, const XmlName& name, int after = -1, bool ignoreCase = false) const;
    // Raw text between the start and the end tag; empty for -1 or an unclosed element.
    std::string_view Content(int e) const;
    // Raw value of an attribute of the element's start tag; empty when absent. `found` tells the two
    // apart when given.
    std::string_view Attribute(int e, std::string_view name, bool* found = nullptr) const;

    // Names equal without regard to ASCII letter case.
    static bool SameName(std::string_view a, std::string_view b);

private:
    struct Slot {
        uint32_t hash = 0;
        int32_t count = -1;  // -1: free
        uint32_t start = 0;  // of this name's elements in m_byName
    };
    bool matches(const Element& e, const XmlName& name, bool ignoreCase) const
    {
        if (e.hash != name.hash || e.nameLen != name.text.size() || !e.closed) return false;
        const std::string_view candidate(m_text.data() + e.name, e.nameLen);
        return ignoreCase ? SameName(candidate, name.text) : candidate == name.text;
    }
    std::string_view m_text;
    // Elements by name hash, each name's in document order, so a search finds the first element of a
    // name inside a group by bisection instead of visiting the group.
    std::vector<Slot> m_slots;
    std::vector<int32_t> m_byName;
    bool m_slotsFull = false;
    std::vector<Element> m_elems;
    std::vector<uint32_t> m_open;  // stack of open elements while building
};

}  // namespace zc::fiscal::xml
