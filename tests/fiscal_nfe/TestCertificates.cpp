/*
 * Builds a throwaway certificate chain with OpenSSL on the first call to CertificadosDeTeste. It
 * makes a self-signed CA written as PEM, three PKCS#12 files signed by that CA, and a server
 * certificate with its PEM key, all in one temporary folder that lasts the whole run.
 * NovoCertificado makes each certificate, SalvarPfx packs a leaf with its key, and Criar ties
 * these together and fills in the paths of a Certificados. VerificarComXmlsec1 passes a signed
 * file to the xmlsec1 command, which trusts only that CA.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace nfetest {

namespace {

// 2048-bit RSA key; the caller frees it with EVP_PKEY_free.
EVP_PKEY* NovaChave() { return EVP_RSA_gen(2048); }

// deDias and ateDias are day offsets from now for notBefore and notAfter. A null emissor makes a
// self-signed CA, otherwise a CA:FALSE leaf signed with chaveEmissor. The caller owns and frees
// the returned certificate.
X509* NovoCertificado(const char* cn, EVP_PKEY* chave, X509* emissor, EVP_PKEY* chaveEmissor, long deDias, long ateDias)
{
    // Shared by every call in the process, so each certificate issued by the one test CA gets a
    // distinct serial.
    static long serie = 1;
    X509* c = X509_new();
    // The value 2 means X.509 v3, the version that allows the extensions added below.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serie++);
    // Offsets are in seconds: -30 days gives notBefore 2,592,000 seconds before now.
    X509_gmtime_adj(X509_getm_notBefore(c), deDias * 86400);
    X509_gmtime_adj(X509_getm_notAfter(c), ateDias * 86400);
    X509_set_pubkey(c, chave);
    X509_NAME* nome = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(nome, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("ICP-Brasil Teste"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    // Self-signed case: the issuer name is the certificate's own subject.
    X509_set_issuer_name(c, emissor ? X509_get_subject_name(emissor) : nome);
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, emissor ? emissor : c, c, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, emissor ? "CA:FALSE" : "critical,CA:TRUE");
    X509_add_ext(c, ext, -1);
    X509_EXTENSION_free(ext);
    // Signing comes last so the signature covers the subject, the issuer and the extension.
    X509_sign(c, chaveEmissor, EVP_sha256());
    return c;
}

void SalvarPfx(const QString& arquivo, const char* senha, EVP_PKEY* chave, X509* cert)
{
    // "A1" is the friendly name; the zero arguments leave algorithms, iteration counts and key
    // type to OpenSSL defaults.
    PKCS12* p12 = PKCS12_create(senha, "A1", chave, cert, nullptr, 0, 0, 0, 0, 0);
    if (!p12) throw std::runtime_error("PKCS12_create");
    unsigned char* der = nullptr;
    // i2d_PKCS12 allocates der and returns its length in n, and der is released with OPENSSL_free.
    const int n = i2d_PKCS12(p12, &der);
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    PKCS12_free(p12);
}

Certificados Criar()
{
    // Static, so the folder and files outlive Criar until the process exits.
    static QTemporaryDir dir;
    Certificados c;
    c.pasta = dir.path();
    EVP_PKEY* caKey = NovaChave();
    // The CA is valid from ten years ago to ten years ahead, covering every leaf window.
    X509* ca = NovoCertificado("AC TESTE ZELCORA", caKey, nullptr, caKey, -3650, 3650);
    c.caPem = c.pasta + QStringLiteral("/ca.pem");
    FILE* f = fopen(c.caPem.toLocal8Bit().constData(), "w");
    PEM_write_X509(f, ca);
    fclose(f);
    // Each row ties a Certificados path field to a common name and a validity window in days.
    struct Emitido { QString* arquivo; const char* cn; long de, ate; };
    const Emitido emitidos[] = {
        {&c.valido, "LIVRARIA TESTE LTDA:11222333000181", -30, 365},
        {&c.vencido, "LIVRARIA TESTE LTDA:11222333000181", -400, -1},
        {&c.outroCnpj, "OUTRA EMPRESA SA:99888777000100", -30, 365},
    };
    // Numbers the files a1-0.pfx, a1-1.pfx and a1-2.pfx in table order.
    int i = 0;
    for (const Emitido& e : emitidos) {
        EVP_PKEY* k = NovaChave();
        X509* x = NovoCertificado(e.cn, k, ca, caKey, e.de, e.ate);
        *e.arquivo = c.pasta + QStringLiteral("/a1-%1.pfx").arg(i++);
        // This password must match the default of Certificados::senha.
        SalvarPfx(*e.arquivo, "segredo", k, x);
        X509_free(x);
        EVP_PKEY_free(k);
    }
    {
        EVP_PKEY* k = NovaChave();
        // NovoCertificado already signed this one; after the subjectAltName is added it is signed
        // again, so the signature covers the new extension.
        X509* x = NovoCertificado("127.0.0.1", k, ca, caKey, -30, 365);
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, ca, x, nullptr, nullptr, 0);
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        X509_add_ext(x, san, -1);
        X509_EXTENSION_free(san);
        X509_sign(x, caKey, EVP_sha256());
        c.servidorPem = c.pasta + QStringLiteral("/servidor.pem");
        c.servidorChave = c.pasta + QStringLiteral("/servidor.key");
        FILE* fc = fopen(c.servidorPem.toLocal8Bit().constData(), "w");
        PEM_write_X509(fc, x);
        fclose(fc);
        FILE* fk = fopen(c.servidorChave.toLocal8Bit().constData(), "w");
        // A null cipher writes the key unencrypted.
        PEM_write_PrivateKey(fk, k, nullptr, nullptr, 0, nullptr, nullptr);
        fclose(fk);
        X509_free(x);
        EVP_PKEY_free(k);
    }
    // Only the files remain once the CA certificate and key are freed.
    X509_free(ca);
    EVP_PKEY_free(caKey);
    return c;
}

}  // namespace

const Certificados& CertificadosDeTeste()
{
    // A function-local static, so Criar runs once and its initialization is thread-safe.
    static const Certificados c = Criar();
    return c;
}

std::string VerificarComXmlsec1(const QString& arquivo)
{
    QProcess p;
    // --id-attr:Id infNFe lets xmlsec1 resolve the signature's reference against the Id attribute
    // of infNFe elements.
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"),
                                        CertificadosDeTeste().caPem, QStringLiteral("--id-attr:Id"),
                                        QStringLiteral("infNFe"), arquivo});
    // Also taken when the command cannot start, because waitForFinished then returns false.
    if (!p.waitForFinished(30000)) return "xmlsec1 não executou";
    return p.exitCode() == 0 ? "" : p.readAllStandardError().toStdString();
}

}  // namespace nfetest
