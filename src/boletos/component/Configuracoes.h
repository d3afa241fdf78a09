#pragma once
// Settings of the slip component: the log of the bank web services (TRIRiArquivos) and the web-service
// settings (TRIRiWebService: environment, operation, service version, TLS client credentials, time-out
// and the filter of list queries).

#include "boletos/component/layouts/BoletoEnums.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace zc::boletos {

enum TNivelLog : uint8_t { logNenhum, logSimples, logNormal, logCompleto, logParanoico };
enum TfscTipoAmbiente : uint8_t { taProducao, taHomologacao };

class TRIRiArquivos {
public:
    // Receives every log line; setting Tratado writes the line whatever the level.
    using GravarLog = std::function<void(const QString& ALogLine, bool& Tratado)>;

    TNivelLog LogNivel() const { return m_logNivel; }
    void setLogNivel(TNivelLog v) { m_logNivel = v; }
    const QString& NomeArquivoLog() const { return m_nomeArquivoLog; }
    void setNomeArquivoLog(const QString& v) { m_nomeArquivoLog = v; }
    const QString& PathGravarRegistro() const { return m_pathGravarRegistro; }
    void setPathGravarRegistro(const QString& v) { m_pathGravarRegistro = v; }
    const GravarLog& OnGravarLog() const { return m_onGravarLog; }
    void setOnGravarLog(GravarLog f) { m_onGravarLog = std::move(f); }

    // Copies the level, folder and file name (not the handler).
    void Assign(const TRIRiArquivos& de) {
        m_logNivel = de.m_logNivel;
        m_pathGravarRegistro = de.m_pathGravarRegistro;
        m_nomeArquivoLog = de.m_nomeArquivoLog;
    }

private:
    TNivelLog m_logNivel = logNenhum;
    QString m_nomeArquivoLog, m_pathGravarRegistro;
    GravarLog m_onGravarLog;
};

struct TRIRiDataPeriodo {
    QDate DataInicio, DataFinal;
};

struct TRIRiBoletoWSFiltroConsulta {
    int contaCaucao = 0;
    QString cnpjCpfPagador;
    TRIRiDataPeriodo dataVencimento, dataRegistro, dataMovimento;
    TRIRiIndicadorSituacaoBoleto indicadorSituacao = isbNenhum;
    int codigoEstadoTituloCobranca = 0;
    TRIRiIndicadorBoletoVencido boletoVencido = ibvNenhum;
    double indiceContinuidade = 0;
    int modalidadeCobranca = 0, carteira = 0, carteiraVariacao = 0;

    void Clear() { *this = TRIRiBoletoWSFiltroConsulta(); }
};

class TRIRiWebService {
public:
    TRIRiWebService() : m_filtro(std::make_unique<TRIRiBoletoWSFiltroConsulta>()) {}
    virtual ~TRIRiWebService() = default;
    TRIRiWebService(const TRIRiWebService&) = delete;
    TRIRiWebService& operator=(const TRIRiWebService&) = delete;

    // Version of the bank's service: chooses the bank client; Santander prints its slip number
    // without check digit for "V1".
    const QString& VersaoDF() const { return m_versaoDF; }
    void setVersaoDF(const QString& v) { m_versaoDF = v; }
    TfscTipoAmbiente Ambiente() const { return m_ambiente; }
    void setAmbiente(TfscTipoAmbiente v) { m_ambiente = v; }
    TOperacao Operacao() const { return m_operacao; }
    void setOperacao(TOperacao v) { m_operacao = v; }
    TRIRiBoletoWSFiltroConsulta& Filtro() { return *m_filtro; }
    void setFiltro(std::unique_ptr<TRIRiBoletoWSFiltroConsulta> f) { m_filtro = std::move(f); }

    // Client certificate and key, as files or as content; the content given last wins over a path.
    const QString& ArquivoCRT() const { return m_arquivoCRT; }
    void setArquivoCRT(const QString& v) { m_arquivoCRT = v; }
    const QString& ArquivoKEY() const { return m_arquivoKEY; }
    void setArquivoKEY(const QString& v) { m_arquivoKEY = v; }
    const QByteArray& Certificado() const { return m_certificado; }
    void setCertificado(const QByteArray& v) {
        m_certificado = v;
        m_arquivoCRT.clear();
    }
    const QByteArray& ChavePrivada() const { return m_chavePrivada; }
    void setChavePrivada(const QByteArray& v) {
        m_chavePrivada = v;
        m_arquivoKEY.clear();
    }
    // Password of the client key; never logged.
    const QString& Senha() const { return m_senha; }
    void setSenha(const QString& v) { m_senha = v; }
    // Extra CA bundle that verifies the bank's server (empty: the system store).
    const QString& ArquivoCA() const { return m_arquivoCA; }
    void setArquivoCA(const QString& v) { m_arquivoCA = v; }
    int TimeOut() const { return m_timeOut; }   // milliseconds
    void setTimeOut(int v) { m_timeOut = v; }

    // Scheme and host of the bank's service for this account (a gateway, a test server); empty: the
    // bank's published host of the environment.
    const QString& Servidor() const { return m_servidor; }
    void setServidor(const QString& v) { m_servidor = v; }

    // The bare settings cannot send; the dispatcher of the web-service layer does.
    virtual bool Enviar();

private:
    QString m_versaoDF = QStringLiteral("1.2");
    TfscTipoAmbiente m_ambiente = taHomologacao;
    TOperacao m_operacao = tpInclui;
    std::unique_ptr<TRIRiBoletoWSFiltroConsulta> m_filtro;
    QString m_arquivoCRT, m_arquivoKEY, m_senha, m_arquivoCA;
    QByteArray m_certificado, m_chavePrivada;
    int m_timeOut = 5000;
    QString m_servidor;
};

class TConfiguracoes {
public:
    TRIRiArquivos& Arquivos() { return m_arquivos; }
    const TRIRiArquivos& Arquivos() const { return m_arquivos; }
    TRIRiWebService& WebService() { return m_webService; }
    const TRIRiWebService& WebService() const { return m_webService; }

private:
    TRIRiArquivos m_arquivos;
    TRIRiWebService m_webService;
};

}  // namespace zc::boletos
