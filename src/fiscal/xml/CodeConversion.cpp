#include "fiscal/xml/CodeConversion.h"

namespace zc::fiscal::xml::detail {

bool sameCodeNoCase(const QString& text, const char* code)
{
    const qsizetype n = qsizetype(std::char_traits<char>::length(code));
    if (text.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t a = text.at(i).unicode();
        char16_t b = static_cast<unsigned char>(code[i]);
        if (a >= 'A' && a <= 'Z') a = char16_t(a + 32);
        if (b >= 'A' && b <= 'Z') b = char16_t(b + 32);
        if (a != b) return false;
    }
    return true;
}

}  // namespace zc::fiscal::xml::detail
