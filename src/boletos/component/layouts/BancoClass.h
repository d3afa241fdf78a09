#pragma once
// Base of every bank layout. The bank object owns one layout and forwards every bank-specific
// question to it; the base gives the neutral answer and each bank overrides where it differs.
//
// Check digits, barcodes and typed lines are computed in SlipText buffers so that a batch of
// slips costs no heap traffic beyond the final texts.

#include "boletos/component/layouts/BoletoEnums.h"
#include "boletos/component/layouts/CalcDigito.h"
#include "boletos/component/layouts/SlipText.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <string_view>

namespace zc::boletos {

class TRIRiBanco;
class TRIRiBoleto;
class TRIRiCedente;
class TRIRiTitulo;

class TRIRiBancoClass {
public:
    explicit TRIRiBancoClass(TRIRiBanco* AOwner);
    virtual ~TRIRiBancoClass();
    TRIRiBancoClass(const TRIRiBancoClass&) = delete;
    TRIRiBancoClass& operator=(const TRIRiBancoClass&) = delete;

    // Published view. The layouts set these in their constructors; the bank object may change the
    // ones that are settings (maximum slip-number length, layout versions, interest decimals, density).
    TRIRiBanco* RIRiBanco() const { return fpAOwner; }
    int Numero() const { return fpNumero; }
    int Digito() const { return fpDigito; }
    const QString& Nome() const { return fpNome; }
    TRIRiCalcDigito& Modulo() { return fpModulo; }
    int TamanhoMaximoNossoNum() const { return fpTamanhoMaximoNossoNum; }
    void setTamanhoMaximoNossoNum(int v) { fpTamanhoMaximoNossoNum = v; }
    int TamanhoNumeroDocumento() const { return fpTamanhoNumeroDocumento; }
    int TamanhoAgencia() const { return fpTamanhoAgencia; }
    int TamanhoConta() const { return fpTamanhoConta; }
    int TamanhoCarteira() const { return fpTamanhoCarteira; }
    QStringList& OrientacoesBanco() { return fpOrientacoesBanco; }
    const QString& CodigosMoraAceitos() const { return fpCodigosMoraAceitos; }
    const QString& CodigosGeracaoAceitos() const { return fpCodigosGeracaoAceitos; }
    QString LocalPagamento() { return GetLocalPagamento(); }
    int NumeroCorrespondente() const { return fpNumeroCorrespondente; }
    int LayoutVersaoArquivo() const { return fpLayoutVersaoArquivo; }
    void setLayoutVersaoArquivo(int v) { fpLayoutVersaoArquivo = v; }
    int LayoutVersaoLote() const { return fpLayoutVersaoLote; }
    void setLayoutVersaoLote(int v) { fpLayoutVersaoLote = v; }
    int CasasDecimaisMoraJuros() const { return fpCasasDecimaisMoraJuros; }
    void setCasasDecimaisMoraJuros(int v) { fpCasasDecimaisMoraJuros = v; }
    int ModuloMultiplicadorInicial() const { return fpModuloMultiplicadorInicial; }
    int ModuloMultiplicadorFinal() const { return fpModuloMultiplicadorFinal; }
    int ModuloMultiplicadorAtual() const { return fpModuloMultiplicadorAtual; }
    const QString& CodParametroMovimento() const { return fpCodParametroMovimento; }
    const QString& DensidadeGravacao() const { return fpDensidadeGravacao; }
    void setDensidadeGravacao(const QString& v) { fpDensidadeGravacao = v; }
    int QtdRegsLote() const { return fpQtdRegsLote; }
    void setQtdRegsLote(int v) { fpQtdRegsLote = v; }
    int QtdRegsCobranca() const { return fpQtdRegsCobranca; }
    void setQtdRegsCobranca(int v) { fpQtdRegsCobranca = v; }
    const zc::Money& VlrRegsCobranca() const { return fpVlrRegsCobranca; }
    void setVlrRegsCobranca(const zc::Money& v) { fpVlrRegsCobranca = v; }
    int DigitosSequencialArquivoRemessa() const { return FDigitosSequencialArquivoRemessa; }

    // ---- Virtual operations, in the order of the layout's table. ----

