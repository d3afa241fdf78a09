// Reads any bytes as a collection agency's return file: each line is taken or refused as a whole
// with a message, and every detail line taken names its title by a 10-character key.
#include "FuzzSupport.h"

#include "core/UserMessageError.h"
#include "finance/collection/CollectionReturn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = zc::finance::ReturnFileLines(zcfuzz::Bytes(data, size));
    zcfuzz::RefusalsAllowed<zc::core::UserMessageError>([&] {
        for (const zc::finance::ReturnLine& l : zc::finance::ParseReturnLines(lines)) {
            if (l.key.size() != 10 || (l.kind == '2' && (!l.paid.isValid() || !l.credited.isValid()))) __builtin_trap();
        }
    });
    return 0;
}
