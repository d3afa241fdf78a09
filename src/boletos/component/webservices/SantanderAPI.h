#pragma once
// Santander's REST collection API: registration, change, write-off and detail query of one title,
// with an OAuth token of the beneficiary's application (client id and secret in the request body).

#include "boletos/component/webservices/BoletoWSREST.h"

class QJsonObject;

namespace zc::boletos {

class TBoletoW_Santander_API : public TBoletoWSREST {
public:
    explicit TBoletoW_Santander_API(TBoletoWS& ABoletoWS);
    const char* ClassName() const override { return "TBoletoW_Santander_API"; }
    bool Enviar() override;

    // The bank's published hosts; an account may point elsewhere (TRIRiWebService::Servidor).
    static constexpr const char* kProducao = "https://trust-open.api.santander.com.br";
    static constexpr const char* kHomologacao = "https://trust-sandbox.api.santander.com.br";

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;
    QString GerarTokenAutenticacao() override;
    void DefinirParamOAuth() override;

private:
    QString host(TfscTipoAmbiente ambiente) const;
    QJsonObject desconto() const;
    void regraMulta(QJsonObject& o) const;
    void regraJuros(QJsonObject& o) const;
    void regraProtesto(QJsonObject& o) const;
    QString corpoInclusao() const;
    QString corpoAlteracao() const;
    QString corpoBaixa() const;
};

class TRetornoEnvio_Santander_API : public TRetornoEnvioREST {
public:
    using TRetornoEnvioREST::TRetornoEnvioREST;
    const char* ClassName() const override { return "TRetornoEnvio_Santander_API"; }
    bool LerRetorno(TRIRiBoletoRetornoWS& ARetornoWS) override;
    bool LerListaRetorno() override;
};

}  // namespace zc::boletos
