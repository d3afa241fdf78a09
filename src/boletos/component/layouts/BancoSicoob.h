#pragma once
// Sicoob (756). Slip number of 7 digits; its check digit weighs branch, beneficiary code and
// number with the repeating weights 3, 1, 9, 7. Wallets "1" and "3".

#include "boletos/component/layouts/BancoClass.h"

#include <cstdint>

namespace zc::boletos {

class TRIRiBancoSicoob : public TRIRiBancoClass {
public:
    explicit TRIRiBancoSicoob(TRIRiBanco* AOwner);

    SlipText CalcularDigitoVerificador(TRIRiTitulo& titulo) override;
    SlipText MontarCodigoBarras(TRIRiTitulo& titulo) override;
    QString MontarCampoNossoNumero(TRIRiTitulo& titulo) override;
    QString MontarCampoCodigoCedente(TRIRiTitulo& titulo) override;

protected:
    int64_t FNumeroSequencialRegistroNoLote = 0;
    double fpValorTotalDocs = 0;
};

}  // namespace zc::boletos
