#include "fiscal/xml/XmlText.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

TEST(XmlTextTest, FilterOfWrittenValues)
{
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
    EXPECT_EQ(FilterXmlText(true, QStringLiteral("a\r\nb"), true, false), QStringLiteral("a\r\nb"));
}

TEST(XmlTextTest, FilterGivesTheSameTextFromUtf8AndUtf16)
{
    const QString text = QStringLiteral("  Pão  de Açúcar & Cia\nLtda  ");
    const XmlFilterOptions o{true, true, true, "|"};
    std::string a, b;
    AppendFilteredXmlText(a, QStringView(text), o);
    const std::string utf8 = text.toStdString();
    AppendFilteredXmlText(b, std::string_view(utf8), o);
    EXPECT_EQ(a, "Pao de Acucar &amp; Cia|Ltda");
    EXPECT_EQ(a, b);
}

TEST(XmlTextTest, EntityDecodingOfReadValues)
{
    struct Case { const char* in; const char* out; };
    const Case kCases[] = {
        {"<![CDATA[a &amp; b]]>", "a &amp; b"},
        {"x &#x41; y &#x41;", "x A y A"},
        {"&amp;lt;", "<"},
        {"A &amp; B &quot;C&quot; &#39;D&#39; &lt;E&gt;", "A & B \"C\" 'D' <E>"},
        {"Jos&#xE9;", "José"},
        {"&#x20AC; 5", "€ 5"},
        {"&#xZZ;x", "ZZx"},
        {"  a  ", "a"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DecodeXmlEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(XmlTextTest, ZeroPadAndSearchFromOffset)
{
    EXPECT_EQ(IntToStrZeroPad(123, 5), QStringLiteral("00123"));
    EXPECT_EQ(IntToStrZeroPad(123456, 5), QStringLiteral("23456"));
    EXPECT_EQ(IntToStrZeroPad(7, 15), QStringLiteral("000000000000007"));
    EXPECT_EQ(PosFrom(QStringLiteral("a"), QStringLiteral("banana"), 1), 2);
    EXPECT_EQ(PosFrom(QStringLiteral("a"), QStringLiteral("banana"), 3), 4);
    EXPECT_EQ(PosFrom(QStringLiteral("x"), QStringLiteral("banana"), 1), 0);
    EXPECT_EQ(PosFrom(QStringLiteral("a"), QStringLiteral("banana"), 7), 0);
}
