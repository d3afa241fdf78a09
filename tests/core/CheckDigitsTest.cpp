/*
 * Checks the check-digit routines against published numbers: CNPJ and CPF with their formatting,
 * the party-register validation and its messages, the modulo 10 and 11 variants, ISBN-10 and
 * EAN/GTIN completion, and the invalid_argument thrown on non-digit input. Each table case runs
 * under SCOPED_TRACE, so a failure names the number that broke.
 */
#include "core/CheckDigits.h"
#include "core/TextRoutines.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace zc::core;

namespace {
// Reads the literals as UTF-8 so the accented expected messages compare correctly.
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Registered numbers of well-known companies (public registry data) and CPFs that pass the federal
// revenue's rule.
TEST(CheckDigitsTest, CnpjAndCpfOfPublishedNumbers) {
    const char* cnpjs[] = {
        "11.222.333/0001-81", "33.000.167/0001-01", "00.000.000/0001-91", "00.360.305/0001-04",
        "60.701.190/0001-04", "33.592.510/0001-54", "47.960.950/0001-21", "60.746.948/0001-12",
        "02.558.157/0001-62",
    };
    for (const char* c : cnpjs) {
        SCOPED_TRACE(c);
        const QString d = DigitsOnly(u8(c));
        // The first twelve digits of a CNPJ give its last two; for example, 112223330001 gives 81.
        EXPECT_EQ(CnpjCheckDigits(QStringView(d).left(12)), d.right(2));
        EXPECT_TRUE(IsCnpjValid(d));
        EXPECT_EQ(FormatCnpjCpf(d), u8(c));
        // Any other pair of check digits is refused.
        for (int k = 1; k < 10; ++k) {
            QString bad = d;
            // Adds k to the last digit modulo 10, so a final 1 becomes 2 through 9 and then 0,
            // never itself.
            bad[13] = QChar(u'0' + (d[13].unicode() - u'0' + k) % 10);
            EXPECT_FALSE(IsCnpjValid(bad)) << bad.toStdString();
        }
    }
    const char* cpfs[] = {"111.444.777-35", "529.982.247-25", "123.456.789-09", "935.411.347-80", "390.533.447-05"};
    for (const char* c : cpfs) {
        SCOPED_TRACE(c);
        const QString d = DigitsOnly(u8(c));
        EXPECT_EQ(CpfCheckDigits(QStringView(d).left(9)), d.right(2));
        EXPECT_TRUE(IsCpfValid(d));
        // Surrounding blanks are dropped before the CPF gets its points and dash.
        EXPECT_EQ(PunctuateCnpjCpf(QStringLiteral(" ") + d + QStringLiteral(" ")), u8(c));
        QString swapped = d;
        std::swap(swapped[0], swapped[1]);
        // Swapping equal leading digits, as in 111.444.777-35, leaves the number unchanged, so
        // that CPF skips this check.
        if (swapped != d) {
            EXPECT_FALSE(IsCpfValid(swapped));
        }
    }
    // Only well-formed numbers: punctuation, wrong lengths and letters are not valid.
    for (const char* c : {"111.444.777-35", "1114447773", "111444777350", "1114447773A", ""})
        EXPECT_FALSE(IsCpfValid(u8(c))) << c;
    for (const char* c : {"11.222.333/0001-81", "1122233300018", "1122233300018X"}) EXPECT_FALSE(IsCnpjValid(u8(c))) << c;
}

TEST(CheckDigitsTest, ValidateCnpjCpfForAPartyRegister) {
    struct Case { const char* type; const char* number; const char* state; bool ok; const char* msg; };
    // Each case gives the type, number, state, expected result and the message that must come back
    // through msg; a passing case leaves it empty. A blank number and the EX case with letters are
    // expected to pass.
    const Case cases[] = {
        {"F", "111.444.777-35", "SP", true, ""},
        {"J", "111.444.777-35", "SP", false, "Tipo (Física/Jurídica) incompatível com CNPJ/CPF"},
        {"J", "11.222.333/0001-81", "RJ", true, ""},
        {"F", "11.222.333/0001-81", "RJ", false, "Tipo (Física/Jurídica) incompatível com CNPJ/CPF"},
        {"", "11.222.333/0001-81", "RJ", true, ""},
        {"F", "111.444.777-36", "SP", false, "CNPJ/CPF inválido"},
        {"J", "11.222.333/0001-80", "SP", false, "CNPJ/CPF inválido"},
        {"F", "1234567890", "SP", false, "CNPJ/CPF inválido"},
        {"F", "111.444.777-35 0", "SP", false, "CNPJ/CPF inválido"},  // twelve digits
        {"F", "   ", "SP", true, ""},
        {"J", "qualquer coisa", "EX", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.number << " " << c.state);
        QString msg;
        EXPECT_EQ(ValidateCnpjCpf(u8(c.type), u8(c.number), u8(c.state), &msg), c.ok);
        EXPECT_EQ(msg, u8(c.msg));
    }
}

TEST(CheckDigitsTest, ModuloRoutinesAgreeWithPublishedExamples) {
    // NF-e access key of the tax authority's manual: the 44th digit is the modulo-11 digit of the first 43.
    EXPECT_EQ(Mod11CheckDigit(u"5206043300991100250655012000000780026730161"), u'5');
    // Called with 9 and false, the remainder routine gives the same 5.
    EXPECT_EQ(Mod11Remainder(u"5206043300991100250655012000000780026730161", 9, false), "5");
    // Bradesco slip number: wallet 19, number 00000000002, weights 2 to 7, raw remainder 3 -> digit 8.
    EXPECT_EQ(Mod11Remainder(u"1900000000002", 7, true), "3");
    EXPECT_EQ(Mod11Remainder(u"1900000000002", 7, false), "8");
    // Luhn reference number 79927398713.
    EXPECT_EQ(Mod10CheckDigit(u"7992739871"), "3");
    // Bank 341 manual: agency 0057, account 12345, wallet 110, slip number 12345678 -> digit 8.
    EXPECT_EQ(Mod11AlternateDigit(u"0057" u"12345" u"110" u"12345678"), u'8');
    EXPECT_EQ(Mod10CheckDigit(u"0"), "0");

    struct Case { const char16_t* digits; QChar mod11; QChar positional; };
    // Mod11PositionalDigit of 111444777 must be 3, the first check digit of the CPF 111.444.777-35
    // above. The plain modulo-11 digit of the same body is 0.
    const Case cases[] = {
        {u"0", u'0', u'0'},             // remainder 0
        {u"5", u'1', u'1'},             // remainder 10
        {u"111444777", u'0', u'3'},     // the CPF's first digit is positional
        {u"123456789012", u'3', u'0'},
        {u"000000000001", u'9', u'9'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.digits).toStdString());
        EXPECT_EQ(Mod11CheckDigit(c.digits), c.mod11);
        EXPECT_EQ(Mod11PositionalDigit(c.digits), c.positional);
    }
}

