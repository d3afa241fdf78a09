#pragma once
// What a bank's web service answered: one record per title (the title's RetornoWeb) and one per title
// a list query found. The dispatcher stores the raw reply in JSON; the bank readers fill the rest.

#include "boletos/component/layouts/BoletoEnums.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zc::boletos {

struct TRIRiBoletoHeader {
    QString Versao, Autenticacao, Usuario_Servico, Usuario;
    TOperacao Operacao = tpInclui;
    int Indice = 0;
    QString Sistema_Origem;
    int Agencia = 0;
    QString Id_Origem;
    QDateTime Data_Hora;
    QString Id_Processo, CNPJCPF_Beneficiario;
};

struct TRIRiBoletoControleNegocial {
    QString OriRetorno, CodRetorno, NSU, Retorno;
};

struct TRIRiBoletoComprovante {
    QString Hora;
    QDate Data;
};

struct TRIRiBoletoIDBoleto {
    QString CodBarras, LinhaDig, NossoNum, URL, IDBoleto, URLPDF;
};

struct TRIRiBoletoSacadoRet {
    TRIRiPessoa Pessoa = pFisica;
    QString NomeSacado, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email, Fone;
};

struct TRIRiBoletoSacadoAvalistaRet {
    TRIRiPessoa Pessoa = pFisica;
    QString NomeAvalista, CNPJCPF;
};

struct TRIRiBoletoRejeicao {
    QString Campo, Mensagem, Valor, Codigo, Versao, Ocorrencia;
};

// The title as the bank keeps it.
struct TRIRiBoletoTituloRet {
    QString CodBarras, LinhaDig;
    QString URL;   // location of the dynamic PIX payload
    QString Instrucao1, Instrucao2, Instrucao3;
    int Parcela = 0;
    double PercentualMulta = 0;
    bool MultaValorFixo = false;
    QString SeuNumero;
    TRIRiTipoDiasIntrucao TipoDiasProtesto = diCorridos;
    double ValorTarifa = 0;
    QDate Vencimento, DataDocumento;
    QString NumeroDocumento, EspecieDoc;
    TRIRiAceiteTitulo Aceite = atSim;
    QDateTime DataProcessamento;
    QString NossoNumero, UsoBanco, Carteira, EspecieMod;
    Money ValorDocumento;
    QStringList Mensagem, Informativo, Instrucoes;
    TRIRiBoletoSacadoRet Sacado;
    TRIRiBoletoSacadoAvalistaRet SacadoAvalista;
    QDate DataCredito, DataAbatimento, DataDesconto, DataDesconto2, DataDesconto3, DataMoraJuros, DataMulta,
        DataProtesto;
    int DiasDeProtesto = 0;
    QDate DataBaixa;
    QString HoraBaixa;
    QDate DataLimitePagto;
    Money ValorDespesaCobranca, ValorAbatimento, valorAbatimentoTituloCobranca, ValorDesconto, ValorDesconto2,
        ValorDesconto3, ValorMoraJuros, ValorMulta, ValorIOF, ValorOutrasDespesas, ValorOutrosCreditos, ValorRecebido;
    QString CodigoMora;
    Money ValorPago;
    int QtdePagamentoParcial = 0, QtdeParcelas = 0;
    int Modalidade = 0;
    double CodigoCliente = 0;
    QDate DataRegistro;
    double ValorAtual = 0;
    QString Contrato, CodigoEstadoTituloCobranca, EstadoTituloCobranca;
    QDate DataMovimento;
    QString EMV;   // PIX copy-and-paste payload
    QString UrlPix, TxId, CodigoOcorrenciaCartorio, CodigoCanalTituloCobranca, NossoNumeroCorrespondente;
    TRIRiResponEmissao ResponsavelPelaEmissao = tbCliEmite;

    // Copies every member except the fee, the rebate in collection, the protest office's occurrence
    // and who issues the slip, which keep this record's values.
    void Assign(const TRIRiBoletoTituloRet& de);
};

struct TRIRiBoletoDadosRet {
    TRIRiBoletoControleNegocial ControleNegocial;
    TRIRiBoletoComprovante Comprovante;
    QString Excecao;
    TRIRiBoletoIDBoleto IDBoleto;
    TRIRiBoletoTituloRet TituloRet;

    void Assign(const TRIRiBoletoDadosRet& de);
};

struct TRIRiBoletoRetornoWS {
    TRIRiBoletoHeader Header;
    QString CodRetorno, OriRetorno, MsgRetorno;
    TRIRiBoletoDadosRet DadosRet;
    std::vector<TRIRiBoletoRejeicao> ListaRejeicao;
    int HTTPResultCode = 0;
    QString JSON;       // raw reply (also an XML one)
    QString JSONEnvio;  // the request that was sent
    bool indicadorContinuidade = false;
    int proximoIndice = 0;

    TRIRiBoletoRejeicao& CriarRejeicaoLista() { return ListaRejeicao.emplace_back(); }
    // Copies the record; the source's rejections are appended after this record's own, and the
    // request text is not copied.
    void Assign(const TRIRiBoletoRetornoWS& de);
};

using TListaRIRiBoletoRetornoWS = std::vector<std::unique_ptr<TRIRiBoletoRetornoWS>>;

}  // namespace zc::boletos
