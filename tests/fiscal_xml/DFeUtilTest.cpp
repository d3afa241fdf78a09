/*
 * Covers document-number helpers, municipality code validation and the city table, state UTC
 * offsets and clocks, SHA-1 and Base64 helpers, and the pieces used to sign XML. Dates are fixed
 * where results depend on them, except in the clock checks, which compare against the current time
 * with a two-second tolerance. Errors surface as VEZIzURiZozuvoduv exceptions, expected here for
 * an unknown municipality when asked for and for malformed signature input.
 */
#include "fiscal/xml/Crypto.h"
#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/Municipalities.h"
#include "fiscal/xml/StateTimeZone.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

TEST(DFeUtilTest, IdentificationNumbers)
{
    // A fixed today keeps the export registration checks independent of the run date.
    const QDate today(2024, 6, 1);
    EXPECT_EQ(FormatDocumentNumber(QStringLiteral("123")), QStringLiteral("000.000.123"));
    // Empty input is accepted; 241234567001 passes while the same number ending 000, or starting
    // 20, fails.
    EXPECT_TRUE(ValidateExportRegistrationNumber(QString(), today));
    EXPECT_TRUE(ValidateExportRegistrationNumber(QStringLiteral("000000000000"), today));
    EXPECT_TRUE(ValidateExportRegistrationNumber(QStringLiteral("241234567001"), today));
    EXPECT_FALSE(ValidateExportRegistrationNumber(QStringLiteral("241234567000"), today));
    EXPECT_FALSE(ValidateExportRegistrationNumber(QStringLiteral("201234567001"), today));
    // Two letters in mixed case then four digits pass; one letter then five digits fail.
    EXPECT_TRUE(ValidateNVE(QStringLiteral("aB1234")));
    EXPECT_FALSE(ValidateNVE(QStringLiteral("A12345")));
    // Three outcomes: 1 for a listed code, 0 for one that passes only the modulus rule, -1 for one
    // that fails it.
    EXPECT_EQ(CheckCountryCode(1058), 1);
    EXPECT_EQ(CheckCountryCode(132), 1);
    EXPECT_EQ(CheckCountryCode(2496), 1);  // United States, listed in the country table
    EXPECT_EQ(CheckCountryCode(1007), 0);  // passes the modulus rule but is no country of the table
    EXPECT_EQ(CheckCountryCode(2497), -1);
    EXPECT_TRUE(IsValidUF(QStringLiteral("EX")));
    EXPECT_FALSE(IsValidUF(QStringLiteral("XX")));
    EXPECT_FALSE(IsValidUF(QStringLiteral("AC.AL")));
    EXPECT_TRUE(IsServiceListCode(1401));
    EXPECT_FALSE(IsServiceListCode(1707));
    // Referenced model 2 is valid for layout version 4.0 but not 3.1.
    EXPECT_TRUE(IsValidReferencedNFModel(2, 4.0));
    EXPECT_FALSE(IsValidReferencedNFModel(2, 3.1));
    EXPECT_FALSE(ValidateSuframa(QStringLiteral("ABCDEFGHI"))) << "letters are invalid, not an error";
    // With the flag set, numeric text is trimmed and zero-padded to three places while S/N passes
    // through; without it the text is unchanged.
    EXPECT_EQ(PadCodeTo3Digits(true, QStringLiteral(" 7 ")), QStringLiteral("007"));
    EXPECT_EQ(PadCodeTo3Digits(true, QStringLiteral("S/N")), QStringLiteral("S/N"));
    EXPECT_EQ(PadCodeTo3Digits(false, QStringLiteral("7")), QStringLiteral("7"));
}

