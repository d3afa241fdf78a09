// Decodes any line of the configuration file; what decodes must encode back to the same line
// (less the ignored tail that does not fill a group).
#include "FuzzSupport.h"

#include "core/MachineRoutines.h"

#include <stdexcept>

using namespace zc::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromUtf8(zcfuzz::Bytes(data, size));
    zcfuzz::RefusalsAllowed<std::invalid_argument>([&] {
        const QString text = DecodeConfigLine(line, kConfigLineKey);
        const QString back = EncodeConfigLine(text, kConfigLineKey);
        if (back != line.left(back.size()) || line.size() - back.size() >= 3) __builtin_trap();
    });
    return 0;
}
