#pragma once
// Santander's SOAP collection services (service version other than "V1"): registration of a title
// with the ticket the bank issued for it, and the ticket request itself.

#include "boletos/component/webservices/BoletoWSSOAP.h"

namespace zc::boletos {

class TBoletoW_Santander : public TBoletoWSSOAP {
public:
    explicit TBoletoW_Santander(TBoletoWS& ABoletoWS) : TBoletoWSSOAP(ABoletoWS) {}
    const char* ClassName() const override { return "TBoletoW_Santander"; }

    // The bank's published hosts and implementation namespaces; an account may point the hosts
    // elsewhere (TRIRiWebService::Servidor).
    static constexpr const char* kHostRegistro = "https://ymbcash.santander.com.br";
    static constexpr const char* kHostTicket = "https://ymbdlb.santander.com.br";
    static constexpr const char* kNsRegistro = "http://impl.webservice.ymb.app.bsbr.altec.com/";
    static constexpr const char* kNsTicket = "http://impl.webservice.dl.app.bsbr.altec.com/";

protected:
    void DefinirEnvelopeSoap() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirRootElement() override;
    void GerarHeader() override {}
    void GerarDados() override;
    QString DefinirNamespaces() override;
};

class TRetornoEnvio_Santander : public TRetornoEnvioSOAP {
public:
    using TRetornoEnvioSOAP::TRetornoEnvioSOAP;
    const char* ClassName() const override { return "TRetornoEnvio_Santander"; }
    bool RetornoEnvio(int AIndex) override;
    bool LerRetorno(TRIRiBoletoRetornoWS& ARetornoWS) override;
};

}  // namespace zc::boletos
