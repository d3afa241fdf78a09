#include "fiscal/xml/CanonicalXml.h"

#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <random>
#include <string>

using namespace zc::fiscal::xml;

namespace {

// libxml2's canonical form of a text taken as a document, or nothing when it does not parse.
bool LibxmlC14n(const std::string& text, std::string& out)
{
    xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return false;
    xmlChar* buf = nullptr;
    const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &buf);
    xmlFreeDoc(doc);
    if (n < 0) return false;
    out.assign(reinterpret_cast<const char*>(buf), size_t(n));
    xmlFree(buf);
    return true;
}

}  // namespace

// The plain forms of the fiscal writers come out exactly as libxml2 canonicalises them; anything
// else is left to libxml2.
TEST(CanonicalXmlTest, PlainFormsMatchLibxmlAndTheRestIsLeftToIt)
{
    const struct {
        const char* text;
        bool direct;
    } cases[] = {
        {R"(<infNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00" Id="NFe35"><ide><cUF>35</cUF></ide></infNFe>)", true},
        {"<a  b = 'x\"y'   c=\"1\" ><e/><f   /></a >", true},
        {"<a>x &amp; y &lt; z &gt; w &quot;q&quot; &apos;s&apos; &#39; &#x41;&#66;</a>", true},
        {"<a>l\r\nm\rn\no\tp&#13;&#10;&#9;</a>", true},
        {"<a t=\"x\ty\nz\r\nw&#9;&#10;&#13;&amp;&lt;>\"/>", true},
        {"<a>Gram\xC3\xA1tica \xE2\x80\x94 \xF0\x9F\x93\x9A ]] > ]></a>", true},
        {R"(<a xmlns="http://x/"><b xmlns="http://x/"><c xmlns="http://y/"><d xmlns=""/></c></b></a>)", true},
        {R"(<a xmlns=""><b/></a>)", true},
        {R"(<SignedInfo xmlns="http://www.w3.org/2000/09/xmldsig#"><Reference URI="#NFe1"><DigestValue>q+/=</DigestValue></Reference></SignedInfo>)", true},
        {"<a>\r\n   <b>1</b>\r\n</a>", true},
        // Left to libxml2: forms not handled directly, and texts that are not well-formed.
        {"<a><!-- c --></a>", false},
        {"<a><![CDATA[x<y]]></a>", false},
        {"<a><?pi x?></a>", false},
        {R"(<p:a xmlns:p="http://p/"/>)", false},
        {R"(<a xml:lang="pt"/>)", false},
        {R"(<a xmlns="rel"/>)", false},
        {"<a>&nbsp;</a>", false},
        {"<a>&#1;</a>", false},
        {"<a>\x01</a>", false},
        {"<a>\xC3</a>", false},
        {"<a>\xED\xA0\x80</a>", false},
        {"<a>x]]>y</a>", false},
        {"<a><b></a></b>", false},
        {"<a b=\"1\"c=\"2\"/>", false},
        {"<a b=\"1\" b=\"2\"/>", false},
        {"<a b=\"<\"/>", false},
        {"<a/><b/>", false},
        {"<a/> ", false},
        {"<a>", false},
    };
    // An element with more attributes than any layout uses is left to libxml2 and its guard.
    std::string many = "<a";
    for (int i = 0; i < 70; ++i) many += " a" + std::to_string(i) + "=\"1\"";
    many += "/>";
    std::string out;
    EXPECT_FALSE(CanonicalizeSimpleElement(many, out));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string direct;
        const bool taken = CanonicalizeSimpleElement(c.text, direct);
        EXPECT_EQ(taken, c.direct);
        if (!taken) continue;
        std::string reference;
        ASSERT_TRUE(LibxmlC14n(c.text, reference));
        EXPECT_EQ(direct, reference);
    }
}

// Random damage to a text that uses every handled form: whatever the direct path takes, libxml2
// also parses and canonicalises to the same bytes.
TEST(CanonicalXmlTest, DamagedTextsNeverGiveAnotherCanonicalForm)
{
    const std::string base =
        "<infNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\" Id=\"NFe1\">\r\n"
        "<det nItem='1'><prod><xProd>Gram\xC3\xA1tica &amp; Reda&#231;&#xE3;o &lt;vol&gt; \"2\"</xProd>"
        "<vUnCom>35.90</vUnCom><uCom/></prod><infAdProd a=\"x&#9;y\" b='&quot;'>l\rm</infAdProd></det>"
        "<x xmlns=\"\"><y xmlns=\"http://z/\"/></x></infNFe>";
    const char pieces[] = {'<', '>', '/', '&', ';', '"', '\'', '=', ' ', '\r', '\n', '\t', ']', 'x', '#', '\xC3', '\x80', '!', '?', ':'};
    std::mt19937 rng(20240510);
    int taken = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string t = base;
        const int edits = 1 + int(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % t.size();
            switch (rng() % 3) {
            case 0: t[at] = pieces[rng() % sizeof pieces]; break;
            case 1: t.insert(at, 1, pieces[rng() % sizeof pieces]); break;
            default: t.erase(at, 1 + rng() % 3); break;
            }
        }
        std::string direct;
        if (!CanonicalizeSimpleElement(t, direct)) continue;
        ++taken;
        std::string reference;
        ASSERT_TRUE(LibxmlC14n(t, reference)) << t;
        ASSERT_EQ(direct, reference) << t;
    }
    EXPECT_GT(taken, 500);
}
