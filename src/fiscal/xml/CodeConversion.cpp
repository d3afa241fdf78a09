#include "fiscal/xml/CodeConversion.h"

namespace zc::fiscal::xml::detail {

bool sameCodeNoCase(const QString& text, const char* code)
{
    // Walks both at once: the tables are read for every coded field of every document, so the code's
    // length is not measured first.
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

}  // namespace zc::fiscal::xml::detail
