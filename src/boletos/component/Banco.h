/*
 * TRIRiBanco is created by the TRIRiBoleto passed to its constructor, which must not be null, and
 * at every moment it holds exactly one layout object, starting with the neutral TRIRiBancoClass
 * under cobNenhum. Most members are one-line forwards to that layout, so their answers follow the
 * collection type set last. The payment-place text and the CIP live in this object instead of the
 * layout. The CIP survives a bank change, while the payment place is dropped only when it still
 * equals the old layout's default. Copying is disabled because the layout is held by a unique
 * pointer.
 */
#pragma once
// The bank chosen by its collection type. Writing TipoCobranca replaces the bank layout; every
// bank question is forwarded to the current layout. Settings that live in the layout (maximum
// slip-number length, layout versions, interest decimals, density) return to the new layout's
// defaults on a change, so callers write them after selecting the bank.

#include "boletos/component/layouts/BancoClass.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zc::boletos {

class TRIRiBoleto;
class TRIRiTitulo;

// Only one layout is held at a time. References returned from it, by BancoClass, Nome,
// OrientacoesBanco, DensidadeGravacao and the accepted-code getters, point into that layout and
// must not be kept across setTipoCobranca, which destroys it.
class TRIRiBanco {
public:
    explicit TRIRiBanco(TRIRiBoleto* AOwner);
    ~TRIRiBanco();
    TRIRiBanco(const TRIRiBanco&) = delete;
    TRIRiBanco& operator=(const TRIRiBanco&) = delete;

    // The owner pointer given to the constructor; it is never reassigned.
    TRIRiBoleto* RIRiBoleto() const { return m_boleto; }
    // The current layout itself, for callers that need more than the forwards below, such as
    // TRIRiBoleto's required-data checks.
    TRIRiBancoClass& BancoClass() const { return *m_layout; }

    TRIRiTipoCobranca TipoCobranca() const { return m_tipoCobranca; }
    // A different value replaces the layout, so every setter below that writes into the layout has
    // to be called afterwards.
    void setTipoCobranca(TRIRiTipoCobranca valor);

    int Numero() const { return m_layout->Numero(); }
    int Digito() const { return m_layout->Digito(); }
    const QString& Nome() const { return m_layout->Nome(); }
    int TamanhoMaximoNossoNum() const { return m_layout->TamanhoMaximoNossoNum(); }
    void setTamanhoMaximoNossoNum(int v) { m_layout->setTamanhoMaximoNossoNum(v); }
    const QStringList& OrientacoesBanco() const { return m_layout->OrientacoesBanco(); }
    // Assigns through the reference the layout returns, so the list is stored in the layout and is
    // lost on a bank change.
    void setOrientacoesBanco(const QStringList& v) { m_layout->OrientacoesBanco() = v; }
    // The text the user set, else the layout's default (which is then kept here).
    QString LocalPagamento();
    void setLocalPagamento(const QString& v);
    int NumeroCorrespondente() const { return m_layout->NumeroCorrespondente(); }
    int LayoutVersaoArquivo() const { return m_layout->LayoutVersaoArquivo(); }
    void setLayoutVersaoArquivo(int v) { m_layout->setLayoutVersaoArquivo(v); }
    int LayoutVersaoLote() const { return m_layout->LayoutVersaoLote(); }
    void setLayoutVersaoLote(int v) { m_layout->setLayoutVersaoLote(v); }
    int CasasDecimaisMoraJuros() const { return m_layout->CasasDecimaisMoraJuros(); }
    void setCasasDecimaisMoraJuros(int v) { m_layout->setCasasDecimaisMoraJuros(v); }
    const QString& DensidadeGravacao() const { return m_layout->DensidadeGravacao(); }
    void setDensidadeGravacao(const QString& v) { m_layout->setDensidadeGravacao(v); }
    const QString& CIP() const { return m_cip; }
    // Stored here and not in the layout, so it keeps its value when the collection type changes.
    void setCIP(const QString& v) { m_cip = v; }
    int TamanhoAgencia() const { return m_layout->TamanhoAgencia(); }
    int TamanhoConta() const { return m_layout->TamanhoConta(); }
    int TamanhoCarteira() const { return m_layout->TamanhoCarteira(); }
    int TamanhoNumeroDocumento() const { return m_layout->TamanhoNumeroDocumento(); }
    const QString& CodigosMoraAceitos() const { return m_layout->CodigosMoraAceitos(); }
    const QString& CodigosGeracaoAceitos() const { return m_layout->CodigosGeracaoAceitos(); }

