/*
 * Tests XmlElementIndex, which is built once from a whole text and then answers Find, Content and
 * Attribute by integer element index. An index of -1 means "none" as a result and "the whole
 * document" as a parent. From these calls, Find takes a parent, a name, the index to search after
 * and a flag that ignores case.
 */
#include "fiscal/xml/XmlElementIndex.h"

#include <gtest/gtest.h>

#include <string>

using namespace zc::fiscal::xml;

TEST(XmlElementIndexTest, GruposCamposEAtributos)
{
    // The text holds traps: a tag inside a comment, a '>' inside a quoted attribute, a tag inside
    // CDATA, an element that is never closed, and a root with a prefix.
    const std::string xml = "<?xml version=\"1.0\"?><n:raiz xmlns:n=\"urn:x\"><!-- <a>comentario</a> -->"
                            "<a t=\"1 > 0\" u='x'><b>um</b><B>dois</B><![CDATA[<b>cdata</b>]]></a>"
                            "<a><aberto><b>tres</b></a><vazio/></n:raiz>";
    XmlElementIndex ix;
    ix.Build(xml);
    const int primeiro = ix.Find(-1, "a");
    ASSERT_GE(primeiro, 0);
    EXPECT_EQ(ix.Attribute(primeiro, "t"), "1 > 0") << "a '>' inside quotes does not end the tag";
    EXPECT_EQ(ix.Attribute(primeiro, "u"), "x");
    EXPECT_EQ(ix.Content(ix.Find(primeiro, "b")), "um");
    EXPECT_EQ(ix.Content(ix.Find(primeiro, "B")), "dois");
    EXPECT_EQ(ix.Find(primeiro, "b", ix.Find(primeiro, "b")), -1) << "the CDATA text is no element";
    EXPECT_EQ(ix.Content(ix.Find(primeiro, "B", -1, true)), "um") << "without regard to case, the first";
    const int segundo = ix.Find(-1, "a", primeiro);
    ASSERT_GE(segundo, 0);
    EXPECT_EQ(ix.Find(segundo, "aberto"), -1) << "never closed";
    EXPECT_EQ(ix.Content(ix.Find(segundo, "b")), "tres");
    EXPECT_GE(ix.Find(-1, "raiz"), 0) << "found by its local name";
    EXPECT_GE(ix.Find(-1, "vazio"), 0);
    EXPECT_EQ(ix.Content(ix.Find(-1, "vazio")), "");
}

// A text with more names than the name table holds is still read, group by group.
TEST(XmlElementIndexTest, MuitosNomesDistintos)
{
    std::string xml = "<r>";
    for (int i = 0; i < 3000; ++i) xml += "<n" + std::to_string(i) + ">" + std::to_string(i) + "</n" + std::to_string(i) + ">";
    xml += "</r>";
    XmlElementIndex ix;
    ix.Build(xml);
    // The 3000 children plus the root give 3001 entries. Index 0 is the root, which serves as the
    // parent for the lookup of n7.
    EXPECT_EQ(ix.Count(), 3001);
    EXPECT_EQ(ix.Content(ix.Find(-1, XmlName(std::string_view("n2999")))), "2999");
    EXPECT_EQ(ix.Content(ix.Find(0, XmlName(std::string_view("n7")))), "7");
}