// The old reduction of this digit gave characters below "0" for sums of 121 and above.
TEST(CheckDigitsTest, Mod11AlternateDigitIsAlwaysADigit) {
    for (const char16_t* s : {u"99999999999999999999", u"9898989898989898989898", u"18181818181818181818181818"}) {
        SCOPED_TRACE(QString::fromUtf16(s).toStdString());
        const QChar d = Mod11AlternateDigit(s);
        EXPECT_TRUE(d >= u'0' && d <= u'9');
        // For these long inputs the digit must also equal the modulo-10 digit.
        EXPECT_EQ(QString(d), Mod10CheckDigit(s));
    }
}

TEST(CheckDigitsTest, IsbnOfRealBooks) {
    struct Case { const char* isbn10; const char* ean; };
    const Case cases[] = {
        {"0306406152", "9780306406157"},
        {"0131103628", "9780131103627"},  // The C Programming Language, 2nd ed.
        {"0201633612", "9780201633610"},  // Design Patterns
        {"8535902775", "9788535902778"},
        {"080442957X", "9780804429573"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isbn10);
        const QString isbn = u8(c.isbn10);
        EXPECT_TRUE(IsIsbn10Valid(isbn));
        // Completing the nine-digit body returns all ten characters, the check character included:
        // 030640615 gives 0306406152.
        EXPECT_EQ(CompleteIsbn10(isbn.left(9)), isbn);
        // Characters 4 to 12 of the EAN drop the 978 prefix and the EAN digit, which leaves the
        // same nine-digit body.
        EXPECT_EQ(CompleteIsbn10(u8(c.ean).mid(3, 9)), isbn);        // ISBN-13 -> ISBN-10
        // 978 plus the ten ISBN characters makes thirteen, and the last one is replaced:
        // 9780306406152 becomes 9780306406157.
        EXPECT_EQ(CompleteEan13(QStringLiteral("978") + isbn), u8(c.ean));  // ISBN-10 -> EAN-13
        EXPECT_TRUE(IsEanValid(u8(c.ean)));
    }
    EXPECT_FALSE(IsIsbn10Valid(u"080442957x"));  // lower-case x is not the check character
    EXPECT_FALSE(IsIsbn10Valid(u"0306406153"));
    EXPECT_FALSE(IsIsbn10Valid(u"03064061"));
    EXPECT_FALSE(IsIsbn10Valid(u"03-064061-52"));
    EXPECT_EQ(CompleteIsbn10(u8(" 12345678 ")), u8(" 12345678 "));  // too short: unchanged
}

