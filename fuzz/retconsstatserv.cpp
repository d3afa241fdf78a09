// Reads any text as the authority's reply to a service status consult.
#include "FuzzSupport.h"

#include "fiscal/nfe/RetornosNFe.h"

using namespace zc::fiscal::nfe;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRetConsStatServ r;
    r.XmlRetorno = QString::fromUtf8(zcfuzz::Bytes(data, size));
    // A reply that does not read is answered with false, never with an exception.
    (void)r.LerXml();
    return 0;
}
