/*
 * Tests that TSignature::GerarXML writes one enveloped XML-DSig Signature element into the
 * generator the record owns, with its four values URI, DigestValue, SignatureValue and
 * X509Certificate placed in a fixed template. expectedSignature builds that template so each test
 * compares the whole output text. The tests also check several rules: a second run replaces the
 * element rather than appending, an oversized certificate gives a false result and one alert while
 * still being written, and indentation returns to level zero. The last test checks that Assign,
 * Clear and equality cover the four values.
 */
#include "fiscal/xml/Gerador.h"
#include "fiscal/xml/Signature.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

namespace {

// Converts a UTF-8 literal to QString so that the accented alert text compares correctly.
QString u8(const char* s) { return QString::fromUtf8(s); }

// The expected text has no whitespace between elements, so it matches only output written without
// indentation; the placeholders take, in order, URI, digest, signature value and certificate.
QString expectedSignature(const char* uri, const char* digest, const char* value, const char* cert)
{
    // QString::arg with four strings fills %1 to %4 in a single pass, so a value that itself
    // contains "%2" is not substituted again.
    return u8("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
              "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
              "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
              "<Reference URI=\"%1\"><Transforms>"
              "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
              "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
              "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
              "<DigestValue>%2</DigestValue></Reference></SignedInfo>"
              "<SignatureValue>%3</SignatureValue>"
              "<KeyInfo><X509Data><X509Certificate>%4</X509Certificate></X509Data></KeyInfo></Signature>")
        .arg(u8(uri), u8(digest), u8(value), u8(cert));
}

}  // namespace

TEST(SignatureTest, WritesTheEnvelopedSignatureElement)
{
    TSignature s;
    s.URI = u8("#NFe35241211222333000181550010000001231000012341");
    s.DigestValue = u8("q7+3Jv1bU2n0mZf8Qx4wT5yHk2E=");
    s.SignatureValue = u8("c2lnbmF0dXJl");
    s.X509Certificate = u8("Y2VydGlmaWNhdGU=");
    ASSERT_TRUE(s.GerarXML());
    const QString want = expectedSignature("#NFe35241211222333000181550010000001231000012341",
                                           "q7+3Jv1bU2n0mZf8Qx4wT5yHk2E=", "c2lnbmF0dXJl", "Y2VydGlmaWNhdGU=");
    EXPECT_EQ(s.Gerador().ArquivoFormatoXML(), want);

    // The record's generator is reused: a second run writes the same element, not a second one.
    ASSERT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador().ArquivoFormatoXML(), want);
}

TEST(SignatureTest, EmptyValuesStillWriteEveryElement)
{
    TSignature s;
    // With every value empty GerarXML still returns true and writes each element with empty
    // content, for example Reference URI="" and an empty DigestValue element.
    EXPECT_TRUE(s.GerarXML());
    EXPECT_EQ(s.Gerador().ArquivoFormatoXML(), expectedSignature("", "", "", ""));
}

TEST(SignatureTest, OversizedCertificateIsWrittenWholeWithAnAlert)
{
    TSignature s;
    // A 1200-character certificate is larger than the generator allows for that element: GerarXML
    // returns false and records exactly one alert, yet the whole value still appears in the
    // output.
    s.X509Certificate = QString(1200, QLatin1Char('A'));
    EXPECT_FALSE(s.GerarXML());
    ASSERT_EQ(s.Gerador().ListaDeAlertas().size(), 1);
    EXPECT_TRUE(s.Gerador().ListaDeAlertas().first().contains(u8("Tamanho maior que o máximo permitido")));
    EXPECT_TRUE(s.Gerador().ArquivoFormatoXML().contains(s.X509Certificate));

    // The alert belongs to that run only.
    s.X509Certificate = u8("Y2VydA==");
    // A second run with a short certificate starts a new alert list, so alerts do not build up
    // across runs on the same record.
    EXPECT_TRUE(s.GerarXML());
    EXPECT_TRUE(s.Gerador().ListaDeAlertas().isEmpty());
}

TEST(SignatureTest, IndentedElementClosesAtItsOwnLevel)
{
    TSignature s;
    // Indentation is a generator option and must be set before GerarXML; the output then has CRLF
    // line breaks and three spaces per nesting level, as the expected lines show.
    s.Gerador().Opcoes().IdentarXML = true;
    ASSERT_TRUE(s.GerarXML());
    const QStringList lines = s.Gerador().ArquivoFormatoXML().split(u8("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(u8("<Signature ")));
    EXPECT_EQ(lines.last(), u8("</Signature>"));
    // A level back at 0 means every element that was opened was also closed, so a later run starts
    // at the left margin.
    EXPECT_EQ(s.Gerador().Opcoes().FNivelIdentacao, 0);
    for (const char* line : {"   <SignedInfo>", "   </SignedInfo>", "   <KeyInfo>", "      <X509Data>"})
        EXPECT_TRUE(lines.contains(u8(line))) << line;
}

TEST(SignatureTest, CopyTakesTheFourValues)
{
    TSignature a;
    a.URI = u8("#NFe1");
    a.DigestValue = u8("d");
    a.SignatureValue = u8("s");
    a.X509Certificate = u8("c");
    TSignature b;
    b.Assign(a);
    // Assign copies the four values, so the two records compare equal; Clear resets b to a default
    // record and leaves the source a as it was.
    EXPECT_EQ(b, a);
    b.Clear();
    EXPECT_EQ(b, TSignature());
    EXPECT_EQ(a.URI, u8("#NFe1"));
}