    virtual QString GetLocalPagamento();
    // Four-digit due-date factor; "0000" for no date. Restarts at 1000 every 9000 days. A date on or
    // before the base date (1997-10-07) is refused: it would read as no date or as a later one.
    virtual SlipText ObterFatorVencimento(const QDate& data);
    // Check digit of the 43 barcode characters without it.
    virtual SlipText ObterDigitoCodigoBarras(std::string_view codigo43);
    virtual QString FormatarValorMoraJuros(int tamanho, TRIRiTitulo& titulo);
    virtual SlipText ObterDocumentoModuloNossoNumero(TRIRiTitulo& titulo);
    virtual SlipText ObterDigitoFinalModulo();
    virtual SlipText DefineCampoLivreCodigoBarras(TRIRiTitulo& titulo);
    virtual void ObterNossoNumeroEDigitoRemessa(TRIRiTitulo& titulo, QString& nossoNumero, QString& digito);
    virtual QString MontaInstrucoesCNAB400(TRIRiTitulo& titulo, int nRegistro);
    virtual QString DefineEspecieDoc(TRIRiTitulo& titulo);
    virtual QString DefineTipoInscricaoSacado(TRIRiTitulo& titulo);
    virtual QString DefineTipoInscricaoAvalista(TRIRiTitulo& titulo);
    virtual QString DefineCarteiraEnvio(TRIRiTitulo& titulo);
    virtual QString DefineInstrucoesProtestoBaixa400(TRIRiTitulo& titulo);
    virtual QString DefineCaracteristicaTitulo(TRIRiTitulo& titulo);
    virtual QString DefineCodigoNegativacao(TRIRiTitulo& titulo);
    virtual QString DefineTipoDiasProtesto(TRIRiTitulo& titulo);
    virtual QString DefineAceiteAN(TRIRiTitulo& titulo);
    virtual QString DefineCodigoMora(TRIRiTitulo& titulo);
    virtual QString DefineDataMora(TRIRiTitulo& titulo, const QString& formatoData);
    virtual QString DefineCodigoDesconto(TRIRiTitulo& titulo);
    virtual QString DefineDataDesconto(TRIRiTitulo& titulo, const QString& formatoData);
    virtual QString DefineCodigoMulta(TRIRiTitulo& titulo);
    virtual QString DefineDataMulta(TRIRiTitulo& titulo, const QString& formatoData);
    virtual QString DefineNossoNumeroRetorno(const QString& retorno);
    virtual int ObterTamanhoConta();
    virtual int ObterTamanhoAgencia();
    virtual int DefinePosicaoNossoNumeroRetorno();
    virtual int ObterTamanhoNossoNumeroRetorno();
    virtual int DefinePosicaoCarteiraRetorno();
    virtual QString DefineDataOcorrenciaRetorno240(const QString& retorno);
    virtual QString DefineSeuNumeroRetorno240(const QString& retorno);
    virtual QString DefinerCnpjCPFRetorno240(const QString& retorno);
    virtual QString DefineNumeroDocumentoRetorno240(const QString& retorno);
    virtual void DefineRejeicaoComplementoRetorno(const QString& retorno, TRIRiTitulo& titulo);
    virtual void DefineCanalLiquidacaoRetorno240(const QString& retorno, TRIRiTitulo& titulo);
    virtual QString DefineTipoInscricaoCedente();
    virtual QString DefineResponsavelEmissao();
    virtual QString DefineCampoConvenio(int tamanho);
    virtual QString DefineCampoDigitoAgencia();
    virtual QString DefineCampoDigitoConta();
    virtual QString DefineCampoDigitoAgenciaConta();
    virtual QString DefineCampoReservadoHeader240();
    virtual QString DefineConvenioHeader240();
    virtual QString DefineTipoDocumento();
    virtual QString DefineAceiteSN(TRIRiTitulo& titulo);
    virtual void EhObrigatorioAgencia();
    virtual void EhObrigatorioAgenciaDV();
    virtual void EhObrigatorioConta();
    virtual void EhObrigatorioContaDV();
    virtual void EhObrigatorioNomeBeneficiario();
    virtual SlipText CalcularDigitoVerificador(TRIRiTitulo& titulo);
    virtual int CalcularTamMaximoNossoNumero(QStringView carteira, QStringView nossoNumero = {},
                                             QStringView convenio = {});
    virtual QString TipoDescontoToString(TRIRiTipoDesconto AValue);
    virtual QString TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia TipoOcorrencia);
    virtual TRIRiTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia);
    virtual QString TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia);
    virtual QString CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, int CodMotivo);
    virtual QString CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia TipoOcorrencia, const QString& CodMotivo);
    virtual QString CompOcorrenciaOutrosDadosToDescricao(TRIRiComplementoOcorrenciaOutrosDados CompOcorrencia);
    virtual QString CompOcorrenciaOutrosDadosToCodigo(TRIRiComplementoOcorrenciaOutrosDados CompOcorrencia);
    virtual TRIRiTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia);
    virtual QString TipoOcorrenciaToCodRemessa(TRIRiTipoOcorrencia TipoOcorrencia);
    // The 44-digit barcode. Refuses an amount that does not fit its ten value positions.
    virtual SlipText MontarCodigoBarras(TRIRiTitulo& titulo);
    virtual QString MontarCampoNossoNumero(TRIRiTitulo& titulo);
    // The 54-character typed line of a barcode; the title may be null.
    virtual SlipText MontarLinhaDigitavel(std::string_view codigoBarras, TRIRiTitulo* titulo);
    virtual QString MontarCampoCodigoCedente(TRIRiTitulo& titulo);
    virtual QString MontarCampoCarteira(TRIRiTitulo& titulo);
    virtual void GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa);
    virtual QString GerarRegistroHeader240(int NumeroRemessa);
    virtual void GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa);
    virtual QString GerarRegistroTransacao240(TRIRiTitulo& titulo);
    virtual void GerarRegistroTrailler400(QStringList& ARemessa);
    virtual QString GerarRegistroTrailler240(QStringList& ARemessa);
    virtual void LerRetorno400(const QStringList& ARetorno);
    virtual void LerRetorno240(const QStringList& ARetorno);
    virtual void LerRetorno400Transacao4(TRIRiTitulo& titulo, const QString& ALinha);
    virtual double CalcularPadraoJuros(TRIRiTitulo& ATitulo);
    virtual double CalcularPadraoMulta(TRIRiTitulo& ATitulo);
    virtual QString CalcularNomeArquivoRemessa();
    virtual bool ValidarDadosRetorno(const QString& AAgencia, const QString& AContaCedente,
                                     const QString& ACNPJCPF = {}, bool AValidaCodCedente = false);

