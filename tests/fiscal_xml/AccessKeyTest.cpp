/*
 * Exercises the access-key helpers against two fixed 44-digit keys, one for a CNPJ issuer and one
 * for a CPF issuer: check-digit computation, validation of whole keys and their parts, field
 * extraction, key building, random code generation and formatting. The build tests must reproduce
 * those fixed keys exactly, so field widths, order and check digit are pinned down by them. The
 * eight-place code field sits at positions 35 to 42, which several checks read directly with
 * mid(35, 8).
 */
#include "fiscal/xml/AccessKey.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

namespace {
// cUF 35, 03/2024, CNPJ 11.222.333/0001-81, NF-e series 1 number 123, normal emission, code 12345670.
const QString kKey = QStringLiteral("35240311222333000181550010000001231123456702");
// The same issuer identified by CPF 111.444.777-35, series 920 (CPF position).
const QString kCpfKey = QStringLiteral("35240300011144477735559200000001231123456703");
}  // namespace

TEST(AccessKeyTest, CheckDigit)
{
    // Starting at -1 shows the out parameter is written even when the call fails; 43 zeros give 0
    // and 43 ones give 2.
    int digit = -1;
    EXPECT_TRUE(AccessKeyCheckDigit(QString(43, QLatin1Char('0')), digit));
    EXPECT_EQ(digit, 0);
    EXPECT_TRUE(AccessKeyCheckDigit(QString(43, QLatin1Char('1')), digit));
    EXPECT_EQ(digit, 2);
    EXPECT_FALSE(AccessKeyCheckDigit(QString(42, QLatin1Char('1')), digit));
    EXPECT_EQ(digit, 0);
    // The 2 expected here matches the final digit of kKey itself.
    EXPECT_FALSE(AccessKeyCheckDigit(kKey, digit)) << "44 digits are not a key without its digit";
    EXPECT_EQ(digit, 2) << "the digit is still computed over the first 43";
}

TEST(AccessKeyTest, Validation)
{
    struct Case { QString key; bool valid; };
    // Spaces, dots, hyphens and a leading NFe are accepted; a key whose check digit is right is
    // still refused for month 13, state 00, or a CPF issuer with series 1.
    const Case kCases[] = {
        {kKey, true},
        {QStringLiteral("3524 0311 2223 3300 0181 5500 1000 0001 2311 2345 6702"), true},
        {QStringLiteral("NFe35.2403.11222333000181-55-001-000000123-1-12345670-2"), true},
        {kKey.left(43), false},
        {kKey.left(43) + QLatin1Char('3'), false},
        {QStringLiteral("35241311222333000181550010000001231123456705"), false},  // month 13, digit right
        {QStringLiteral("00240311222333000181550010000001231123456707"), false},  // state 00, digit right
        {kCpfKey, true},
        {QStringLiteral("35240300011144477735550010000001231123456708"), false},  // series 1: CNPJ position
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(IsValidAccessKey(c.key), c.valid);
    }
    // Month 00 and a three-character text are refused; state code 91 passes while 1 and 120 do
    // not.
    EXPECT_TRUE(IsValidYearMonth(QStringLiteral("2412")));
    EXPECT_FALSE(IsValidYearMonth(QStringLiteral("2400")));
    EXPECT_FALSE(IsValidYearMonth(QStringLiteral("241")));
    EXPECT_TRUE(IsValidUFCode(91));
    EXPECT_FALSE(IsValidUFCode(1));
    EXPECT_FALSE(IsValidUFCode(120));
}

TEST(AccessKeyTest, FieldExtraction)
{
    EXPECT_EQ(ExtractModelFromAccessKey(kKey), QStringLiteral("55"));
    EXPECT_EQ(ExtractSeriesFromAccessKey(kKey), 1);
    EXPECT_EQ(ExtractEmissionTypeFromAccessKey(kKey), 1);
    EXPECT_EQ(ExtractIssuerDocumentFromAccessKey(kKey), QStringLiteral("11222333000181"));
    // For a CPF issuer the 14-place document field 00011144477735 yields only its last 11 digits.
    EXPECT_EQ(ExtractIssuerDocumentFromAccessKey(kCpfKey), QStringLiteral("11144477735"));
    EXPECT_EQ(ExtractCodeFromAccessKey(kKey), 12345670);
    EXPECT_EQ(ExtractCheckDigitFromAccessKey(kKey), 2);
    EXPECT_EQ(ExtractUFCodeFromAccessKey(kKey), 35);

    // CF-e SAT: a nine-digit equipment number in place of series, no emission type, six-digit code.
    const QString sat = QStringLiteral("35240311222333000181599001234560003216543215");
    // In this layout the nine digits after the model read as one series number, emission type
    // reads as 0 and the code is six digits long.
    EXPECT_EQ(ExtractSeriesFromAccessKey(sat), 900123456);
    EXPECT_EQ(ExtractEmissionTypeFromAccessKey(sat), 0);
    EXPECT_EQ(ExtractCodeFromAccessKey(sat), 654321);
}

