// Reads any text as the authority's answer to a register query, a CSC administration and a document
// distribution (whose documents come Base64-encoded and compressed).
#include "FuzzSupport.h"

#include "fiscal/nfe/AdmCSCNFCe.h"
#include "fiscal/nfe/ConsultaCadastro.h"
#include "fiscal/nfe/DistribuicaoDFe.h"

#include <stdexcept>

using namespace zc::fiscal::nfe;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(zcfuzz::Bytes(data, size));
    TRetConsCad cad;
    cad.XmlRetorno = texto;
    (void)cad.LerXML();
    TRetAdmCSCNFCe csc;
    csc.XmlRetorno = texto;
    (void)csc.LerXml();
    TRetDistDFeInt dist;
    dist.Leitor.Arquivo = texto;
    try {
        (void)dist.LerXml();
    } catch (const std::runtime_error&) {
        // A document that cannot be unpacked is reported with its reason.
    }
    return 0;
}
