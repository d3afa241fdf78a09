/*
 * Tests the text helpers used when fiscal XML is written and read. FilterXmlText and
 * AppendFilteredXmlText trim blanks and squeeze runs of them, strip accents, replace line breaks
 * and escape the five XML special characters. A random test compares them with a slow reference
 * that works one character at a time, and another checks that the fast path for plain text writes
 * exactly what the filter writes. DecodeXmlEntities, IntToStrZeroPad and PosFrom are checked
 * against fixed cases.
 */
#include "fiscal/xml/XmlText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace zc::fiscal::xml;

TEST(XmlTextTest, FilterOfWrittenValues)
{
    // The fields are: reduce blanks, remove accents, the line-break replacement and the expected
    // output. Every call in the loop passes true as the fourth argument.
    struct Case { const char* in; bool espacos, acentos; const char* quebra; const char* out; };
    const Case kCases[] = {
        {"  Ação  &  Cia\r\nLtda  ", true, true, ";", "Acao &amp; Cia;Ltda"},
        {"<a href='x'>\"b\"</a>", true, true, "", "&lt;a href=&#39;x&#39;&gt;&quot;b&quot;&lt;/a&gt;"},
        {"a  b", false, true, "", "a  b"},
        {"ÀÉÎÕÜÇÑ àéîõüçñ ØøßÞ×÷ýÿ", true, true, "", "AEIOUCN aeioucn 00Bbx/yy"},
        {"Nº 5 – ok", true, true, "", "N 5 - ok"},
        {"Ação", true, false, "", "Ação"},
        {"a\x01" "b\x08" "c", true, false, "", "a b c"},
        {"x\ny\rz", true, true, "\n", "x\ny\nz"},
        {" \r\n ", true, true, ";", ""},
        {"linha\r\n", true, true, ";", "linha;"},
        // Accents typed as separate marks, characters outside Latin-1 and control characters: the
        // text is composed first, then reduced to what the layout's text range holds.
        {"Educac\u0327a\u0303o", true, true, "", "Educacao"},
        {"Educac\u0327a\u0303o", true, false, "", "Educação"},
        {"x\u0301y", true, true, "", "xy"},
        {"Livro \U0001F600 novo", true, true, "", "Livro novo"},
        {"Livro \U0001F600 novo", true, false, "", "Livro novo"},
        {"Ős\tÁrvore", true, false, "", "Os Árvore"},
        {"“Aspas” ‘simples’ € 5", true, false, "", "&quot;Aspas&quot; &#39;simples&#39; 5"},
        {"\U0001F600\u0301", true, true, "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(FilterXmlText(c.espacos, QString::fromUtf8(c.in), c.acentos, true, QString::fromUtf8(c.quebra)),
                  QString::fromUtf8(c.out));
    }
    // With the fourth argument false, line breaks are kept as they are and no replacement is
    // applied.
    EXPECT_EQ(FilterXmlText(true, QStringLiteral("a\r\nb"), true, false), QStringLiteral("a\r\nb"));
}

TEST(XmlTextTest, FilterGivesTheSameTextFromUtf8AndUtf16)
{
    const QString text = QStringLiteral("  Pão  de Açúcar & Cia\nLtda  ");
    // The UTF-16 and UTF-8 overloads must give byte-identical output for the same options.
    const XmlFilterOptions o{true, true, true, "|"};
    std::string a, b;
    AppendFilteredXmlText(a, QStringView(text), o);
    const std::string utf8 = text.toStdString();
    AppendFilteredXmlText(b, std::string_view(utf8), o);
    EXPECT_EQ(a, "Pao de Acucar &amp; Cia|Ltda");
    EXPECT_EQ(a, b);
}

