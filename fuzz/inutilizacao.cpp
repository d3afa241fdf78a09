// Reads any text as a voiding request file (inutNFe, or procInutNFe with the authority's retInutNFe).
// Property: a request that reads is written again, and that text reads back into the same request.
#include "FuzzSupport.h"

#include "fiscal/nfe/NFeWSInutilizacao.h"

#include <cstdio>

using namespace zc::fiscal::nfe;

namespace {

bool SameRequest(const TinutNFe& a, const TinutNFe& b)
{
    return a.tpAmb == b.tpAmb && a.cUF == b.cUF && a.ano == b.ano && a.CNPJ == b.CNPJ && a.modelo == b.modelo
           && a.serie == b.serie && a.nNFIni == b.nNFIni && a.nNFFin == b.nNFFin && a.xJust == b.xJust && a.ID == b.ID;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TinutNFe lido;
    if (!lido.LerXMLFromString(QString::fromUtf8(zcfuzz::Bytes(data, size)))) return 0;
    // The first write settles what the writer normalises (digits of the document, two-digit year).
    TinutNFe primeiro;
    if (!primeiro.LerXMLFromString(lido.GerarXML())) __builtin_trap();
    const QString texto = primeiro.GerarXML();
    TinutNFe segundo;
    if (!segundo.LerXMLFromString(texto)) __builtin_trap();
    if (segundo.GerarXML() != texto || !SameRequest(primeiro, segundo)) {
        fprintf(stderr, "the voiding request reads back differently:\n%s\n", qPrintable(texto));
        __builtin_trap();
    }
    return 0;
}
