#pragma once
// The instruction a remittance sends for a title, or the occurrence a return reported for it.
// Its bank code and text come from the bank layout currently selected.

#include "boletos/component/layouts/BoletoEnums.h"

#include <QString>

namespace zc::boletos {

class TRIRiTitulo;

class TRIRiOcorrencia {
public:
    explicit TRIRiOcorrencia(TRIRiTitulo* AOwner) : m_owner(AOwner) {}

    TRIRiTipoOcorrencia Tipo() const { return m_tipo; }
    void setTipo(TRIRiTipoOcorrencia v) { m_tipo = v; }
    TRIRiComplementoOcorrenciaOutrosDados ComplementoOutrosDados() const { return m_complemento; }
    void setComplementoOutrosDados(TRIRiComplementoOcorrenciaOutrosDados v) { m_complemento = v; }

    QString CodigoBanco() const;
    QString Descricao() const;

private:
    TRIRiTipoOcorrencia m_tipo = toRemessaRegistrar;
    TRIRiTitulo* m_owner;
    TRIRiComplementoOcorrenciaOutrosDados m_complemento = TCompDesconto;
};

}  // namespace zc::boletos