TEST(AccessKeyTest, BuildWithGivenCode)
{
    // Only year and month of the date reach the key and the punctuated CNPJ is reduced to digits,
    // so the result must equal kKey.
    EXPECT_EQ(BuildAccessKey(35, QDate(2024, 3, 15), QStringLiteral("11.222.333/0001-81"), 1, 123, 1, 12345670, 55),
              kKey);
    EXPECT_EQ(BuildAccessKey(35, QDate(2024, 3, 15), QStringLiteral("111.444.777-35"), 920, 123, 1, 12345670, 55),
              kCpfKey);
    // A forbidden code given by the caller is kept; a negative one becomes zero.
    EXPECT_EQ(ExtractCodeFromAccessKey(BuildAccessKey(35, QDate(2024, 3, 1), QStringLiteral("11222333000181"), 1, 5,
                                                      1, 12345678, 55)),
              12345678);
    // The code field starts at 35 = 2 (state) + 4 (year-month) + 14 (document) + 2 (model) + 3
    // (series) + 9 (number) + 1 (emission type).
    EXPECT_EQ(BuildAccessKey(35, QDate(2024, 3, 1), QStringLiteral("11222333000181"), 1, 5, 1, -5, 55).mid(35, 8),
              QStringLiteral("00000000"));
    // With a site digit the code takes the last seven places.
    const QString site = BuildAccessKey(35, QDate(2024, 3, 1), QStringLiteral("11222333000181"), 1, 5, 1, 7654321, 55, 4);
    // Site digit 4 followed by code 7654321 fills the eight places as 47654321, and the key must
    // still validate.
    EXPECT_EQ(site.mid(35, 8), QStringLiteral("47654321"));
    EXPECT_TRUE(IsValidAccessKey(site));
}

TEST(AccessKeyTest, RandomCodeNeverEqualsTheNumberNorAForbiddenCode)
{
    // A code equal to the note's number is replaced, like an absent one.
    for (int numero : {1, 12345678, 99999998}) {
        // Number and code are both numero, so the builder must draw a fresh code and the key must
        // still pass validation.
        const QString key = BuildAccessKey(35, QDate(2024, 3, 1), QStringLiteral("11222333000181"), 1, numero, 1,
                                           numero, 55);
        EXPECT_TRUE(IsValidAccessKey(key));
        EXPECT_NE(ExtractCodeFromAccessKey(key), numero);
    }
    // The 20000 draws alternate lengths 7 and 8 and numbers 0 to 99; every code must pass the
    // validator and stay below the all-nines value of its length.
    for (int i = 0; i < 20000; ++i) {
        const int code = RandomAccessKeyCode(i % 100, i % 2 ? 8 : 7);
        ASSERT_TRUE(IsValidAccessKeyCode(code, i % 100, i % 2 ? 8 : 7)) << code;
        ASSERT_LT(code, i % 2 ? 99999999 : 9999999);
    }
    struct Case { int code, numero, length; bool valid; };
    // Expected rejections: zero, repeated digits, all nines, 12345678, 90123456, a seven-digit
    // code at either length, a six-digit one at length 7 and a code equal to the number; 12345679
    // and 1111111 pass at length 8.
    const Case kCases[] = {
        {0, 5, 8, false},        {11111111, 5, 8, false}, {99999999, 5, 8, false}, {12345678, 5, 8, false},
        {90123456, 5, 8, false}, {1234567, 5, 8, false},  {1234567, 5, 7, false},  {123456, 5, 7, false},
        {2222222, 5, 7, false},  {12345679, 5, 8, true},  {77, 77, 8, false},      {1111111, 5, 8, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsValidAccessKeyCode(c.code, c.numero, c.length), c.valid);
    }
}

TEST(AccessKeyTest, Formatting)
{
    const QString f = FormatAccessKey(kKey);
    // 44 digits in 11 groups of four joined by 10 spaces make 54 characters; a 45th digit becomes
    // a twelfth group of one.
    EXPECT_EQ(f.size(), 54);
    EXPECT_EQ(f, QStringLiteral("3524 0311 2223 3300 0181 5500 1000 0001 2311 2345 6702"));
    const QString f45 = FormatAccessKey(kKey + QLatin1Char('9'));
    EXPECT_EQ(f45.split(QLatin1Char(' ')).size(), 12);
    EXPECT_TRUE(f45.endsWith(QStringLiteral(" 9")));
}
