/*
 * Table-driven checks of the name and text routines, with no database. Each Case pairs an input
 * with the expected output, and check runs one routine over a whole table. Inputs are converted
 * from UTF-8, so accented literals reach the routine as the intended characters. The groups cover
 * author keys, casing and accent lowering, character filters and escape decoding, value-kind
 * detection and the two-line memo split.
 */
#include "core/NameTextRoutines.h"

#include <gtest/gtest.h>

using namespace zc::core;

namespace {
struct Case { const char* in; const char* out; };
template <typename F, size_t N>
void check(F f, const Case (&cases)[N]) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(f(QString::fromUtf8(c.in)).toStdString(), std::string(c.out));
    }
}
}  // namespace

TEST(NameTextRoutines, AuthorKeys) {
    // In the expected keys, the first word is dropped and a trailing JUNIOR, FILHO or E OUTROS
    // stays with the word before it. A single word, or a name ending in JR, gives empty, and the
    // five-word name keeps only its last word.
    const Case surname[] = {{"JOSE DA SILVA E OUTROS", "SILVA E OUTROS"},
                            {"MACHADO DE ASSIS", "ASSIS"},
                            {"PAULO COELHO JUNIOR", "COELHO JUNIOR"},
                            {"JOAO SANTOS FILHO", "SANTOS FILHO"},
                            {"SARAMAGO", ""},
                            {"SILVA JR", ""},
                            {"ROSA, JOAO GUIMARAES", "GUIMARAES"},
                            {"ANTONIO CARLOS DE OLIVEIRA NASCIMENTO", "NASCIMENTO"}};
    check(AuthorSurnameKey, surname);
    // The part before the comma is kept and cut to 20 characters: the 30-character input keeps its
    // first 20. Blanks alone give empty.
    const Case first[] = {{"ASSIS, MACHADO DE", "ASSIS"}, {"SARAMAGO", "SARAMAGO"}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "ABCDEFGHIJKLMNOPQRST"}, {"  ", ""}};
    check(FirstAuthorName, first);
    // Three words give the last two, two words give the last one, and a lone word comes back
    // whole. A text ending in a blank gives empty.
    const Case last[] = {{"Joao Silva Neto", "Silva Neto"}, {"Joao Silva", "Silva"}, {"NETO", "NETO"}, {"Ana Souza ", ""}, {"", ""}};
    check(AuthorLastWords, last);
    EXPECT_FALSE(IsAuthorNameWord("E OUTROS"));
    EXPECT_FALSE(IsAuthorNameWord("X"));
    EXPECT_TRUE(IsAuthorNameWord("EVA"));
}

TEST(NameTextRoutines, ProperCaseAndAccents) {
    // Particles such as da, e and dos stay lower case unless they open the name. The ends are
    // trimmed but inner double blanks are kept. 'ÁGUA' becomes 'água', so an accented capital
    // opening a word ends up lowered.
    const Case proper[] = {{"MARIA DA SILVA", "Maria da Silva"}, {"GUERRA E PAZ", "Guerra e Paz"}, {"DE VOLTA", "De Volta"},
                           {"ÁGUA VIVA", "água Viva"},          {"  JOSÉ  DOS  SANTOS ", "José  dos  Santos"}, {"", ""}};
    check(ProperCaseName, proper);
    // The listed accented capitals are lowered and the ends trimmed, but Ý is left as it is.
    const Case lower[] = {{" ÇÃO ÀÉÎÕÜ Ñ ", "ção àéîõü ñ"}, {"ABC-Ý", "abc-Ý"}};
    check(LowerCaseAccents, lower);
    EXPECT_TRUE(IsLowerParticle("e"));
    EXPECT_TRUE(IsLowerParticle("da"));
    EXPECT_FALSE(IsLowerParticle(""));
    EXPECT_FALSE(IsLowerParticle("silva"));
}

TEST(NameTextRoutines, FiltersAndEscapes) {
    // The question mark and the apostrophes each become a blank in place, which is why the length
    // is unchanged.
    const QString title = QStringLiteral("O QUE É ISSO? D'ÁVILA'S");
    const QString filtered = ReplaceDisallowedChars(title);
    EXPECT_EQ(filtered, QStringLiteral("O QUE É ISSO  D ÁVILA S"));
    EXPECT_EQ(filtered.size(), title.size());
    EXPECT_EQ(ReplaceDisallowedChars("ação"), "ação");   // small letters pass by their capitals
    // CRLF pairs and lone LFs are removed, but a lone CR survives, as in 'c\rd'.
    EXPECT_EQ(RemoveLineBreaks("a\r\nb\nc\rd"), "abc\rd");
    EXPECT_EQ(RemoveBackslashes("a\\b\\\\c"), "abc");
    // Escaped quotes and the \r\n escapes are dropped, not decoded.
    EXPECT_EQ(StripJsonEscapes("diz \\\"oi\\\"\\r\\nfim"), "diz oifim");
    // Lower-case hex escapes decode to their letter and the escaped apostrophe is removed. The
    // escape with upper-case hex is left verbatim.
    EXPECT_EQ(DecodeJsonAccents("S\\u00e3o Jo\\u00e3o d\\u0027El Rei \\u0026 \\u00E3"), "São João dEl Rei & \\u00E3");
    // Entities are decoded twice deep, so '&amp;oacute;' becomes ó. Tags rebuilt from &lt;…&gt;
    // vanish, '&amp;amp;' leaves nothing between its two blanks, and '#N/A' is removed.
    EXPECT_EQ(DecodeHtmlEntities("&lt;p&gt;Hist&amp;oacute;ria &amp;amp; mem&oacute;ria&lt;/p&gt;#N/A &ordf;"), "História  memória ª");
}

TEST(NameTextRoutines, NumbersDatesAndMemo) {
    struct Kind { const char* in; const char* kind; };
    // A real d/m/y date with a two- or four-digit year is Data, and digits alone are Inteiro.
    // Anything else, including the impossible 31/02, falls to Duplo.
    const Kind kinds[] = {{"25/12/2024", "Data"}, {"1/2/24", "Data"}, {"123", "Inteiro"}, {"12,5", "Duplo"}, {"abc", "Duplo"}, {"31/02/2024", "Duplo"}};
    for (const Kind& k : kinds) EXPECT_EQ(DetectValueKind(k.in), k.kind) << k.in;
    // The accepted range is exactly the 32-bit signed one: the minimum passes and one past the
    // maximum fails.
    EXPECT_TRUE(IsInteger("-2147483648"));
    EXPECT_FALSE(IsInteger("2147483648"));
    EXPECT_TRUE(IsIntegerText("42"));
    EXPECT_FALSE(IsIntegerNotEmpty(""));

    EXPECT_EQ(SplitMemoTwoLines("curta", 20), qMakePair(QString("curta"), QString()));
    // Text beyond two lines marks the second line with '...'. With no blank to break at (width
    // 10), the first line takes 10 letters and the second 7 letters plus '...'. With blanks, the
    // first line ends after the last blank that fits.
    EXPECT_EQ(SplitMemoTwoLines("linha um\nlinha dois\nlinha tres", 20), qMakePair(QString("linha um"), QString("linha dois...")));
    EXPECT_EQ(SplitMemoTwoLines("um texto bem comprido que passa da largura", 15),
              qMakePair(QString("um texto bem "), QString("comprido que ...")));
    EXPECT_EQ(SplitMemoTwoLines("abcdefghijklmnopqrstuvwxyz", 10), qMakePair(QString("abcdefghij"), QString("klmnopq...")));
}
