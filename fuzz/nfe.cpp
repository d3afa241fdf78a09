// Property of the NF-e reader: a note it accepts is written back by the writer, and that text reads
// again into the same model and writes again into the same text (the first write settles the forms
// the writer normalises: widths, decimals, defaults).
#include "FuzzSupport.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/NFeR.h"
#include "fiscal/xml/NFeW.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zc::fiscal::xml;

namespace {

std::string Write(TNFe& nfe)
{
    TNFeW w(nfe);
    w.TimeZoneConf.ModoDeteccao = tzManual;
    w.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    w.GerarXml();
    return w.Gerador().xml();
}

// Shows where the two texts part, so a failure says what to look at.
[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t from = at > 120 ? at - 120 : 0;
    fprintf(stderr, "%s at byte %zu\nfirst:  %s\nsecond: %s\n", what, at, a.substr(from, 240).c_str(),
            b.substr(from, 240).c_str());
    // ZC_FUZZ_DUMP=<folder> keeps both texts for a closer look.
    if (const char* dir = std::getenv("ZC_FUZZ_DUMP")) {
        for (const auto& [name, text] : {std::pair{"/first.xml", &a}, std::pair{"/second.xml", &b}})
            if (FILE* f = std::fopen((std::string(dir) + name).c_str(), "wb")) {
                std::fwrite(text->data(), 1, text->size(), f);
                std::fclose(f);
            }
    }
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TNFe lida;
    try {
        TNFeR r(lida);
        r.LerXml(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ERIRiException&) {
        return 0;  // refused with the reader's message
    }
    const std::string first = Write(lida);
    TNFe segunda;
    TNFeR(segunda).LerXml(first);
    const std::string second = Write(segunda);
    TNFe terceira;
    TNFeR(terceira).LerXml(second);
    if (second != first) Fail("the second write differs", first, second);
    if (!(terceira == segunda)) Fail("the model read again differs", first, second);
    return 0;
}
