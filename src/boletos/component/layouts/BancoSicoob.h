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

    TRIRiTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
    QString TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) override;
    QString TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) override;
    TRIRiTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
    using TRIRiBancoClass::CodMotivoRejeicaoToDescricao;
    // Rejection, settlement or fee reason, by the group of the occurrence; empty outside the groups.
    QString CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) override;

    // CNAB 400 remittance: header, one detail per title and trailer, each appended to the list.
    void GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) override;
    void GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) override;
    void GerarRegistroTrailler400(QStringList& ARemessa) override;
    // CNAB 400 return: one title per type-1 record; the file is refused whole on a bad line.
    void LerRetorno400(const QStringList& ARetorno) override;

    // CNAB 240 remittance: file and lot headers, segments P, Q, R and S per title, lot and file
    // trailers. The detail writer sets the payer's person kind and the title's interest code.
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    QString GerarRegistroTransacao240(TRIRiTitulo& titulo) override;
    QString GerarRegistroTrailler240(QStringList& ARemessa) override;
    // CNAB 240 return: checks the file against the beneficiary (or takes it from the file) and
    // creates one title per T segment, completed by its U and W segments.
    void LerRetorno240(const QStringList& ARetorno) override;

protected:
    int64_t FNumeroSequencialRegistroNoLote = 0;
    zc::Money fpValorTotalDocs;
};

}  // namespace zc::boletos