namespace {

// The filter written one character at a time, for the Latin-1 range: what copying plain runs at once
// must reproduce byte for byte.
std::string FilterOneByOne(std::u32string_view text, const XmlFilterOptions& o)
{
    // The table is indexed by c - 0xC0, so its 64 entries cover code points 0xC0 to 0xFF. Codes
    // 0x80 to 0xBF become a blank when accents are removed.
    static const char* const kAccents = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
    std::string out;
    bool prevBlank = false, prevCR = false, sawContent = false;
    // put folds a run of blanks into one when blanks are reduced and escapes every other
    // character. sawContent is set only here, so line breaks never count as content.
    const auto put = [&](char32_t c) {
        if (c == ' ') {
            if (!(o.retirarEspacos && prevBlank)) out.push_back(' ');
            prevBlank = true;
            return;
        }
        prevBlank = false;
        sawContent = true;
        AppendXmlEscaped(out, c);
    };
    for (char32_t c : text) {
        if (c == '\r' || c == '\n') {
            prevBlank = false;
            if (!o.replaceLineBreaks) { out.push_back(char(c)); continue; }
            // A \n right after \r is skipped, so CR LF gives a single replacement while a lone \r
            // or \n each give one.
            if (c == '\n' && prevCR) { prevCR = false; continue; }
            prevCR = c == '\r';
            out.append(o.quebraLinha);
            continue;
        }
        prevCR = false;
        // Control characters, C1 included, become blanks before the blank rule runs, so they merge
        // with the blanks around them.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = ' ';
        else if (o.retirarAcentos && c >= 0xC0) c = char32_t(kAccents[c - 0xC0]);
        else if (o.retirarAcentos && c >= 0x80) c = ' ';
        put(c);
    }
    // Input with nothing but blanks and breaks yields an empty string, even when break
    // replacements were appended.
    if (!sawContent) return {};
    // Leading blanks and control bytes are removed first, then every byte at or below a space is
    // cut from the end. A replacement such as ";" therefore survives at the end, while "\n" does
    // not.
    const size_t b = out.find_first_not_of(std::string_view(" \t\r\n\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f"
                                                            "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f", 31));
    std::string_view v(out);
    v.remove_prefix(b == std::string::npos ? v.size() : b);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
    return std::string(v);
}

}  // namespace

TEST(XmlTextTest, FilterByRunsMatchesTheFilterOneCharacterAtATime)
{
    // Hostile texts: the five special characters, runs of blanks at both ends and inside, line breaks
    // of every kind, control characters, accents and Latin-1 symbols, next to plain letters.
    const std::u32string alphabet = U"aZ9 .  &<>\"'\r\n\t\x01\x7f\x85\u00a0çÃßº×ÿ";
    const char* const quebras[] = {"", "\n", ";", "<br/>"};
    // The fixed seed gives the same 4000 texts on every run.
    std::mt19937 rng(37);
    for (int i = 0; i < 4000; ++i) {
        std::u32string text;
        const int len = int(rng() % 40);
        for (int k = 0; k < len; ++k) text.push_back(alphabet[rng() % alphabet.size()]);
        // The low three bits of i pick the three flags and the next two bits pick the break text,
        // so all 32 combinations occur.
        const XmlFilterOptions o{bool(i & 1), bool(i & 2), bool(i & 4), quebras[(i >> 3) % 4]};
        const QString q = QString::fromUcs4(text.data(), qsizetype(text.size()));
        const std::string utf8 = q.toStdString();
        std::string from16, from8;
        AppendFilteredXmlText(from16, QStringView(q), o);
        AppendFilteredXmlText(from8, std::string_view(utf8), o);
        const std::string expected = FilterOneByOne(text, o);
        SCOPED_TRACE(utf8);
        ASSERT_EQ(from16, expected);
        ASSERT_EQ(from8, expected);
    }
}

