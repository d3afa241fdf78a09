#pragma once
// Online registration at the banks' web services. For one call of the component's Enviar a dispatcher
// (TBoletoWS) chooses the bank's writer (builds and sends the request of one title) and reader (takes
// the bank's answer apart into the title's RetornoWeb), sends every title in turn and keeps a log.

#include "boletos/component/Configuracoes.h"
#include "boletos/component/layouts/BoletoEnums.h"

#include <QString>
#include <memory>
#include <stdexcept>

namespace zc::net { class HttpClient; }

namespace zc::boletos {

class TRIRiBoleto;
class TRIRiTitulo;
class TBoletoWS;
class TOAuth;
struct TRIRiBoletoRetornoWS;

// Failure of the web-service layer; the message is shown to the user.
class ERIRiBoletoWSException : public std::runtime_error {
public:
    explicit ERIRiBoletoWSException(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// "<class>Metodo <label> nao Implementado ": an operation the bank's client does not have.
ERIRiBoletoWSException NaoImplementado(const char* classe, const QString& rotulo);

// Log file of the web services for the component's settings: an empty file name becomes
// "ArqBoletoWS.log" in the settings; the file lies in the records folder when that exists.
QString ArquivoLogWS(TRIRiBoleto& boleto);
// Appends one time-stamped line when the level allows (or the component's handler asks for it).
void GravarLogWS(TRIRiBoleto& boleto, const QString& arquivo, const QString& texto, TNivelLog nivel);
// The text with the values of authorization headers, client secrets and access tokens hidden.
QString OcultarSegredos(QString texto);

// Reader of a bank's answers; the base reads nothing.
class TRetornoEnvioClass {
public:
    explicit TRetornoEnvioClass(TRIRiBoleto& ABoletoWS) : FRIRiBoleto(ABoletoWS) {}
    virtual ~TRetornoEnvioClass() = default;
    virtual const char* ClassName() const { return "TRetornoEnvioClass"; }

    virtual bool LerListaRetorno();
    virtual bool LerRetorno(TRIRiBoletoRetornoWS& ARetornoWS);
    virtual bool RetornoEnvio(int AIndex);

    QString RetWS, EnvWS;
    int CodRetorno = 0;
    QString Msg;
    int HTTPResultCode = 0;

protected:
    TRIRiBoleto& FRIRiBoleto;
};

// Writer of the request of one title; the base has no bank behind it.
class TBoletoWSClass {
public:
    explicit TBoletoWSClass(TBoletoWS& ABoletoWS);
    virtual ~TBoletoWSClass();
    virtual const char* ClassName() const { return "TBoletoWSClass"; }

    virtual QString GerarRemessa();
    virtual bool Enviar();

    const QString& RetornoWS() const { return FRetornoWS; }
    void setTitulo(TRIRiTitulo* t) { FTitulo = t; }
    TRIRiTitulo* Titulo() const { return FTitulo; }

protected:
    TRIRiBoleto& FBoleto;
    TRIRiTitulo* FTitulo = nullptr;
    TBoletoWS& FBoletoWS;
    std::unique_ptr<net::HttpClient> FHTTPSend;
    std::unique_ptr<TOAuth> FOAuth;
    QString FRetornoWS;
    QString FPDadosMsg;
};

class TBoletoWS {
public:
    explicit TBoletoWS(TRIRiBoleto& AOwner);
    ~TBoletoWS();
    TBoletoWS(const TBoletoWS&) = delete;
    TBoletoWS& operator=(const TBoletoWS&) = delete;

    // Sends every title of the component (or runs a list query); the result of the last exchange.
    bool Enviar();
    void DoLog(const QString& AString, TNivelLog ANivelSeveridadeLog);

    TRIRiBoleto& Boleto() { return FBoleto; }
    TRetornoEnvioClass* RetornoBanco() const { return FRetornoBanco.get(); }
    const QString& ArqLOG() const { return FArqLOG; }
    // The bank client chosen for a collection type (tests look at it).
    const char* ClasseEscritor() const { return FBoletoWSClass->ClassName(); }
    const char* ClasseLeitor() const { return FRetornoBanco ? FRetornoBanco->ClassName() : ""; }
    void SelecionarClassesBanco(TRIRiTipoCobranca ABanco);

    // Whether the dispatcher can build a client for the collection type and settings given.
    static bool TemCliente(TRIRiTipoCobranca tipo, const QString& versao);

private:
    TRIRiTipoCobranca FBanco = cobNenhum;
    std::unique_ptr<TBoletoWSClass> FBoletoWSClass;
    TRIRiBoleto& FBoleto;
    std::unique_ptr<TRetornoEnvioClass> FRetornoBanco;
    QString FRetornoWS;
    QString FArqLOG;
};

}  // namespace zc::boletos