protected:
    TRIRiBoleto& boleto() const;
    TRIRiCedente& cedente() const;
    TRIRiTipoCobranca tipoCobranca() const;
    // Appends the barcode's ten value positions: the amount in cents, a half going to the even cent.
    static void acrescentarValor(SlipText& destino, const zc::Money& valor);
    // "first four characters, check digit, characters 5 to 43".
    // Refuses (for a real bank) a text that is not 43 digits.
    SlipText inserirDigitoGeral(const SlipText& codigo43, const SlipText& digito) const;
    // Raised by record writers and return readers that this layout does not supply yet.
    [[noreturn]] void naoDisponivel(const char* operacao) const;
    // The return file's name and "não é um arquivo de retorno do " and the bank name.
    [[noreturn]] void retornoDeOutroBanco() const;
    // A detail line that could not be read: the titles read so far are dropped, so a return is
    // applied whole or not at all, and the message names the line (1-based).
    [[noreturn]] void falhaNaLinhaRetorno(qsizetype linha, const QString& motivo) const;

    int fpDigito = 0;
    QString fpNome;
    int fpNumero = 0;
    TRIRiCalcDigito fpModulo;
    int fpTamanhoAgencia = 4;
    int fpTamanhoCarteira = 0;
    int fpTamanhoConta = 10;
    TRIRiBanco* fpAOwner;
    int fpTamanhoMaximoNossoNum = 10;
    int fpTamanhoNumeroDocumento = 15;
    QStringList fpOrientacoesBanco;
    QString fpCodigosMoraAceitos;
    QString fpCodigosGeracaoAceitos;
    int fpNumeroCorrespondente = 0;
    int fpLayoutVersaoArquivo = 0;
    int fpLayoutVersaoLote = 0;
    int fpCasasDecimaisMoraJuros = 2;
    int fpModuloMultiplicadorInicial = 0;
    int fpModuloMultiplicadorFinal = 0;
    int fpModuloMultiplicadorAtual = 0;
    QString fpCodParametroMovimento;
    QString fpDensidadeGravacao;
    int fpQtdRegsLote = 0;
    int fpQtdRegsCobranca = 0;
    zc::Money fpVlrRegsCobranca;
    int FDigitosSequencialArquivoRemessa = 2;
};

}  // namespace zc::boletos
