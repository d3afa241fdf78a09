#pragma once
// Base of every call to a tax-authority web service. One object performs one kind of call; Executar
// runs it as a fixed sequence of virtual steps (prepare, build the message, wrap it in a SOAP 1.2
// envelope, save the request, post it over HTTPS with the client certificate, read the reply, log,
// save the reply, finish), so that a service only supplies its endpoint, namespace and action, its
// request message and the reading of its reply. Errors go through the component, which logs them
// with "ERRO: " and raises unless its log handler marks them handled.

#include "fiscal/xml/DFeException.h"

#include <QString>
#include <exception>

namespace zc::fiscal::nfe {

class TRIRiNFe;
class TConfiguracoesNFe;

class TDFeWebService {
public:
    explicit TDFeWebService(TRIRiNFe& owner);
    virtual ~TDFeWebService() = default;
    TDFeWebService(const TDFeWebService&) = delete;
    TDFeWebService& operator=(const TDFeWebService&) = delete;

    // Runs the call; the result is the service's reading of the reply, or false when the call failed
    // and the component's log handler took the error.
    virtual bool Executar();
    virtual void Clear();

    const QString& SoapVersion() const { return FSoapVersion; }
    const QString& HeaderElement() const { return FHeaderElement; }
    const QString& BodyElement() const { return FBodyElement; }
    const QString& DadosMsg() const { return FDadosMsg; }
    const QString& EnvelopeSoap() const { return FEnvelopeSoap; }
    const QString& RetornoWS() const { return FRetornoWS; }
    const QString& RetWS() const { return FRetWS; }
    const QString& Msg() const { return FMsg; }
    const QString& URL() const { return FURL; }
    const QString& VersaoServico() const { return FVersaoServico; }
    const QString& ArqEnv() const { return FArqEnv; }
    const QString& ArqResp() const { return FArqResp; }
    const QString& Servico() const { return FServico; }
    const QString& SoapAction() const { return FSoapAction; }

    // The name the call's log lines and messages give it ("TNFeStatusServico").
    virtual QString NomeClasse() const = 0;

protected:
    virtual void LogMessage(const QString& msg, bool show);
    // Reports through the component: raises unless the log handler took the error.
    virtual void RaiseError(const QString& msg, const std::exception* e = nullptr);
    virtual void InitService();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void BuildSoapEnvelope();
    virtual void SaveRequest();
    virtual void SendRequest();
    virtual bool TratarResposta();
    virtual void SaveResponse();
    virtual void FinishService() {}
    virtual void CheckReply();
    virtual QString GetWsdlNamespace();
    virtual QString BuildLogMessage() { return {}; }
    virtual QString BuildErrorMessage(const std::exception&) { return {}; }
    virtual QString BuildSoapHeader();
    virtual QString GerarVersaoDadosSoap();
    virtual QString GerarUFSoap();
    virtual QString FileNamePrefix();

    // A reply message that could not be read: raised, so it is never taken for an answer.
    [[noreturn]] void RespostaInvalida() const;
    // Signs an element of `conteudo` (by its Id) into DadosMsg.
    void SignXml(const QString& conteudo, const QString& docElement, const QString& infElement, const QString& erroMsg);
    // RetWS := the trimmed inner text of the first of the named elements that is not empty (any
    // prefix, case ignored, whole names only).
    void ExtrairRetorno(const QStringList& elementos);

    TRIRiNFe& FOwner;
    TConfiguracoesNFe& FPConfiguracoes;

    QString FSoapVersion = QStringLiteral("soap12");
    QString FSoapEnvelopeAtributtes;
    QString FHeaderElement = QStringLiteral("nfeCabecMsg");
    QString FBodyElement = QStringLiteral("nfeDadosMsg");
    QString FCabMsg;
    QString FDadosMsg;
    QString FEnvelopeSoap;
    QString FRetornoWS;
    QString FRetWS;
    QString FMsg;
    QString FURL;
    QString FVersaoServico;
    QString FArqEnv;
    QString FArqResp;
    QString FServico;
    QString FSoapAction;
    QString FMimeType;
    QString FAuthorizationHeader;
    bool FValidateReturnCode = true;

private:
    void Gravar(const QString& sufixo, const QString& conteudo, bool utf8);
    QString m_prefixo;
};

// Raised inside a call to stop it after the log handler took an error that leaves the call without
// what it needs (an address, a namespace): the call then returns false instead of going on.
class EChamadaInterrompida : public std::exception {
public:
    const char* what() const noexcept override { return "chamada interrompida"; }
};

}  // namespace zc::fiscal::nfe
