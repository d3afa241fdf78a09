// Builds the element index over any text and walks it: every span it reports lies inside the text.
#include "fiscal/xml/XmlElementIndex.h"

#include <cstdint>
#include <string_view>

using namespace zc::fiscal::xml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    XmlElementIndex ix;
    ix.Build(text);
    for (int i = 0; i < ix.Count(); ++i) {
        const auto& e = ix.At(i);
        if (e.contentEnd < e.contentBegin || e.contentEnd > text.size() || e.last > uint32_t(ix.Count()))
            __builtin_trap();
        const std::string_view name = ix.Name(i);
        (void)ix.Content(i);
        (void)ix.Attribute(i, "versao");
        (void)ix.Attribute(i, "Id");
        // Finding a child by its own name from the parent chain must not walk outside the index.
        (void)ix.Find(i, XmlName(name));
        (void)ix.Find(-2, XmlName(name), i, true);
    }
    (void)ix.Find(-2, XmlName("infNFe"));
    return 0;
}
