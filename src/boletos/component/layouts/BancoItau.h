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

    // CNAB 240 remittance: the base headers and trailers through these fields, and segments P, Q, R.
    QString DefineCampoConvenio(int tamanho) override;
    QString DefineCampoDigitoAgencia() override;
    QString DefineCampoDigitoConta() override;
    QString DefineCampoDigitoAgenciaConta() override;
    QString DefineCampoReservadoHeader240() override;
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    QString GerarRegistroTransacao240(TRIRiTitulo& titulo) override;

    // CNAB 400 remittance: header, records 1/2/3/5 or 61/62 per title; the base trailer.
    void GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) override;
    void GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) override;
    QString MontaInstrucoesCNAB400(TRIRiTitulo& titulo, int nRegistro) override;
    QString DefineInstrucoesProtestoBaixa400(TRIRiTitulo& titulo) override;

    // Return files and code tables.
    void LerRetorno400(const QStringList& ARetorno) override;
    void LerRetorno240(const QStringList& ARetorno) override;
    int DefinePosicaoNossoNumeroRetorno() override;
    int DefinePosicaoCarteiraRetorno() override;
    TRIRiTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
    QString TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) override;
    QString TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) override;
    using TRIRiBancoClass::CodMotivoRejeicaoToDescricao;
    QString CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) override;
    QString CodigoLiquidacao_Descricao(const QString& codigo) const;
    TRIRiTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
    QString TipoOcorrenciaToCodRemessa(TRIRiTipoOcorrencia TipoOcorrencia) override;

    const QString& TipoOcorrenciaRemessa() const { return fTipoOcorrenciaRemessa; }
    void setTipoOcorrenciaRemessa(const QString& v) { fTipoOcorrenciaRemessa = v; }
    const QDate& DataProtestoNegativacao() const { return fDataProtestoNegativacao; }
    void setDataProtestoNegativacao(const QDate& v) { fDataProtestoNegativacao = v; }
    const QString& DiasProtestoNegativacao() const { return fDiasProtestoNegativacao; }
    void setDiasProtestoNegativacao(const QString& v) { fDiasProtestoNegativacao = v; }

private:
    // The protest or negativation date and days of the title about to be written.
    void prepararProtestoNegativacao(TRIRiTitulo& titulo);

    QString fTipoOcorrenciaRemessa;
    QDate fDataProtestoNegativacao;
    QString fDiasProtestoNegativacao;
};

}  // namespace zc::boletos
