#pragma once
// Caixa's SOAP collection services: registration, change and write-off of a title (maintenance
// service) and the detail query of one title (query service), and the reading of their answers.

#include "boletos/component/webservices/BoletoWSSOAP.h"
#include "platform/types/Money.h"

namespace zc::boletos {

class TBoletoW_Caixa : public TBoletoWSSOAP {
public:
    explicit TBoletoW_Caixa(TBoletoWS& ABoletoWS);
    const char* ClassName() const override { return "TBoletoW_Caixa"; }

    // The bank's published host and namespace authority; an account may point the host elsewhere
    // (TRIRiWebService::Servidor). The same address serves the sandbox and production.
    static constexpr const char* kHost = "https://barramento.caixa.gov.br";
    static constexpr const char* kNsBase = "http://caixa.gov.br";
    // Service user sent when the account has no client id.
    static constexpr const char* kUsuarioPadrao = "QTRVX71K";

    // Base64 SHA-256 of the beneficiary code, slip number, due date, value in cents and CNPJ/CPF (the
    // last three zeroed where the operation has none). Throws on a non-numeric code or document.
    QString CalcularAutenticacao(TOperacao op, const QString& nossoNumero, const QDate& vencimento, const zc::Money& valor,
                                 const QString& codigoCedente, const QString& cnpjcpf) const;

protected:
    void DefinirEnvelopeSoap() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirRootElement() override;
    void GerarHeader() override;
    void GerarDados() override;
    QString DefinirNamespaces() override;

private:
    void GerarTitulo(TOperacao op);
    // One element: the value trimmed, without accents; an empty value is written short when
    // required and left out when optional.
    void CampoCaixa(const QString& tag, const QString& valor, bool obrigatorio = true);
    QString m_nsRaiz;   // the root element's namespace declarations
};

class TRetornoEnvio_Caixa : public TRetornoEnvioSOAP {
public:
    using TRetornoEnvioSOAP::TRetornoEnvioSOAP;
    const char* ClassName() const override { return "TRetornoEnvio_Caixa"; }
    bool RetornoEnvio(int AIndex) override;
    bool LerRetorno(TRIRiBoletoRetornoWS& ARetornoWS) override;

    // Two-digit state code of a title situation (upper case); empty when none matches.
    static QString CodigoEstadoTitulo(const QString& situacao);
};

}  // namespace zc::boletos