TEST(DFeUtilTest, MunicipalityCodesAndLookup)
{
    struct Case { int code; bool valid; };
    const Case kCases[] = {
        {3550308, true}, {3304557, true}, {5300108, true}, {9999999, true},
        {2201919, true},  // one of the nine official codes outside the check-digit rule
        {2201910, false}, {3550300, false}, {3500001, false}, {9900009, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ValidateMunicipalityCode(c.code), c.valid);
    }

    // The table holds 5570 municipalities, and the loop below requires the validator to accept
    // every one of them.
    EXPECT_EQ(GetCityTable().municipios().size(), 5570);
    int offRule = 0;
    for (const TMunicipio& m : GetCityTable().municipios())
        if (!ValidateMunicipalityCode(m.Codigo)) ++offRule;
    EXPECT_EQ(offRule, 0) << "every code of the table is accepted, the nine exceptions included";

    QString uf, nome;
    EXPECT_TRUE(LookupMunicipalityByCode(3550308, uf, nome));
    EXPECT_EQ(uf, QStringLiteral("SP"));
    EXPECT_EQ(nome, QStringLiteral("São Paulo"));
    EXPECT_TRUE(LookupMunicipalityByCode(2201919, uf, nome));
    EXPECT_EQ(nome, QStringLiteral("Bom Princípio do Piauí"));
    // A failed lookup clears uf; with the fourth argument true the failure throws instead.
    EXPECT_FALSE(LookupMunicipalityByCode(9912345, uf, nome));
    EXPECT_TRUE(uf.isEmpty());
    EXPECT_THROW(LookupMunicipalityByCode(3599999, uf, nome, true), VEZIzURiZozuvoduv);
    // Name lookup ignores accents, letter case and repeated spaces, but the state must match, else
    // 0 is returned.
    EXPECT_EQ(LookupMunicipalityCodeByName(QStringLiteral("sao  paulo"), QStringLiteral("SP")), 3550308);
    EXPECT_EQ(LookupMunicipalityCodeByName(QStringLiteral("JI-PARANA"), QStringLiteral("RO")), 1100122);
    EXPECT_EQ(LookupMunicipalityCodeByName(QStringLiteral("São Paulo"), QStringLiteral("RJ")), 0);
}

TEST(DFeUtilTest, StateTimeZones)
{
    // July 2024 falls outside any summer time, giving each state's standard offset.
    const QDateTime winter2024(QDate(2024, 7, 1), QTime(12, 0));
    EXPECT_EQ(UTCOffsetOfState(QStringLiteral("SP"), winter2024), QStringLiteral("-03:00"));
    EXPECT_EQ(UTCOffsetOfState(QStringLiteral("AM"), winter2024), QStringLiteral("-04:00"));
    EXPECT_EQ(UTCOffsetOfState(QStringLiteral("AC"), winter2024), QStringLiteral("-05:00"));
    // Summer time of the southern states until 2019.
    EXPECT_EQ(UTCOffsetOfState(QStringLiteral("SP"), QDateTime(QDate(2018, 1, 10), QTime(12, 0))),
              QStringLiteral("-02:00"));
    // BA kept -03:00 on the same summer date.
    EXPECT_EQ(UTCOffsetOfState(QStringLiteral("BA"), QDateTime(QDate(2018, 1, 10), QTime(12, 0))),
              QStringLiteral("-03:00"));

    // Manual mode returns the configured offset whatever the state; tzFSC mode uses the state's
    // own offset.
    TTimeZoneConf manual{tzManual, QStringLiteral("-04:00")};
    EXPECT_EQ(GetUTC(manual, QStringLiteral("SP"), winter2024), QStringLiteral("-04:00"));
    TTimeZoneConf pcn{tzFSC, QString()};
    EXPECT_EQ(GetUTC(pcn, QStringLiteral("MT"), winter2024), QStringLiteral("-04:00"));

    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime sys = NowInStateTimeZone(TTimeZoneConf{}, QStringLiteral("AC"));
    EXPECT_LE(std::abs(before.secsTo(sys)), 2) << "system mode is the workstation clock";
    // utcWall drops the UTC spec so secsTo compares plain wall-clock times; AC at -05:00 is five
    // hours behind.
    const QDateTime acre = NowInStateTimeZone(pcn, QStringLiteral("AC"));
    const QDateTime utcNow = QDateTime::currentDateTimeUtc();
    const QDateTime utcWall(utcNow.date(), utcNow.time());
    EXPECT_NEAR(acre.secsTo(utcWall), 5 * 3600, 2);
}

