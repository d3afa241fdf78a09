#pragma once
// Bradesco (237). Slip number of 11 digits; its check digit is modulus 11 over wallet and number
// with weights 2 to 7, "P" for remainder 1.

#include "boletos/component/layouts/BancoClass.h"

namespace zc::boletos {

class TRIRiBancoBradesco : public TRIRiBancoClass {
public:
    explicit TRIRiBancoBradesco(TRIRiBanco* AOwner);

    SlipText ObterDigitoFinalModulo() override;
    SlipText DefineCampoLivreCodigoBarras(TRIRiTitulo& titulo) override;
    void ObterNossoNumeroEDigitoRemessa(TRIRiTitulo& titulo, QString& nossoNumero, QString& digito) override;
    QString MontarCampoNossoNumero(TRIRiTitulo& titulo) override;

    // Return files: the base readers, refused whole when a line has the wrong length or cannot be
    // read, with the bank's code tables and the type-4 PIX record of CNAB 400.
    void LerRetorno400(const QStringList& ARetorno) override;
    void LerRetorno240(const QStringList& ARetorno) override;
    void LerRetorno400Transacao4(TRIRiTitulo& titulo, const QString& ALinha) override;
    TRIRiTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
    QString TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) override;
    QString TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) override;
    using TRIRiBancoClass::CodMotivoRejeicaoToDescricao;
    QString CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, const QString& CodMotivo) override;
};

}  // namespace zc::boletos
