/*
 * Gives each occurrence type the spelling of its entry in ZC_BOLETO_TIPO_OCORRENCIA, indexed by
 * the type's value, and an empty text for a value outside the list.
 */
#include "boletos/component/layouts/TipoOcorrencia.h"

namespace zc::boletos {

namespace {
const char* const kNomes[] = {
#define ZC_X(name) #name,
    ZC_BOLETO_TIPO_OCORRENCIA(ZC_X)
#undef ZC_X
};
static_assert(sizeof(kNomes) / sizeof(kNomes[0]) == kTotalTiposOcorrencia);
}  // namespace

const char* TipoOcorrenciaNome(TRIRiTipoOcorrencia tipo) {
    const int i = int(tipo);
    return i >= 0 && i < kTotalTiposOcorrencia ? kNomes[i] : "";
}

}  // namespace zc::boletos
