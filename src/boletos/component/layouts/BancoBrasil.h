#pragma once
// Banco do Brasil (001). The slip number's length and composition depend on the length of the
// beneficiary's agreement (convênio) and on the wallet.

#include "boletos/component/layouts/BancoClass.h"

namespace zc::boletos {

class TRIRiBancoBrasil : public TRIRiBancoClass {
public:
    explicit TRIRiBancoBrasil(TRIRiBanco* AOwner);

    void EhObrigatorioAgenciaDV() override;
    void EhObrigatorioContaDV() override;
    // Modulus 11 with weights 9 down to 2; the digit is the remainder itself, "X" for 10.
    SlipText CalcularDigitoVerificador(TRIRiTitulo& titulo) override;
    int CalcularTamMaximoNossoNumero(QStringView carteira, QStringView nossoNumero = {},
                                     QStringView convenio = {}) override;
    SlipText MontarCodigoBarras(TRIRiTitulo& titulo) override;
    QString MontarCampoNossoNumero(TRIRiTitulo& titulo) override;
    QString MontarCampoCodigoCedente(TRIRiTitulo& titulo) override;
    QString MontarCampoCarteira(TRIRiTitulo& titulo) override;

    // The slip number as the bank composes it (agreement and number, or the free 17-digit number).
    SlipText FormatarNossoNumero(TRIRiTitulo& titulo);

protected:
    int fQtMsg = 0;  // CNAB 240 S segments written since the last trailer

private:
    bool numeroLivre(TRIRiTitulo& titulo, int maximo) const;
};

}  // namespace zc::boletos
