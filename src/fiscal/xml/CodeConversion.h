#pragma once
// The two table routines under every code conversion of the fiscal documents: a table is an ordered
// list of (code text, enumeration value) rows, and the order of the rows decides which row wins.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <span>

namespace zc::fiscal::xml {

template <class E>
struct TConvRow {
    const char* code;
    E value;
};

namespace detail {
// The text of a code of the static tables below, made once per thread and shared after: a writer asks
// for the same few codes on every item of every document.
QString InternedCode(const char* code);

// Whole-text comparison ignoring ASCII letter case (every code of the fiscal tables is ASCII). Inline
// and walking both texts at once: the tables are read for every coded field of every document.
inline bool sameCodeNoCase(const QString& text, const char* code)
{
    const char16_t* a = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        char16_t b = static_cast<unsigned char>(code[i]);
        if (b == 0) return false;
        char16_t c = a[i];
        if (c >= 'A' && c <= 'Z') c = char16_t(c + 32);
        if (b >= 'A' && b <= 'Z') b = char16_t(b + 32);
        if (c != b) return false;
    }
    return code[i] == '\0';
}
}

// The text of a value: the last row that carries it; the empty text when none does.
template <class E>
QString EnumToStrByTable(E value, std::span<const TConvRow<E>> rows)
{
    const char* found = nullptr;
    for (const auto& r : rows)
        if (r.value == value) found = r.code;
    return found ? detail::InternedCode(found) : QString();
}

// The value of a text: the last matching row; when none matches, ok is false and the result is the
// value of the first row. Texts are not trimmed.
template <class E>
E StrToEnumByTable(bool& ok, const QString& text, std::span<const TConvRow<E>> rows)
{
    ok = false;
    E result = rows.empty() ? E{} : rows.front().value;
    for (const auto& r : rows) {
        if (detail::sameCodeNoCase(text, r.code)) {
            result = r.value;
            ok = true;
        }
    }
    return result;
}

// The text at the value's ordinal in a list with one text per member.
template <class E>
QString EnumToStrByIndex(E value, std::span<const char* const> texts)
{
    const auto i = size_t(value);
    return i < texts.size() ? detail::InternedCode(texts[i]) : QString();
}

}  // namespace zc::fiscal::xml
