// Reads any text as the reply to a sent batch.
#include "FuzzSupport.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/RetEnvNFe.h"

using namespace zc::fiscal::xml;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TretEnvNFe r;
    zcfuzz::RefusalsAllowed<ERIRiException>([&] {
        r.Leitor.CarregarArquivoDeTexto(zcfuzz::Bytes(data, size));
        (void)r.LerXml();
    });
    return 0;
}