    // Forwarded to the current layout.
    QString TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia t) { return m_layout->TipoOcorrenciaToDescricao(t); }
    TRIRiTipoOcorrencia CodOcorrenciaToTipo(int c) { return m_layout->CodOcorrenciaToTipo(c); }
    QString TipoOcorrenciaToCod(TRIRiTipoOcorrencia t) { return m_layout->TipoOcorrenciaToCod(t); }
    QString CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia t, int c) {
        return m_layout->CodMotivoRejeicaoToDescricao(t, c);
    }
    QString CompOcorrenciaOutrosDadosToDescricao(TRIRiComplementoOcorrenciaOutrosDados c) {
        return m_layout->CompOcorrenciaOutrosDadosToDescricao(c);
    }
    QString CompOcorrenciaOutrosDadosToCodigo(TRIRiComplementoOcorrenciaOutrosDados c) {
        return m_layout->CompOcorrenciaOutrosDadosToCodigo(c);
    }
    TRIRiTipoOcorrencia CodOcorrenciaToTipoRemessa(int c) { return m_layout->CodOcorrenciaToTipoRemessa(c); }
    QString TipoOcorrenciaToCodRemessa(TRIRiTipoOcorrencia t) { return m_layout->TipoOcorrenciaToCodRemessa(t); }
    // The layout answers in SlipText and the forward converts the result to QString.
    QString CalcularDigitoVerificador(TRIRiTitulo& t) { return m_layout->CalcularDigitoVerificador(t).toQString(); }
    // Carteira is required. The number and agreement default to empty views when the caller has
    // none.
    int CalcularTamMaximoNossoNumero(QStringView carteira, QStringView nossoNumero = {},
                                     QStringView convenio = {}) {
        return m_layout->CalcularTamMaximoNossoNumero(carteira, nossoNumero, convenio);
    }
    QString MontarCampoCarteira(TRIRiTitulo& t) { return m_layout->MontarCampoCarteira(t); }
    QString MontarCampoCodigoCedente(TRIRiTitulo& t) { return m_layout->MontarCampoCodigoCedente(t); }
    QString MontarCampoNossoNumero(TRIRiTitulo& t) { return m_layout->MontarCampoNossoNumero(t); }
    QString MontarCodigoBarras(TRIRiTitulo& t) { return m_layout->MontarCodigoBarras(t).toQString(); }
    // The barcode is wrapped in a SlipText view and the title is passed by address.
    // ConverterCodigoBarrasITF25ParaLinhaDigitavel instead passes no title.
    QString MontarLinhaDigitavel(const QString& codigoBarras, TRIRiTitulo& t) {
        return m_layout->MontarLinhaDigitavel(SlipText(QStringView(codigoBarras)).view(), &t).toQString();
    }
    // The 400-column variants take the caller's list by reference. The 240-column header,
    // transaction and trailer variants return a QString.
    void GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) {
        m_layout->GerarRegistroHeader400(NumeroRemessa, ARemessa);
    }
    QString GerarRegistroHeader240(int NumeroRemessa) { return m_layout->GerarRegistroHeader240(NumeroRemessa); }
    void GerarRegistroTransacao400(TRIRiTitulo& t, QStringList& r) { m_layout->GerarRegistroTransacao400(t, r); }
    QString GerarRegistroTransacao240(TRIRiTitulo& t) { return m_layout->GerarRegistroTransacao240(t); }
    void GerarRegistroTrailler400(QStringList& r) { m_layout->GerarRegistroTrailler400(r); }
    QString GerarRegistroTrailler240(QStringList& r) { return m_layout->GerarRegistroTrailler240(r); }
    void LerRetorno400(const QStringList& r) { m_layout->LerRetorno400(r); }
    void LerRetorno240(const QStringList& r) { m_layout->LerRetorno240(r); }
    QString CalcularNomeArquivoRemessa() { return m_layout->CalcularNomeArquivoRemessa(); }
    // The tax number defaults to empty and the beneficiary-code check defaults to off.
    bool ValidarDadosRetorno(const QString& AAgencia, const QString& AContaCedente, const QString& ACNPJCPF = {},
                             bool AValidaCodCedente = false) {
        return m_layout->ValidarDadosRetorno(AAgencia, AContaCedente, ACNPJCPF, AValidaCodCedente);
    }

    // The typed line of a barcode, digits only.
    QString ConverterCodigoBarrasITF25ParaLinhaDigitavel(const QString& ACodigoBarras);

private:
    // Not owned. The TRIRiBoleto that created this object is its owner.
    TRIRiBoleto* m_boleto;
    // Starts at cobNenhum, matching the neutral layout the constructor builds. Setting cobNenhum
    // first therefore changes nothing.
    TRIRiTipoCobranca m_tipoCobranca = cobNenhum;
    // Never empty after construction. It is replaced only inside setTipoCobranca.
    std::unique_ptr<TRIRiBancoClass> m_layout;
    // Empty means no text has been chosen and the layout's default applies.
    QString m_localPagamento;
    // Empty until setCIP is called.
    QString m_cip;
};

}  // namespace zc::boletos
