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

    // Remittance values that depend on the layout in use (CNAB 240 or CNAB 400).
    QString DefineEspecieDoc(TRIRiTitulo& titulo) override;
    QString DefineCaracteristicaTitulo(TRIRiTitulo& titulo) override;
    // Also rewrites the title's instructions as the bank reads them.
    QString DefineInstrucoesProtestoBaixa400(TRIRiTitulo& titulo) override;

    // CNAB 240 remittance: headers, segments P, Q, R, Y (PIX) and S, trailers.
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    QString GerarRegistroTransacao240(TRIRiTitulo& titulo) override;
    QString GerarRegistroTrailler240(QStringList& ARemessa) override;
    // CNAB 400 remittance: header, records 1, 2 and (with a PIX key) 8 per title, trailer.
    void GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) override;
    void GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) override;
    void GerarRegistroTrailler400(QStringList& ARemessa) override;

    // Return files; a file that cannot be read whole is refused whole, naming the line.
    int DefinePosicaoNossoNumeroRetorno() override;
    QString DefineNossoNumeroRetorno(const QString& retorno) override;
    void LerRetorno240(const QStringList& ARetorno) override;
    void LerRetorno400(const QStringList& ARetorno) override;

    // Occurrence, reason and species tables.
    QString TipoOcorrenciaToCodRemessa(TRIRiTipoOcorrencia TipoOcorrencia) override;
    TRIRiTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
    TRIRiTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
    QString TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) override;
    QString TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) override;
    using TRIRiBancoClass::CodMotivoRejeicaoToDescricao;
    QString CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) override;
    // Species abbreviation of a CNAB 400 return code ("01" "DM", ...); empty for another code.
    static QString CodEspecieDocToTipo(const QString& codigo);

protected:
    zc::Money FvTotalTitulos;

private:
    SlipText campoNossoNumero(TRIRiTitulo& titulo);
};

}  // namespace zc::boletos
