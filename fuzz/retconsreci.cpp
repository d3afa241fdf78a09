// Reads any text as the authority's reply to a batch receipt consult, one protocol per note.
#include "FuzzSupport.h"

#include "fiscal/nfe/RetornosNFe.h"

using namespace zc::fiscal::nfe;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.Leitor.Arquivo = QString::fromUtf8(zcfuzz::Bytes(data, size));
    if (r.LerXML() && r.cStat != 104 && !r.ProtDFe.empty()) __builtin_trap();  // protocols only of a processed batch
    return 0;
}
