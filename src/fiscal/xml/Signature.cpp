/*
 * Copies, clears and compares the four signature values, and writes them out as an XML-DSig
 * Signature element. Writing goes through a generator that GerarXML creates on first use through
 * Gerador(). Copy construction and copy assignment take only the values, so every record builds or
 * keeps its own generator. A record that has been moved from has no generator and creates a fresh
 * one on its next GerarXML.
 */
#include "fiscal/xml/Signature.h"

#include "fiscal/xml/Gerador.h"

namespace zc::fiscal::xml {

TSignature::TSignature() = default;
TSignature::~TSignature() = default;

// m_gerador is left null here, so the copy creates its own generator when it first writes.
TSignature::TSignature(const TSignature& other)
    : URI(other.URI),
      DigestValue(other.DigestValue),
      SignatureValue(other.SignatureValue),
      X509Certificate(other.X509Certificate)
{
}

// m_gerador is not touched: the target keeps its own generator, along with the options and output
// last written there.
TSignature& TSignature::operator=(const TSignature& other)
{
    URI = other.URI;
    DigestValue = other.DigestValue;
    SignatureValue = other.SignatureValue;
    X509Certificate = other.X509Certificate;
    return *this;
}

TSignature::TSignature(TSignature&& other) noexcept = default;
TSignature& TSignature::operator=(TSignature&& other) noexcept = default;

TGerador& TSignature::Gerador()
{
    // Created on first use, so a record that never writes XML never allocates a generator.
    if (!m_gerador) m_gerador = std::make_unique<TGerador>();
    return *m_gerador;
}

// Only the values are reset; the generator and the XML it last wrote stay as they were.
void TSignature::Clear()
{
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

// Generator state takes no part in equality, so two records with the same four values compare
// equal.
bool TSignature::operator==(const TSignature& other) const
{
    return URI == other.URI && DigestValue == other.DigestValue && SignatureValue == other.SignatureValue
           && X509Certificate == other.X509Certificate;
}

bool TSignature::GerarXML()
{
    TGerador& g = Gerador();
    // Each call writes one element from scratch: an earlier call's alerts, path or level must not
    // leak into this one.
    g.LimparDocumento();
    // The level is reset together with the document, so the element starts at the same depth on
    // every call.
    g.Opcoes().FNivelIdentacao = 0;
    g.Opcoes().TagVaziaNoFormatoResumido = false;
    // The empty method elements are written as self-closing groups; these items bring the indentation
    // back so the element still ends at the level it started.
    g.setIgnorarTagIdentacao(QStringLiteral("|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR|/Transforms|/Reference|"));

    const std::string dsig(kXmlDSigNamespace);
    // The codes passed with each group are the layout's item identifiers.
    g.wGrupo("Signature xmlns=\"" + dsig + "\"", "XS01");
    g.wGrupo("SignedInfo", "XS02");
    g.wGrupo("CanonicalizationMethod Algorithm=\"" + std::string(kC14N10Algorithm) + "\"/", "XS03");
    g.wGrupo("SignatureMethod Algorithm=\"" + std::string(kRsaSha1Algorithm) + "\"/", "XS05");
    g.wGrupo(QStringLiteral("Reference URI=\"") + URI + QLatin1Char('"'), "XS07");
    g.wGrupo("Transforms", "XS10");
    g.wGrupo("Transform Algorithm=\"" + std::string(kEnvelopedSignatureAlgorithm) + "\"/", "SX12");
    g.wGrupo("Transform Algorithm=\"" + std::string(kC14N10Algorithm) + "\"/", "SX12");
    g.wGrupo("/Transforms");
    g.wGrupo("DigestMethod Algorithm=\"" + std::string(kSha1Algorithm) + "\"/", "XS15");
    // Per the header, a digest longer than 999 characters is still written whole, but it adds an
    // alert that turns the result false.
    g.wCampo(tcStr, "XS17", "DigestValue", 0, 999, 1, DigestValue, "Digest Value", false);
    g.wGrupo("/Reference");
    g.wGrupo("/SignedInfo");
    g.wCampo(tcStr, "XS18", "SignatureValue", 0, 999, 1, SignatureValue, "Signature Value", false);
    g.wGrupo("KeyInfo", "XS19");
    g.wGrupo("X509Data", "XS20");
    g.wCampo(tcStr, "XS21", "X509Certificate", 0, 999, 1, X509Certificate, "X509 Certificate", false);
    g.wGrupo("/X509Data");
    g.wGrupo("/KeyInfo");
    g.wGrupo("/Signature");
    // The alerts come only from this call, because LimparDocumento above cleared the earlier ones.
    return g.ListaDeAlertas().isEmpty();
}

}  // namespace zc::fiscal::xml
