#pragma once
// TSignature holds the four values of the XML-DSig enveloped signature of a fiscal document (reference
// URI, digest, signature value, certificate) and writes them back as a Signature element through its
// own generator. Every signed document model owns one (the NF-e as TNFe::signature).

#include <QString>
#include <memory>

namespace zc::fiscal::xml {

class TGerador;

// Identifiers published by the XML-DSig and Canonical XML recommendations.
inline constexpr const char* kXmlDSigNamespace = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr const char* kC14N10Algorithm = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
inline constexpr const char* kRsaSha1Algorithm = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr const char* kEnvelopedSignatureAlgorithm = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
inline constexpr const char* kSha1Algorithm = "http://www.w3.org/2000/09/xmldsig#sha1";

class TSignature {
public:
    TSignature();
    ~TSignature();
    // Copies the four values; the generator is never shared or copied.
    TSignature(const TSignature& other);
    TSignature& operator=(const TSignature& other);
    TSignature(TSignature&& other) noexcept;
    TSignature& operator=(TSignature&& other) noexcept;

    QString URI;  // "#" followed by the Id of the signed element
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;

    // The record's own generator (options such as IdentarXML are set here before GerarXML).
    TGerador& Gerador();

    void Clear();
    void Assign(const TSignature& Source) { *this = Source; }

    // Writes the Signature element into Gerador().ArquivoFormatoXML(), replacing what was there. True
    // when no alert was recorded (a value longer than 999 characters is written whole with an alert).
    bool GerarXML();

    bool operator==(const TSignature& other) const;

private:
    std::unique_ptr<TGerador> m_gerador;
};

}  // namespace zc::fiscal::xml
