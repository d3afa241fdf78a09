#pragma once
// One bank slip (a title) and the parties around it: payer, guarantor, settlement data, the invoices it
// refers to and its PIX QR data. Titles are created only by the slip component, which owns them.
// Setters that carry a rule (slip number, wallet, amount, protest and negativation dates, booklet
// instalments, bank codes) raise ERIRiBoletoException and keep the old value on bad input.

#include "boletos/component/layouts/BoletoEnums.h"
#include "boletos/component/layouts/Ocorrencia.h"
#include "boletos/component/webservices/RetornoWS.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

namespace zc::boletos {

class TRIRiBoleto;
class TRIRiTitulo;

// A stored property with no rule: getter Name() and setter setName().
#define ZC_BOLETO_PROP(Tipo, Nome)                         \
public:                                                    \
    const Tipo& Nome() const { return m_##Nome; }          \
    void set##Nome(const Tipo& v) { m_##Nome = v; }        \
private:                                                   \
    Tipo m_##Nome{};

class TRIRiSacadoAvalista {
    ZC_BOLETO_PROP(TRIRiPessoa, Pessoa)
    ZC_BOLETO_PROP(QString, NomeAvalista)
    ZC_BOLETO_PROP(QString, CNPJCPF)
    ZC_BOLETO_PROP(QString, Logradouro)
    ZC_BOLETO_PROP(QString, Numero)
    ZC_BOLETO_PROP(QString, Complemento)
    ZC_BOLETO_PROP(QString, Bairro)
    ZC_BOLETO_PROP(QString, Cidade)
    ZC_BOLETO_PROP(QString, UF)
    ZC_BOLETO_PROP(QString, CEP)
    ZC_BOLETO_PROP(QString, Email)
    ZC_BOLETO_PROP(QString, Fone)
    ZC_BOLETO_PROP(QString, InscricaoNr)
};

// The payer; its texts are stored as given (the bank layouts format them).
class TRIRiSacado {
public:
    TRIRiSacadoAvalista& SacadoAvalista() { return m_avalista; }
    const TRIRiSacadoAvalista& SacadoAvalista() const { return m_avalista; }
    const QString& Avalista() const { return m_avalista.NomeAvalista(); }
    void setAvalista(const QString& v) { m_avalista.setNomeAvalista(v); }

    ZC_BOLETO_PROP(TRIRiPessoa, Pessoa)
    ZC_BOLETO_PROP(QString, NomeSacado)
    ZC_BOLETO_PROP(QString, CNPJCPF)
    ZC_BOLETO_PROP(QString, Logradouro)
    ZC_BOLETO_PROP(QString, Numero)
    ZC_BOLETO_PROP(QString, Complemento)
    ZC_BOLETO_PROP(QString, Bairro)
    ZC_BOLETO_PROP(QString, Cidade)
    ZC_BOLETO_PROP(QString, UF)
    ZC_BOLETO_PROP(QString, CEP)
    ZC_BOLETO_PROP(QString, Email)
    ZC_BOLETO_PROP(QString, Fone)
    ZC_BOLETO_PROP(QString, Mensagem)

private:
    TRIRiSacadoAvalista m_avalista;
};

// Where and how a title was paid, as a return reports it.
class TRIRiTituloLiquidacao {
    ZC_BOLETO_PROP(int, Banco)
    ZC_BOLETO_PROP(QString, Agencia)
    ZC_BOLETO_PROP(QString, Origem)
    ZC_BOLETO_PROP(QString, FormaPagto)
};

class TRIRiDadosNFe {
    ZC_BOLETO_PROP(QString, ChaveNFe)
    ZC_BOLETO_PROP(QDate, EmissaoNFe)
    ZC_BOLETO_PROP(QString, NumNFe)
    ZC_BOLETO_PROP(zc::Money, ValorNFe)
};

class TRIRiListadeNFes {
public:
    int Count() const { return int(m_itens.size()); }
    TRIRiDadosNFe& operator[](int i) { return *m_itens.at(size_t(i)); }
    const TRIRiDadosNFe& operator[](int i) const { return *m_itens.at(size_t(i)); }
    int Add(std::unique_ptr<TRIRiDadosNFe> nfe);
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<TRIRiDadosNFe>> m_itens;
};

// The PIX QR data of a title.
class TRIRiBoletoPIXQRCode {
public:
    ZC_BOLETO_PROP(QString, emv)
    ZC_BOLETO_PROP(QString, url)
    ZC_BOLETO_PROP(QString, txId)

public:
    // Builds the dynamic PIX BR Code of the title's beneficiary pointing at AURL.
    void PIXQRCodeDinamico(const QString& AURL, const QString& ATXID, const TRIRiTitulo& ATitulo);
};

class TRIRiTitulo {
public:
    explicit TRIRiTitulo(TRIRiBoleto* ARIRiBoleto);
    ~TRIRiTitulo();
    TRIRiTitulo(const TRIRiTitulo&) = delete;
    TRIRiTitulo& operator=(const TRIRiTitulo&) = delete;

    TRIRiBoleto* RIRiBoleto() const { return m_boleto; }

    // Slip number: digits only, zero-filled to the bank's maximum length; a longer one is refused.
    // Reading gives the number the bank's web service assigned when only the placeholder is stored.
    const QString& NossoNumero();
    void setNossoNumero(const QString& valor);
    // The stored slip number without the web-service fallback.
    const QString& NossoNumeroArmazenado() const { return m_NossoNumero; }

    const QString& Carteira() const { return m_Carteira; }
    void setCarteira(const QString& valor);
    const QString& CodigoMora() const { return m_CodigoMora; }
    void setCodigoMora(const QString& valor);
    const QString& CodigoGeracao() const { return m_CodigoGeracao; }
    void setCodigoGeracao(const QString& valor);
    // Stored rounded to cents, a half going to the even cent.
    const zc::Money& ValorDocumento() const { return m_ValorDocumento; }
    void setValorDocumento(const zc::Money& valor);
    int Parcela() const { return m_Parcela; }
    void setParcela(int valor);
    int TotalParcelas() const { return m_TotalParcelas; }
    void setTotalParcelas(int valor);

    // Due date and the protest / negativation instructions kept consistent with it.
    const QDate& Vencimento() const { return m_Vencimento; }
    void setVencimento(const QDate& valor);
    const QDate& DataProtesto() const { return m_protesto.data; }
    void setDataProtesto(const QDate& valor);
    int DiasDeProtesto() const { return m_protesto.dias; }
    void setDiasDeProtesto(int valor);
    TRIRiTipoDiasIntrucao TipoDiasProtesto() const { return m_protesto.tipo; }
    void setTipoDiasProtesto(TRIRiTipoDiasIntrucao valor);
    const QDate& DataNegativacao() const { return m_negativacao.data; }
    void setDataNegativacao(const QDate& valor);
    int DiasDeNegativacao() const { return m_negativacao.dias; }
    void setDiasDeNegativacao(int valor);
    TRIRiTipoDiasIntrucao TipoDiasNegativacao() const { return m_negativacao.tipo; }
    void setTipoDiasNegativacao(TRIRiTipoDiasIntrucao valor);

    TRIRiOcorrencia& OcorrenciaOriginal() { return m_ocorrencia; }
    const TRIRiOcorrencia& OcorrenciaOriginal() const { return m_ocorrencia; }
    TRIRiSacado& Sacado() { return m_sacado; }
    const TRIRiSacado& Sacado() const { return m_sacado; }
    TRIRiTituloLiquidacao& Liquidacao() { return m_liquidacao; }
    TRIRiListadeNFes& ListaDadosNFe() { return m_nfes; }
    const TRIRiListadeNFes& ListaDadosNFe() const { return m_nfes; }
    TRIRiBoletoRetornoWS& RetornoWeb() { return m_retornoWeb; }
    const TRIRiBoletoRetornoWS& RetornoWeb() const { return m_retornoWeb; }
    // The PIX data, filled from the web-service return when none was built here.
    TRIRiBoletoPIXQRCode& QrCode();

    QStringList& Mensagem() { return m_Mensagem; }
    const QStringList& Mensagem() const { return m_Mensagem; }
    QStringList& Informativo() { return m_Informativo; }
    QStringList& Instrucoes() { return m_Instrucoes; }
    QStringList& Detalhamento() { return m_Detalhamento; }
    QStringList& MotivoRejeicaoComando() { return m_MotivoRejeicaoComando; }
    QStringList& DescricaoMotivoRejeicaoComando() { return m_DescricaoMotivoRejeicaoComando; }

    // Typed line as a return file gave it (read only for everyone else).
    const QString& LinhaDigitada() const { return m_LinhaDigitada; }
    void setLinhaDigitadaRetorno(const QString& v) { m_LinhaDigitada = v; }

    TRIRiDadosNFe& CriarNFeNaLista();

    // Printing, PDF and e-mail of this title alone, through the component.
    void Imprimir();
    void Imprimir(QIODevice* AStream);
    QString GerarPDF();
    void GerarPDF(QIODevice* AStream);
    void EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem,
                     bool EnviaPDF, const QStringList& sCC = {}, const QStringList& Anexos = {},
                     const QStringList& AReplyTo = {});

    ZC_BOLETO_PROP(QString, Instrucao1)
    ZC_BOLETO_PROP(QString, Instrucao2)
    ZC_BOLETO_PROP(QString, Instrucao3)
    ZC_BOLETO_PROP(QString, Instrucao4)
    ZC_BOLETO_PROP(QString, Instrucao5)
    ZC_BOLETO_PROP(QString, LocalPagamento)
    ZC_BOLETO_PROP(TRIRiTipoDesconto, TipoDesconto)
    ZC_BOLETO_PROP(TRIRiTipoDesconto, TipoDesconto2)
    ZC_BOLETO_PROP(TRIRiTipoDesconto, TipoDesconto3)
    ZC_BOLETO_PROP(double, PercentualMulta)
    ZC_BOLETO_PROP(bool, MultaValorFixo)
    ZC_BOLETO_PROP(QString, SeuNumero)
    ZC_BOLETO_PROP(TRIRiTipoImpressao, TipoImpressao)
    ZC_BOLETO_PROP(zc::Money, ValorDescontoAntDia)
    ZC_BOLETO_PROP(QDate, DataDocumento)
    ZC_BOLETO_PROP(QString, NumeroDocumento)
    ZC_BOLETO_PROP(QString, EspecieDoc)
    ZC_BOLETO_PROP(TRIRiAceiteTitulo, Aceite)
    ZC_BOLETO_PROP(QDateTime, DataProcessamento)
    ZC_BOLETO_PROP(QString, NossoNumeroCorrespondente)
    ZC_BOLETO_PROP(QString, UsoBanco)
    ZC_BOLETO_PROP(QString, EspecieMod)
    ZC_BOLETO_PROP(bool, Verso)
    ZC_BOLETO_PROP(QString, ArquivoLogoEmp)
    ZC_BOLETO_PROP(QString, Competencia)
    ZC_BOLETO_PROP(QDate, DataOcorrencia)
    ZC_BOLETO_PROP(QDate, DataCredito)
    ZC_BOLETO_PROP(QDate, DataAbatimento)
    ZC_BOLETO_PROP(QDate, DataDesconto)
    ZC_BOLETO_PROP(QDate, DataDesconto2)
    ZC_BOLETO_PROP(QDate, DataDesconto3)
    ZC_BOLETO_PROP(QDate, DataMoraJuros)
    ZC_BOLETO_PROP(QDate, DataMulta)
    ZC_BOLETO_PROP(QDate, DataBaixa)
    ZC_BOLETO_PROP(QString, HoraBaixa)
    ZC_BOLETO_PROP(QDate, DataLimitePagto)
    ZC_BOLETO_PROP(zc::Money, ValorDespesaCobranca)
    ZC_BOLETO_PROP(zc::Money, ValorAbatimento)
    ZC_BOLETO_PROP(zc::Money, ValorDesconto)
    ZC_BOLETO_PROP(zc::Money, ValorDesconto2)
    ZC_BOLETO_PROP(zc::Money, ValorDesconto3)
    ZC_BOLETO_PROP(double, ValorMoraJuros)
    ZC_BOLETO_PROP(zc::Money, ValorIOF)
    ZC_BOLETO_PROP(zc::Money, ValorOutrasDespesas)
    ZC_BOLETO_PROP(zc::Money, ValorOutrosCreditos)
    ZC_BOLETO_PROP(zc::Money, ValorRecebido)
    ZC_BOLETO_PROP(QString, Referencia)
    ZC_BOLETO_PROP(QString, Versao)
    ZC_BOLETO_PROP(QString, TextoLivre)
    ZC_BOLETO_PROP(QString, CodigoLiquidacao)
    ZC_BOLETO_PROP(QString, CodigoLiquidacaoDescricao)
    ZC_BOLETO_PROP(TRIRiCarteiraEnvio, CarteiraEnvio)
    ZC_BOLETO_PROP(TRIRiCodigoNegativacao, CodigoNegativacao)
    ZC_BOLETO_PROP(TRIRiCodigoDesconto, CodigoDesconto)
    ZC_BOLETO_PROP(TRIRiCodigoJuros, CodigoMoraJuros)
    ZC_BOLETO_PROP(TRIRiCodigoMulta, CodigoMulta)
    ZC_BOLETO_PROP(zc::Money, ValorPago)
    ZC_BOLETO_PROP(TRIRiCaracTitulo, CaracTitulo)
    ZC_BOLETO_PROP(TTipo_Pagamento, TipoPagamento)
    ZC_BOLETO_PROP(int, QtdePagamentoParcial)
    ZC_BOLETO_PROP(int, QtdeParcelas)
    ZC_BOLETO_PROP(zc::Money, ValorMinPagamento)
    ZC_BOLETO_PROP(zc::Money, ValorMaxPagamento)
    ZC_BOLETO_PROP(zc::Money, PercentualMinPagamento)
    ZC_BOLETO_PROP(zc::Money, PercentualMaxPagamento)
    ZC_BOLETO_PROP(QString, OrgaoNegativador)

private:
    // A protest or negativation instruction: date, day count and how the days are counted.
    struct Prazo {
        QDate data;
        int dias = 0;
        TRIRiTipoDiasIntrucao tipo = diCorridos;
    };
    void recalcular(Prazo& p) const;
    void alterarData(Prazo& p, const QDate& valor);
    void alterarDias(Prazo& p, int valor);
    void alterarTipo(Prazo& p, TRIRiTipoDiasIntrucao valor);
    bool layoutCarne() const;
    int indiceNaLista() const;

    TRIRiBoleto* m_boleto;
    QString m_NossoNumero;
    QString m_Carteira;
    QString m_CodigoMora;
    QString m_CodigoGeracao = QStringLiteral("2");
    zc::Money m_ValorDocumento;
    int m_Parcela = 0;
    int m_TotalParcelas = 0;
    QDate m_Vencimento;
    Prazo m_protesto;
    Prazo m_negativacao;
    TRIRiOcorrencia m_ocorrencia;
    TRIRiSacado m_sacado;
    TRIRiTituloLiquidacao m_liquidacao;
    TRIRiListadeNFes m_nfes;
    TRIRiBoletoPIXQRCode m_qrCode;
    TRIRiBoletoRetornoWS m_retornoWeb;
    QStringList m_Mensagem, m_Informativo, m_Instrucoes, m_Detalhamento;
    QStringList m_MotivoRejeicaoComando, m_DescricaoMotivoRejeicaoComando;
    QString m_LinhaDigitada;
};

}  // namespace zc::boletos
