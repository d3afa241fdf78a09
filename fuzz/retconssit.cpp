// Reads any text as the authority's reply to a situation consult: the note's protocol, an old-style
// cancellation and the processed events of the key.
#include "FuzzSupport.h"

#include "fiscal/nfe/RetornosNFe.h"

using namespace zc::fiscal::nfe;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRetConsSitNFe r;
    r.XmlRetorno = QString::fromUtf8(zcfuzz::Bytes(data, size));
    (void)r.LerXml();
    for (const TRetEventoNFe& e : r.procEventoNFe) (void)e.InfEvento.chNFe.size();
    return 0;
}