TEST(DFeUtilTest, HashesAndBase64)
{
    EXPECT_EQ(ToHex(SHA1("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(EncodeBase64(SHA1("abc")), QStringLiteral("qZk+NkcGgWq6PiVxeFDCbJzQ2J0="));
    // A line break inside Base64 is tolerated, and an invalid character yields an empty result.
    EXPECT_EQ(DecodeBase64(QStringLiteral("qZk+NkcGgWq6PiVx\neFDCbJzQ2J0=")), SHA1("abc"));
    EXPECT_EQ(DecodeBase64(QStringLiteral("YQ==")), QByteArray("a"));
    EXPECT_TRUE(DecodeBase64(QStringLiteral("YQ=*")).isEmpty());
    // The 28 characters ending in one = encode exactly 20 bytes: 7 groups of 4 characters carry 21
    // bytes, less one for the padding.
    const QString hash = ComputeCsrtHash(QStringLiteral("ABC"), QStringLiteral("35240311222333000181550010000001231123456702"));
    EXPECT_EQ(hash, QStringLiteral("NFVEWKa0AEibhxu48YADwIEvGTQ="));
    EXPECT_EQ(hash.size(), 28);
}

TEST(DFeUtilTest, SignatureSupport)
{
    const QString xml = QStringLiteral("<NFe><infNFe versao=\"4.00\" Id=\"NFe35240311222333000181550010000001231123456702\">"
                                       "<ide/></infNFe></NFe>");
    // The URI is the Id of the named element without a leading #, which the template puts back in
    // the Reference.
    const QString uri = ExtractSignatureURI(xml, QStringLiteral("infNFe"));
    EXPECT_EQ(uri, QStringLiteral("NFe35240311222333000181550010000001231123456702"));
    // With no digest given the template uses inclusive C14N and RSA-SHA1, and leaves
    // SignatureValue and X509Certificate empty.
    const QString tpl = BuildSignatureTemplate(uri, true, QString(), QString());
    EXPECT_TRUE(tpl.contains(QStringLiteral("<Reference URI=\"#") + uri + QStringLiteral("\">")));
    EXPECT_TRUE(tpl.startsWith(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                                              "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
                                              "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />")));
    EXPECT_TRUE(tpl.endsWith(QStringLiteral("<SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate>"
                                            "</X509Certificate></X509Data></KeyInfo></Signature>")));
    // An empty URI with SHA-256 gives a Reference whose URI is an empty string.
    EXPECT_TRUE(BuildSignatureTemplate(QString(), false, QString(), QString(), dgstSHA256)
                    .contains(QStringLiteral("<Reference URI=\"\"><Transforms>")));
    // An empty SignatureValue element is enough to count as signed.
    EXPECT_TRUE(XmlIsSigned(QStringLiteral("<x><SignatureValue/></x>")));
    EXPECT_FALSE(XmlIsSigned(xml));
    // An unquoted attribute value makes URI extraction throw.
    EXPECT_THROW(ExtractSignatureURI(QStringLiteral("<a Id=x>"), QString()), VEZIzURiZozuvoduv);

    const QString proc = QStringLiteral("<?xml version=\"1.0\"?><nfeProc><nfe:NFe><ide/></nfe:NFe></nfeProc>");
    // The nfe: prefix is dropped from both tags, the namespace is declared on the extracted
    // element and the XML declaration is kept in front.
    EXPECT_EQ(ExtractGroupWithNamespace(proc, QStringLiteral("NFe"), QStringLiteral("http://www.portalfiscal.inf.br/nfe")),
              QStringLiteral("<?xml version=\"1.0\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><ide/></NFe>"));
}
