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

    // Remittance files, CNAB 240 (cobrança service 0014) and CNAB 400 (types 1 and 7).
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    QString GerarRegistroTransacao240(TRIRiTitulo& titulo) override;
    QString GerarRegistroTrailler240(QStringList& ARemessa) override;
    void GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) override;
    void GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) override;

    // Return files and the bank's code tables.
    void LerRetorno240(const QStringList& ARetorno) override;
    void LerRetorno400(const QStringList& ARetorno) override;
    void LerRetorno400Convenio6(const QStringList& ARetorno);
    void LerRetorno400Convenio7(const QStringList& ARetorno);
    QString LerNossoNumeroRetorno240(const QString& convenio, const QString& carteira, const QString& linha);
    TRIRiTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
    QString TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) override;
    QString TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) override;
    using TRIRiBancoClass::CodMotivoRejeicaoToDescricao;
    QString CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) override;
    TRIRiTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;

    int QtMsg() const { return fQtMsg; }

protected:
    int fQtMsg = 0;       // CNAB 240 S segments written since the last header
    int fRegistroLote = 0;  // CNAB 240 segments written in the lot

private:
    bool numeroLivre(TRIRiTitulo& titulo, int maximo) const;
};

}  // namespace zc::boletos
