/*
 * Table-driven checks of the pure text helpers: padding, character filters, accent folding,
 * file-name cleaning, decimal text, and RoundValue on doubles and on Money. Each table pairs a
 * helper's result, computed when the array is built, with the wanted text. The loop names the
 * failing case through SCOPED_TRACE.
 */
#include "core/TextRoutines.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::core;

namespace {
// Decodes the literals as UTF-8 so that expected texts with accents compare as the same characters
// the helpers return.
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(TextRoutinesTest, PaddingKeepsLongTextsAndPutsTheOddFillRight) {
    struct Case { const char* what; QString got; const char* want; };
    // Padding never truncates: a text at or over the width comes back unchanged, and a zero or
    // negative width does nothing. PadCenter puts the odd fill character on the right, so width 7
    // around AB gives 2 stars left and 3 right. ZeroPadLeft trims blanks before padding.
    const Case cases[] = {
        {"left zeros", PadLeft("123", 6, u'0'), "000123"},
        {"left too long", PadLeft("1234567", 5, u'0'), "1234567"},
        {"left negative width", PadLeft("12", -3, u'0'), "12"},
        {"right blanks", PadRight("AB", 5, u' '), "AB   "},
        {"right too long", PadRight("ABCDEF", 5, u' '), "ABCDEF"},
        {"right width 0", PadRight("AB", 0, u' '), "AB"},
        {"centre odd goes right", PadCenter("AB", 7, u'*'), "**AB***"},
        {"centre even", PadCenter("AB", 6, u'*'), "**AB**"},
        {"centre too long", PadCenter("ABCDEFGH", 7, u'*'), "ABCDEFGH"},
        {"replicate", ReplicateChar(u'-', 4), "----"},
        {"replicate none", ReplicateChar(u'-', 0), ""},
        {"right chars", RightChars("ABCDEF", 2), "EF"},
        {"right chars short", RightChars("AB", 5), "AB"},
        {"zero pad trims first", ZeroPadLeft("  42 ", 5), "00042"},
        {"zero pad long", ZeroPadLeft("123456", 5), "123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, u8(c.want));
    }
}

TEST(TextRoutinesTest, FiltersExamineEveryCharacter) {
    struct Case { const char* what; QString got; const char* want; };
    // The filters look at every character, so a leading blank and all separators vanish.
    // IsbnCharsOnly keeps a capital X but drops a lower-case x, and NumericCharsOnly keeps dots
    // and commas.
    const Case cases[] = {
        {"cpf with leading blank", DigitsOnly(u8(" 111.444.777-35")), "11144477735"},
        {"extract is the same", ExtractDigits(u8(" 111.444.777-35 ")), "11144477735"},
        {"isbn drops lower x", IsbnCharsOnly(u8("0-8044-2957-x")), "080442957"},
        {"isbn keeps capital X", IsbnCharsOnly(u8(" 0-8044-2957-X")), "080442957X"},
        {"currency cell", NumericCharsOnly(u8("R$ 1.234,50")), "1.234,50"},
        {"no digits", DigitsOnly(u8("abc")), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, u8(c.want));
    }
    // A blank and the listed punctuation count as word breaks; an opening bracket, slash,
    // underscore, letter or digit does not.
    for (QChar c : u8(" !)+,-.:;=]")) EXPECT_TRUE(IsWordBreakChar(c)) << int(c.unicode());
    for (QChar c : u8("A(/_[0")) EXPECT_FALSE(IsWordBreakChar(c)) << int(c.unicode());
}

TEST(TextRoutinesTest, PlainUpperAndFileNames) {
    struct Case { const char* what; QString got; const char* want; };
    // PlainUpperText trims the input first, then uppercases, folds the listed accents, and turns
    // any other non-ASCII character into a blank, so ÅÆØÝ gives four blanks. SafeFileName folds
    // accents, uppercases, and replaces each run of other characters with one underscore, keeping
    // a single one at either edge.
    const Case cases[] = {
        {"accents and symbols", PlainUpperText(u8("Ação & Cia.")), "ACAO & CIA."},
        {"ordinal becomes blank", PlainUpperText(u8(" Rua 1º andar ")), "RUA 1  ANDAR"},
        {"every accented capital", PlainUpperText(u8("àáâãä ç èéêë ìíîï ñ òóôõö ùúûü")), "AAAAA C EEEE IIII N OOOOO UUUU"},
        {"not in the list", PlainUpperText(u8("ÅÆØÝ")), "    "},
        {"symbols to spaces", SymbolsToSpaces(u8(" a/b-c.d ")), "a b c d"},
        {"quotes", RemoveQuoteChars(u8(" D'ÁVILA \"X\" ")), "D ÁVILA  X "},
        {"report title", SafeFileName(u8("Vendas por Região/UF")), "VENDAS_POR_REGIAO_UF"},
        {"runs collapse", SafeFileName(u8("a -- b''c")), "A_B_C"},
        {"edges keep one", SafeFileName(u8("(Relatório)")), "_RELATORIO_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, u8(c.want));
    }
}

TEST(TextRoutinesTest, DecimalTextForSqlAndApis) {
    struct Case { double v; const char* want; };
    const Case cases[] = {
        {12.5, "12.5"}, {0, "0"}, {-0.0, "0"}, {100, "100"}, {-3.25, "-3.25"},
        {0.1 + 0.2, "0.3"},          // 15 significant digits, as shown on screen
        {1e20, "100000000000000000000"}, {0.0000015, "0.0000015"}, {1234567.891, "1234567.891"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(FloatToStrDot(c.v), u8(c.want));
    }
    EXPECT_EQ(DecimalSepToPoint("1234,56"), "1234.56");
    // The second argument names the separator to replace. By default a comma text comes back as it
    // was, and PointToComma turns every dot into a comma.
    EXPECT_EQ(DecimalSepToComma("1234,56"), "1234,56");
    EXPECT_EQ(DecimalSepToComma("1234.56", u'.'), "1234,56");
    EXPECT_EQ(PointToComma("1.234.5"), "1,234,5");
}

TEST(TextRoutinesTest, RoundValueGoesToTheEvenNeighbourOfTheDecimalValue) {
    struct Case { double v; int pos; double want; };
    // The wanted values follow the decimal typed in the source, not its binary double. So 2.675
    // rounds to 2.68 although its double lies just below, and 1.005 ties to the even 1.00. The
    // position is a power of ten: -2 means hundredths, and 1 means tens, so 125 becomes 120 and
    // 135 becomes 140.
    const Case cases[] = {
        {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {-3.5, 0, -4}, {2.4999, 0, 2}, {2.5001, 0, 3},
        {1.005, -2, 1.00}, {1.015, -2, 1.02}, {2.675, -2, 2.68}, {2.665, -2, 2.66},  // the typed decimals
        {0.125, -2, 0.12}, {0.135, -2, 0.14}, {10.0 / 3, -2, 3.33}, {-1.235, -2, -1.24},
        {125, 1, 120}, {135, 1, 140}, {0.004, -2, 0}, {0.005, -2, 0}, {0.0051, -2, 0.01}, {0.3, 2, 0},
        {123.456, -4, 123.456}, {33.333333, -2, 33.33}, {1e-20, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " at " << c.pos);
        EXPECT_DOUBLE_EQ(RoundValue(c.v, c.pos), c.want);
    }
}

TEST(TextRoutinesTest, RoundValueOnMoneyIsExact) {
    struct Case { int64_t raw; int pos; int64_t want; };
    // Raw Money values carry four decimals, since position -4 leaves 12345 unchanged. So 26750 is
    // 2.675 and goes to 2.68, 26650 ties down to 2.66, and 25000 at position 0 ties to 2.
    const Case cases[] = {
        {26750, -2, 26800}, {26650, -2, 26600}, {-26750, -2, -26800}, {25000, 0, 20000}, {35000, 0, 40000},
        {12345, -4, 12345}, {12345, -3, 12340}, {12355, -3, 12360}, {1250000, 1, 1200000}, {33333, -2, 33300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " at " << c.pos);
        EXPECT_EQ(RoundValue(Money::fromRaw(c.raw), c.pos).raw(), c.want);
    }
}
