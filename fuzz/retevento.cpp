// Reads any text as an event file the way the events container does (retEnvEvento, procEventoNFe,
// envEvento or a bare evento), through the reader of the authority's event replies.
#include "FuzzSupport.h"

#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/xml/DFeException.h"

using namespace zc::fiscal::nfe;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TEventoNFe ev;
    zcfuzz::RefusalsAllowed<zc::fiscal::xml::ERIRiException>(
        [&] { (void)ev.LerXMLFromString(QString::fromUtf8(zcfuzz::Bytes(data, size))); });
    if (ev.Evento.size() != 1) __builtin_trap();
    return 0;
}
