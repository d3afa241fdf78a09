#pragma once
// Caixa Econômica Federal (104). Wallets "RG" and "SR"; the 17-digit slip number starts with the
// collection kind and the issuer; beneficiary code and free field carry check digits of their own.

#include "boletos/component/layouts/BancoClass.h"

namespace zc::boletos {

class TRIRiCaixaEconomica : public TRIRiBancoClass {
public:
    explicit TRIRiCaixaEconomica(TRIRiBanco* AOwner);

    QString GetLocalPagamento() override;
    QString DefineAceiteSN(TRIRiTitulo& titulo) override;
    void EhObrigatorioAgenciaDV() override;
    SlipText CalcularDigitoVerificador(TRIRiTitulo& titulo) override;
    SlipText MontarCodigoBarras(TRIRiTitulo& titulo) override;
    QString MontarCampoNossoNumero(TRIRiTitulo& titulo) override;
    QString MontarCampoCodigoCedente(TRIRiTitulo& titulo) override;

    SlipText CalcularDVCedente(TRIRiTitulo& titulo);
    // "11", "14", "21" or "24": collection kind (wallet) and issuer.
    SlipText CodigoModalidade(TRIRiTitulo& titulo);
    SlipText NossoNumeroCompleto(TRIRiTitulo& titulo);
    int ModalidadeCarteiraNum(const QString& carteira, TRIRiTitulo& titulo);
    // Six digits, or seven for the layout versions that carry the longer code.
    SlipText FormatarCodigoCedente(const TRIRiCedente& cedente);
    static QString CarteiraDaModalidade(int modalidade);

    // Modulus 11 with weights 9 down to 2 from the right; the remainder, 0 for 10.
    static char DigitoModulo11Caixa(std::string_view digitos);

protected:
    zc::Money fValorTotalDocs;
    int fQtRegLote = 0;
};

}  // namespace zc::boletos
