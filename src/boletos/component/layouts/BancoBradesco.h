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
};

}  // namespace zc::boletos
