/*
 * Both texts come from the owner title's slip component: its current bank maps the occurrence type
 * to a code and a description.
 */
#include "boletos/component/layouts/Ocorrencia.h"

#include "boletos/component/Boleto.h"

namespace zc::boletos {

QString TRIRiOcorrencia::CodigoBanco() const {
    return m_owner->RIRiBoleto()->Banco().TipoOcorrenciaToCod(m_tipo);
}

QString TRIRiOcorrencia::Descricao() const {
    return m_owner->RIRiBoleto()->Banco().TipoOcorrenciaToDescricao(m_tipo);
}

}  // namespace zc::boletos