TEST(XmlTextTest, EntityDecodingOfReadValues)
{
    struct Case { const char* in; const char* out; };
    // Each pair is a raw element value and its decoded text.
    const Case kCases[] = {
        {"<![CDATA[a &amp; b]]>", "a &amp; b"},
        {"x &#x41; y &#x41;", "x A y A"},
        // What the writer escaped reads back as it was written, never decoded twice.
        {"&amp;lt;", "&lt;"},
        {"R&amp;amp;D &amp;#x41;", "R&amp;D &#x41;"},
        {"a & b &c", "a & b &c"},
        {"&#xda", "\xc3\x9a"},
        {"A &amp; B &quot;C&quot; &#39;D&#39; &lt;E&gt;", "A & B \"C\" 'D' <E>"},
        {"Jos&#xE9;", "José"},
        {"&#x20AC; 5", "€ 5"},
        {"&#xZZ;x", "ZZx"},
        {"  a  ", "a"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        // The cases cover CDATA kept verbatim, a hex reference without a semicolon that still
        // decodes, &#xZZ;x giving ZZx, an &amp; decoded only once, and surrounding blanks trimmed.
        EXPECT_EQ(DecodeXmlEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(XmlTextTest, ZeroPadAndSearchFromOffset)
{
    EXPECT_EQ(IntToStrZeroPad(123, 5), QStringLiteral("00123"));
    // When the number has more digits than the width, the leading digits are cut and the last five
    // are kept.
    EXPECT_EQ(IntToStrZeroPad(123456, 5), QStringLiteral("23456"));
    EXPECT_EQ(IntToStrZeroPad(7, 15), QStringLiteral("000000000000007"));
    // PosFrom uses 1-based positions and searches from the 1-based offset given. It returns 0 when
    // nothing is found, including for an offset past the end.
    EXPECT_EQ(PosFrom(QStringLiteral("a"), QStringLiteral("banana"), 1), 2);
    EXPECT_EQ(PosFrom(QStringLiteral("a"), QStringLiteral("banana"), 3), 4);
    EXPECT_EQ(PosFrom(QStringLiteral("x"), QStringLiteral("banana"), 1), 0);
    EXPECT_EQ(PosFrom(QStringLiteral("a"), QStringLiteral("banana"), 7), 0);
}

// The short way for texts that pass the filter unchanged agrees with the filter on every text it takes,
// and takes every text made only of plain characters and single inner blanks, at every length around
// its blocks of eight.
TEST(XmlTextTest, PlainTextsWrittenAsTheFilterWritesThem)
{
    // The units mix plain letters with everything the short way must refuse: the escaped
    // characters, tab, DEL, a non-ASCII letter and a combining mark. Blanks are included to build
    // leading, trailing and double blanks.
    const char16_t kUnidades[] = {u'a', u'Z', u'0', u'-', u' ', u' ', u'&', u'<', u'"', u'\'', u'\t',
                                  u'\x7f', u'\u00e7', u'\u0301', u'~', u'!'};
    std::mt19937 rng(778);
    for (int i = 0; i < 4000; ++i) {
        const int n = int(rng() % 40);
        QString texto;
        bool simples = true;  // plain characters and blanks only
        for (int k = 0; k < n; ++k) {
            const char16_t u = rng() % 3 == 0 ? kUnidades[rng() % std::size(kUnidades)] : char16_t(u'a' + rng() % 26);
            texto += QChar(u);
            // simples stays true only while every unit is a blank or printable ASCII other than &,
            // <, " and '.
            simples = simples && (u == u' ' || (u > 0x20 && u < 0x7f && u != u'&' && u != u'<' && u != u'"' && u != u'\''));
        }
        for (const bool espacos : {true, false}) {
            SCOPED_TRACE(texto.toStdString() + (espacos ? " (blanks reduced)" : ""));
            const XmlFilterOptions o{espacos, true, true, ";"};
            // The buffer holds FilteredXmlTextBound for n units plus 8 spare bytes.
            std::string curto(FilteredXmlTextBound(size_t(n), o) + 8, '\0');
            // WritePlainXmlText returns the end of what it wrote, or null when the text needs the
            // full filter.
            char* const fim = WritePlainXmlText(curto.data(), texto, espacos);
            // The short way must take exactly the plain, non-empty texts that have no leading or
            // trailing blank and, when blanks are reduced, no double blank.
            const bool tomado = simples && n > 0 && texto.front() != u' ' && texto.back() != u' '
                                && !(espacos && texto.contains(QStringLiteral("  ")));
            ASSERT_EQ(fim != nullptr, tomado);
            if (!fim) continue;
            std::string filtrado(curto.size(), '\0');
            int tamanho = -1;
            // WriteFilteredXmlText returns its end pointer and reports the written length through
            // tamanho, which must match the byte count of the short way.
            char* const fimFiltro = WriteFilteredXmlText(filtrado.data(), texto, o, tamanho);
            EXPECT_EQ(std::string(curto.data(), fim), std::string(filtrado.data(), fimFiltro));
            EXPECT_EQ(tamanho, int(fim - curto.data()));
        }
    }
}
