#pragma once
// A certificate chain made at test time with OpenSSL: a test CA and A1-like PKCS#12 files whose common
// name carries "NAME:CNPJ" as ICP-Brasil e-CNPJ certificates do.

#include <QString>
#include <string>

namespace nfetest {

struct Certificados {
    QString pasta;
    QString caPem;      // the test CA, for the independent verifier
    QString valido;     // CNPJ 11222333000181, valid now
    QString vencido;    // same CNPJ, expired yesterday
    QString outroCnpj;  // CNPJ 99888777000100 (another company)
    QString servidorPem;    // a TLS server certificate for 127.0.0.1 issued by the test CA
    QString servidorChave;  // its private key (PEM, no password)
    QString senha = QStringLiteral("segredo");
};

// Made once per run in a temporary folder.
const Certificados& CertificadosDeTeste();

// The independent check of a signed file: the xmlsec1 command trusting only the test CA. Empty when
// the signature verifies, otherwise the command's message.
std::string VerificarComXmlsec1(const QString& arquivo);

}  // namespace nfetest
