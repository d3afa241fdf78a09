#pragma once
// Sicoob's collection REST API (v2): registration, changes by occurrence kind, write-off and detail
// query of one title. Production asks the bank for a token; the sandbox takes the bank's fixed token.

#include "boletos/component/webservices/BoletoWSREST.h"

class QJsonObject;

namespace zc::boletos {

class TBoletoW_Sicoob : public TBoletoWSREST {
public:
    explicit TBoletoW_Sicoob(TBoletoWS& ABoletoWS);
    const char* ClassName() const override { return "TBoletoW_Sicoob"; }

    // The bank's published hosts; an account may point elsewhere (TRIRiWebService::Servidor).
    static constexpr const char* kAutenticacao = "https://auth.sicoob.com.br";
    static constexpr const char* kProducao = "https://api.sicoob.com.br";
    static constexpr const char* kSandbox = "https://sandbox.sicoob.com.br";
    // The sandbox's public token, the same for every developer.
    static constexpr const char* kTokenSandbox = "7d2e5a90-b4c1-4f8e-a3d6-0e92b7c4f1a8";

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;
    QString GerarTokenAutenticacao() override;
    void DefinirParamOAuth() override;

private:
    QString digitosNossoNumero();
    void chaves(QJsonObject& o);
    void descontos(QJsonObject& o) const;
    void juros(QJsonObject& o);
    void multa(QJsonObject& o) const;
    QString corpoInclusao();
    QString corpoAlteracao();
    QString corpoBaixa();
};

class TRetornoEnvio_Sicoob : public TRetornoEnvioREST {
public:
    using TRetornoEnvioREST::TRetornoEnvioREST;
    const char* ClassName() const override { return "TRetornoEnvio_Sicoob"; }
    bool LerRetorno(TRIRiBoletoRetornoWS& ARetornoWS) override;
};

}  // namespace zc::boletos
