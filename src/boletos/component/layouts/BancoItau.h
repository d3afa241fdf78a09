#pragma once
// Itaú (341). Slip number of 8 digits with a modulus-10 check digit (DAC) over branch, account,
// wallet and number, or over wallet and number alone for the wallets listed by the bank.

#include "boletos/component/layouts/BancoClass.h"

namespace zc::boletos {

class TRIRiBancoItau : public TRIRiBancoClass {
public:
    explicit TRIRiBancoItau(TRIRiBanco* AOwner);

    SlipText ObterDocumentoModuloNossoNumero(TRIRiTitulo& titulo) override;
    SlipText DefineCampoLivreCodigoBarras(TRIRiTitulo& titulo) override;
    QString DefineEspecieDoc(TRIRiTitulo& titulo) override;
    QString DefineTipoInscricaoSacado(TRIRiTitulo& titulo) override;
    void EhObrigatorioAgenciaDV() override;
    QString MontarCampoNossoNumero(TRIRiTitulo& titulo) override;
    QString MontarCampoCodigoCedente(TRIRiTitulo& titulo) override;

    const QString& TipoOcorrenciaRemessa() const { return fTipoOcorrenciaRemessa; }
    void setTipoOcorrenciaRemessa(const QString& v) { fTipoOcorrenciaRemessa = v; }
    const QDate& DataProtestoNegativacao() const { return fDataProtestoNegativacao; }
    void setDataProtestoNegativacao(const QDate& v) { fDataProtestoNegativacao = v; }
    const QString& DiasProtestoNegativacao() const { return fDiasProtestoNegativacao; }
    void setDiasProtestoNegativacao(const QString& v) { fDiasProtestoNegativacao = v; }

private:
    QString fTipoOcorrenciaRemessa;
    QDate fDataProtestoNegativacao;
    QString fDiasProtestoNegativacao;
};

}  // namespace zc::boletos
