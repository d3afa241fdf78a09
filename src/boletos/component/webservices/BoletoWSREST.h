#pragma once
// REST/JSON bank clients: the writer base owns the HTTP exchange of one title (headers, body, TLS
// client credentials, the call, decoding the answer, the reader's status, the log); a bank's writer
// supplies the URL, header values, body and token. TOAuth is the OAuth 2 client-credentials client
// that asks the bank for a token and reuses it while it is valid.

#include "boletos/component/webservices/BoletoWS.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>

namespace zc::net { struct HttpRequest; struct HttpResponse; }

namespace zc::boletos {

enum TpAuthorizationType : uint8_t { atNoAuth, atBearer };

// The TLS client credentials of the component's web-service settings put into a request.
void AplicarCredenciaisTLS(const TRIRiWebService& ws, net::HttpRequest& req);

class TOAuth {
public:
    TOAuth(net::HttpClient* ASSL, TRIRiBoleto& ARIRiBoleto);

    QString URL() const;
    void setURL(const QString& v) { FURL = v; }
    QString ContentType() const;
    void setContentType(const QString& v) { FContentType = v; }
    QString GrantType() const;
    void setGrantType(const QString& v) { FGrantType = v; }
    QString Scope() const;
    TfscTipoAmbiente Ambiente() const { return FAmbiente; }
    QString ClientID() const;
    QString ClientSecret() const;
    void setClientSecret(const QString& v) { FClientSecret = v; }
    const QString& Token() const { return FToken; }
    const QDateTime& Expire() const { return FExpire; }
    const QString& ErroComunicacao() const { return FErroComunicacao; }
    bool Payload() const { return FPayload; }
    void setPayload(bool v) { FPayload = v; }
    const QString& ParamsOAuth() const { return FParamsOAuth; }
    void setParamsOAuth(const QString& v) { FParamsOAuth = v; }
    TpAuthorizationType AuthorizationType() const { return FAuthorizationType; }
    void setAuthorizationType(TpAuthorizationType v) { FAuthorizationType = v; }

    TOAuth& AddHeaderParam(const QString& AParamName, const QString& AParamValue) {
        FHeaderParamsList.append({AParamName, AParamValue});
        return *this;
    }
    TOAuth& ClearHeaderParams() {
        FHeaderParamsList.clear();
        return *this;
    }
    // True when a usable token is at hand (kept, handed by the component's handler, or requested).
    bool GerarToken();
    void DoLog(const QString& texto, TNivelLog nivel);

private:
    bool Autenticar(const QString& autorizacao);
    void ProcessarResposta(int status, const QByteArray& corpo);

    QString FURL, FContentType, FGrantType, FScope;
    TfscTipoAmbiente FAmbiente = taHomologacao;
    QString FClientID, FClientSecret, FToken;
    QDateTime FExpire;
    QString FErroComunicacao;
    bool FPayload = false;
    net::HttpClient* FHTTPSend;
    QString FParamsOAuth;
    TpAuthorizationType FAuthorizationType = atBearer;
    QList<QPair<QString, QString>> FHeaderParamsList;
    TRIRiBoleto& FRIRiBoleto;
    QString FArqLOG;
};

class TBoletoWSREST : public TBoletoWSClass {
public:
    explicit TBoletoWSREST(TBoletoWS& ABoletoWS) : TBoletoWSClass(ABoletoWS) {}
    const char* ClassName() const override { return "TBoletoWSREST"; }

    QString GerarRemessa() override;
    bool Enviar() override;

protected:
    virtual void DefinirAuthorization();
    virtual void DefinirContentType();
    virtual void DefinirURL();
    virtual void GerarHeader();
    virtual void GerarDados();
    virtual QString GerarTokenAutenticacao();
    virtual void DefinirParamOAuth();

    // The reader of the dispatcher (created with the writer).
    TRetornoEnvioClass& Leitor();

    QString FPURL, FPContentType, FPKeyUser, FPIdentificador, FPAccept, FPAuthorization;
    TMetodoHTTP FMetodoHTTP = htPOST;
    QString FParamsOAuth;
    QStringList FPHeaders;

private:
    void ExecutarEnvio();
    QString m_motivo;       // reason text of the latest status
    QStringList m_cabecalhosResposta;
};

class TRetornoEnvioREST : public TRetornoEnvioClass {
public:
    using TRetornoEnvioClass::TRetornoEnvioClass;
    const char* ClassName() const override { return "TRetornoEnvioREST"; }
    bool RetornoEnvio(int AIndex) override;
};

}  // namespace zc::boletos
