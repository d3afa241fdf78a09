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
    // Two-digit document kind of a species ("DM" "02", ...), ignoring case; "99" for any other.
    static QString CodigoEspecieDoc(const QString& especie);

    // CNAB 240 remittance: file and lot headers, segments P, Q, R (and S with messages), trailers.
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    QString GerarRegistroTransacao240(TRIRiTitulo& titulo) override;
    QString GerarRegistroTrailler240(QStringList& ARemessa) override;
    // CNAB 400 remittance: header, detail (and message record) per title, trailer.
    void GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) override;
    void GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) override;
    void GerarRegistroTrailler400(QStringList& ARemessa) override;
    // Return files; a file that cannot be read whole is refused whole, naming the line.
    void LerRetorno240(const QStringList& ARetorno) override;
    void LerRetorno400(const QStringList& ARetorno) override;

    // Occurrence and reason tables; the return tables follow the remittance layout in use.
    TRIRiTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
    QString TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) override;
    QString TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia) override;
    TRIRiTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
    QString TipoOcorrenciaToCodRemessa(TRIRiTipoOcorrencia TipoOcorrencia) override;
    using TRIRiBancoClass::CodMotivoRejeicaoToDescricao;
    QString CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo) override;
    // Settlement channel of a CNAB 240 return; empty for an unknown one.
    static QString CodigoLiquidacao_Descricao(int codigo);

protected:
    zc::Money fValorTotalDocs;
    int fQtRegLote = 0;
};

}  // namespace zc::boletos