TEST(CheckDigitsTest, GtinCheckDigitsOfRealProducts) {
    struct Case { const char* code; const char* digit; };
    const Case cases[] = {
        {"036000291452", "2"},     // UPC-A
        {"4006381333931", "1"},    // EAN-13
        {"7894900011517", "7"},    // EAN-13 of a Brazilian product
        {"5901234123457", "7"},    // GS1 example
        {"10012345678902", "2"},   // GTIN-14
        {"00012345678905", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EanCheckDigit(u8(c.code)), u8(c.digit));
        EXPECT_TRUE(IsEanValid(u8(c.code)));
        QString bad = u8(c.code);
        // The last digit moves up by one modulo 10, so it always differs from the right one.
        bad[bad.size() - 1] = QChar(u'0' + (bad.back().unicode() - u'0' + 1) % 10);
        EXPECT_FALSE(IsEanValid(bad));
    }
    // Leading blanks are refused here, unlike in CompleteEan13, which trims them.
    for (const char* c : {"", "12345678", "400638133393", "400638133393X", "40063813339310000", " 4006381333931"})
        EXPECT_FALSE(IsEanValid(u8(c))) << c;
}

// The old completion weighted a twelve-character body as a UPC-A code.
TEST(CheckDigitsTest, CompleteEan13WeightsTheFirstTwelveAsEan13) {
    // Twelve digits get the EAN-13 digit appended. Thirteen or fourteen are cut to twelve and
    // completed, so 97803064061570 uses 978030640615. Eleven come back unchanged.
    EXPECT_EQ(CompleteEan13(u8("978030640615")), "9780306406157");
    EXPECT_EQ(CompleteEan13(u8("9780306406152")), "9780306406157");
    EXPECT_EQ(CompleteEan13(u8(" 9780306406152 ")), "9780306406157");
    EXPECT_EQ(CompleteEan13(u8("97803064061570")), "9780306406157");  // fourteen: still EAN-13
    EXPECT_EQ(CompleteEan13(u8("97800000001")), "97800000001");  // eleven: unchanged
}

TEST(CheckDigitsTest, ConversionErrorsOnNonDigits) {
    EXPECT_THROW(Mod10CheckDigit(u"12a4"), std::invalid_argument);
    EXPECT_THROW(Mod11Remainder(u"12 4", 9, false), std::invalid_argument);
    // The letter O stands where a zero belongs; an eight-digit code also throws.
    EXPECT_THROW(EanCheckDigit(u"97803064O6157"), std::invalid_argument);
    EXPECT_THROW(EanCheckDigit(u"12345678"), std::invalid_argument);
    EXPECT_THROW(CompleteIsbn10(u8("03064O615")), std::invalid_argument);
    // The message quotes the offending character between single quotes.
    try {
        Mod10CheckDigit(u"1x");
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u8("'x' não é um valor inteiro válido"));
    }
}
