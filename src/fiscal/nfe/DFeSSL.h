#pragma once
// Security layer of the fiscal components: the A1 certificate (PKCS#12 file and its sealed password),
// XML-DSig enveloped signing (RSA-SHA1, C14N) through xmlsec1 over OpenSSL, signature verification and
// schema validation. A certificate that cannot be opened, has expired or belongs to another company
// raises VEZIzURiZozuvoduv with the reason and nothing is signed.

#include "fiscal/nfe/ConfiguracoesNFe.h"
#include "fiscal/xml/Signature.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

namespace zc::fiscal::nfe {

class TDFeSSL {
public:
    explicit TDFeSSL(const TCertificadosConf& conf);
    ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    // Opens the certificate of the settings again when they changed since the last load.
    void CarregarCertificado();
    bool CertificadoCarregado() const;
    QString CertCNPJ();
    QString CertRazaoSocial();
    QDateTime CertDataVenc();

    // The document's company must be the certificate's (same CNPJ root). Raises "Erro CNPJ Documento: "
    // for an invalid CNPJ and "O CNPJ do Documento é diferente do CNPJ do Certificado Digital".
    void ValidarCNPJCertificado(const QString& CNPJDocumento);

    // Signs `infElement` (by its Id attribute) of a UTF-8 document whose root is `docElement`. The
    // result is the input text, byte for byte, with the Signature element (written by `assinatura`,
    // which also receives the values) inserted before the root's end tag.
    QByteArray Assinar(const QByteArray& xml, const QString& docElement, const QString& infElement,
                       TSignature& assinatura);

    // True when the signature of `infElement` holds for the certificate it carries; otherwise the
    // reason goes to `erro`.
    static bool VerificarAssinatura(const QByteArray& xml, QString& erro, const QString& infElement);

    // Schema validation (schemas parsed once per file); the validator's messages go to `erro`.
    static bool Validar(const QByteArray& xml, const QString& schemaFile, QString& erro);

    // HTTPS post of a SOAP message with the certificate as the client's (mutual TLS). The reply body
    // comes back; a transport failure, or with `validarCodigo` an HTTP status outside 2xx, raises
    // VEZIzURiZozuvoduv. HTTPResultCode and InternalErrorCode describe the last post (the latter is
    // 0 when the transport worked).
    QByteArray Enviar(const QByteArray& conteudo, const QString& url, const QString& soapAction,
                      const QString& mimeType, const QString& authorizationHeader, bool validarCodigo);
    int HTTPResultCode() const { return m_httpResultCode; }
    int InternalErrorCode() const { return m_internalErrorCode; }
    int TimeOut = 5000;   // milliseconds
    QString ArquivoCA;    // extra trusted CA bundle; empty: the system store

private:
    struct Impl;
    const TCertificadosConf& m_conf;
    std::unique_ptr<Impl> m_impl;
    int m_httpResultCode = 0;
    int m_internalErrorCode = 0;
};

}  // namespace zc::fiscal::nfe
