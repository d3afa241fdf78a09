// Parses any bytes with the safe XML parser: a document or a message, never both nor neither.
#include "FuzzSupport.h"

#include "fiscal/xml/SafeXml.h"

using namespace zc::fiscal::xml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    XmlDocPtr doc = ParseXmlSafely(zcfuzz::Bytes(data, size), &error);
    if (bool(doc) == !error.isEmpty()) __builtin_trap();
    return 0;
}
