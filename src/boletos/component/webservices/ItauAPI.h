#pragma once
// Itaú's slip-registration REST service: registration of one title (the only operation the bank
// offers here), with an OAuth token of the beneficiary's application and the company's key.

#include "boletos/component/webservices/BoletoWSREST.h"

namespace zc::boletos {

class TBoletoW_Itau : public TBoletoWSREST {
public:
    explicit TBoletoW_Itau(TBoletoWS& ABoletoWS);
    const char* ClassName() const override { return "TBoletoW_Itau"; }

    // The bank's published hosts; an account may point elsewhere (TRIRiWebService::Servidor).
    static constexpr const char* kToken = "https://sts.itau.com.br";
    static constexpr const char* kRegistro = "https://gerador-boletos.itau.com.br";

protected:
    void DefinirAuthorization() override;
    void DefinirContentType() override;
    void DefinirURL() override;
    void GerarHeader() override;
    void GerarDados() override;

private:
    QString corpoInclusao();
};

class TRetornoEnvio_Itau : public TRetornoEnvioREST {
public:
    using TRetornoEnvioREST::TRetornoEnvioREST;
    const char* ClassName() const override { return "TRetornoEnvio_Itau"; }
    bool LerRetorno(TRIRiBoletoRetornoWS& ARetornoWS) override;
};

}  // namespace zc::boletos
