#pragma once
// Santander (033). Slip number of 12 digits with a modulus-11 check digit; a CNAB 400 beneficiary
// computes it over the last seven digits only.

#include "boletos/component/layouts/BancoClass.h"

namespace zc::boletos {

class TRIRiBancoSantander : public TRIRiBancoClass {
public:
    explicit TRIRiBancoSantander(TRIRiBanco* AOwner);

    SlipText ObterDocumentoModuloNossoNumero(TRIRiTitulo& titulo) override;
    SlipText DefineCampoLivreCodigoBarras(TRIRiTitulo& titulo) override;
    // Also normalises the title's wallet (4, 5 and 6 become 102, 101 and 201).
    QString MontarCampoNossoNumero(TRIRiTitulo& titulo) override;
    QString MontarCampoCodigoCedente(TRIRiTitulo& titulo) override;

protected:
    zc::Money FvTotalTitulos;

private:
    SlipText campoNossoNumero(TRIRiTitulo& titulo);
};

}  // namespace zc::boletos
