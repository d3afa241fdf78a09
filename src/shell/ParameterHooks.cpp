/*
 * Reads a PKCS#12 file with its password through OpenSSL and turns its certificate into a
 * CertificateInfo. carregar keeps only the certificate, frees the key and chain at once, then
 * fills the serial, expiry, subject and issuer text, the issuing organization and, from the
 * subject common name, the company name and tax number. nameText and entry are its helpers for
 * whole names and single fields.
 */
#include "shell/ParameterHooks.h"

#include <QFile>
#include <QRegularExpression>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

namespace zc::shell {

namespace {

// Prints the whole name in RFC 2253 form into a memory buffer; clearing ESC_MSB keeps non-ASCII
// characters instead of escaping them, so accented names come back as UTF-8. A null name gives
// empty text.
QString nameText(X509_NAME* name) {
    if (!name) return {};
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    return QString::fromUtf8(data, int(n));
}

// Takes the first entry of that kind only; a missing field or a failed conversion gives empty
// text.
QString entry(X509_NAME* name, int nid) {
    const int i = X509_NAME_get_index_by_NID(name, nid, -1);
    if (i < 0) return {};
    ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i));
    unsigned char* utf8 = nullptr;
    const int len = ASN1_STRING_to_UTF8(&utf8, s);
    if (len < 0) return {};
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(utf8), len);
    OPENSSL_free(utf8);
    return out;
}

}  // namespace

CertificateInfo Pkcs12CertificateService::carregar(const QString& arquivo, const QString& senha) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("Arquivo do certificado não encontrado.");
    const QByteArray der = f.readAll();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &p, der.size()), PKCS12_free);
    if (!p12) throw std::runtime_error("Arquivo de certificado inválido.");
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    // A wrong password and a file without a certificate both end here with the same message.
    if (!PKCS12_parse(p12.get(), senha.toUtf8().constData(), &key, &cert, &ca) || !cert)
        throw std::runtime_error("Não foi possível abrir o certificado. Verifique a senha.");
    std::unique_ptr<X509, decltype(&X509_free)> c(cert, X509_free);
    EVP_PKEY_free(key);
    sk_X509_pop_free(ca, X509_free);

    CertificateInfo info;
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get_serialNumber(c.get()), nullptr);
    char* hex = BN_bn2hex(bn);
    info.numeroSerie = QString::fromLatin1(hex);
    OPENSSL_free(hex);
    BN_free(bn);
    struct tm t {};
    // A notAfter that OpenSSL cannot convert leaves validade invalid.
    if (ASN1_TIME_to_tm(X509_get0_notAfter(c.get()), &t)) info.validade = QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    X509_NAME* subject = X509_get_subject_name(c.get());
    X509_NAME* issuer = X509_get_issuer_name(c.get());
    info.subjectName = nameText(subject);
    info.emissor = nameText(issuer);
    info.certificadora = entry(issuer, NID_organizationName);
    // ICP-Brasil e-CNPJ certificates carry "NAME:CNPJ" in the common name.
    const QString cn = entry(subject, NID_commonName);
    const int colon = cn.lastIndexOf(QLatin1Char(':'));
    // Splits at the last colon: "ACME LTDA:12345678000190" gives razaoSocial "ACME LTDA" and 14
    // digits. With no colon, or one in first place, the whole name is razaoSocial and cnpj stays
    // empty.
    info.razaoSocial = colon > 0 ? cn.left(colon) : cn;
    const QString digits = colon > 0 ? cn.mid(colon + 1) : QString();
    static const QRegularExpression onlyDigits(QStringLiteral("^\\d{11}(\\d{3})?$"));
    if (onlyDigits.match(digits).hasMatch()) info.cnpj = digits;
    return info;
}

}  // namespace zc::shell
