/*
 * Tests TLeitor, which reads values from fiscal XML text. Arquivo holds the whole document, and
 * rExtrai copies a group chosen by level, tag and occurrence into Grupo. rCampo and the typed
 * readers then search Grupo for a tag and convert its content, mostly leniently. rAtributo reads
 * attributes, and GroupStore and GroupRestore save and bring back Grupo. Loading text beyond
 * kMaxXmlBytes is refused.
 */
#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/Leitor.h"
#include "fiscal/xml/SafeXml.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

namespace {

// The sample holds deliberate odd contents: a negative nNF, a cNF beyond 32 bits, a zone offset,
// two NFref items, an escaped ampersand, a lower-case cpf tag, a thousands comma, an empty qCom, a
// non-numeric vDesc, month 13, and single-quoted versao.
const char* const kNota =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<infNFe Id=\"NFe35240311222333000181550010000001231123456702\" versao='4.00'>"
    "<ide><cUF>35</cUF><nNF>-12</nNF><cNF>99999999999</cNF><dhEmi>2024-05-31T14:07:09-03:00</dhEmi>"
    "<NFref><refNFe>1</refNFe></NFref><NFref><refNFe>2</refNFe></NFref></ide>"
    "<emit><CNPJ>11222333000181</CNPJ><xNome>A &amp; B</xNome></emit>"
    "<dest><cpf>11144477735</cpf></dest>"
    "<det nItem=\"1\"><prod><vProd>1,234.50</vProd><qCom/><vDesc>abc</vDesc><dVal>2024-13-01</dVal></prod></det>"
    "</infNFe></NFe>";

class TLeitorTest : public ::testing::Test {
protected:
    // Each test starts from a fresh reader holding the sample.
    void SetUp() override { l.Arquivo = QString::fromUtf8(kNota); }
    TLeitor l;
};

}  // namespace

TEST_F(TLeitorTest, GroupsByLevelAndOccurrence)
{
    EXPECT_TRUE(l.rExtrai(1, QStringLiteral("ide")).startsWith(QStringLiteral("<ide><cUF>")));
    EXPECT_EQ(l.rExtrai(2, QStringLiteral("NFref"), QString(), 2), QStringLiteral("<NFref><refNFe>2</refNFe></NFref>"));
    // rExtrai also sets Grupo, so the field is read from the second NFref.
    EXPECT_EQ(l.rInt(QStringLiteral("refNFe")), 2);
    l.rExtrai(1, QStringLiteral("ide"));
    // An occurrence beyond those present returns empty and also empties Grupo.
    EXPECT_EQ(l.rExtrai(2, QStringLiteral("NFref"), QString(), 3), QString()) << "only two present";
    EXPECT_TRUE(l.Grupo.isEmpty());

    // The opening text includes the attribute; the third argument names the tag whose closing ends
    // the group.
    const QString item = l.rExtrai(1, QStringLiteral("det nItem=\"1\""), QStringLiteral("det"));
    EXPECT_TRUE(item.endsWith(QStringLiteral("</det>")));
    // A level of 11 is refused with an exception.
    EXPECT_THROW(l.rExtrai(11, QStringLiteral("ide")), ERIRiException);

    TLeitor empty;
    empty.Arquivo = QStringLiteral("<NFe><emit/></NFe>");
    EXPECT_EQ(empty.rExtrai(1, QStringLiteral("ide")), QString());
    // A missing tag reads as zero.
    EXPECT_EQ(empty.rCampo(tcInt, QStringLiteral("cUF")).toInt(), 0);
}

TEST_F(TLeitorTest, LenientFieldConversions)
{
    l.rExtrai(1, QStringLiteral("ide"));
    EXPECT_EQ(l.rInt(QStringLiteral("nNF")), 12) << "signs are dropped";
    // 99999999999 does not fit an int, so rInt gives 0 while rInt64 keeps it.
    EXPECT_EQ(l.rInt(QStringLiteral("cNF")), 0) << "overflow reads as zero";
    EXPECT_EQ(l.rInt64(QStringLiteral("cNF")), 99999999999LL);
    EXPECT_EQ(l.rDatHor(QStringLiteral("dhEmi")), QDateTime(QDate(2024, 5, 31), QTime(14, 7, 9)))
        << "the offset is ignored: the value is the local time written";
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("semTag")).toInt(), 0);

    l.rExtrai(1, QStringLiteral("prod"));
    // With both a comma and a dot present, the comma is taken as a thousands separator.
    EXPECT_DOUBLE_EQ(l.rDec(tcDe2, QStringLiteral("vProd")), 1234.5);
    EXPECT_DOUBLE_EQ(l.rDec(tcDe4, QStringLiteral("qCom")), 0.0);
    EXPECT_DOUBLE_EQ(l.rDec(tcDe2, QStringLiteral("vDesc")), 0.0);
    // A date that cannot exist throws, unlike non-numeric text in a number, which gives 0.
    EXPECT_THROW(l.rCampo(tcDat, QStringLiteral("dVal")), EConvertError);
    EXPECT_THROW(l.rCampo(tcBoolStr, QStringLiteral("vProd")), ERIRiException);

    l.rExtrai(1, QStringLiteral("emit"));
    // rStr decodes entities, while tcEsp returns the raw text.
    EXPECT_EQ(l.rStr(QStringLiteral("xNome")), QStringLiteral("A & B"));
    EXPECT_EQ(l.rCampo(tcEsp, QStringLiteral("xNome")).toString(), QStringLiteral("A &amp; B"));
    EXPECT_EQ(l.rStr(QStringLiteral("cnpj")), QStringLiteral("11222333000181")) << "tag case is ignored";

    l.rExtrai(1, QStringLiteral("dest"));
    EXPECT_EQ(l.rCampoCNPJCPF(), QStringLiteral("11144477735"));

    // The third argument is a stop tag. The search ends at the first <ide>, and the emit CNPJ
    // comes after it.
    l.Grupo = l.Arquivo;
    EXPECT_EQ(l.rCampo(tcStr, QStringLiteral("CNPJ"), QStringLiteral("ide")).toString(), QString())
        << "the first CNPJ lies after the stop tag";
}

TEST(TLeitorDatesTest, DateForms)
{
    struct Case { TfscTipoCampo tipo; const char* content; QDateTime expected; };
    const QDateTime t(QDate(2024, 5, 31), QTime(14, 7, 9));
    const Case kCases[] = {
        {tcDatHor, "31/05/2024 14:07:09", t},
        {tcDatHor, "31/05/202414:07:09", t},
        {tcDatHor, "2024-05-31T14:07", QDateTime(QDate(2024, 5, 31), QTime(14, 7, 0))},
        {tcDatHorCFe, "20240531140709", t},
        {tcDat, "2024-05-31", QDateTime(QDate(2024, 5, 31), QTime(0, 0))},
        {tcDatCFe, "20240531", QDateTime(QDate(2024, 5, 31), QTime(0, 0))},
        {tcDatVcto, "31/05/2024", QDateTime(QDate(2024, 5, 31), QTime(0, 0))},
        {tcDatBol, "31052024", QDateTime(QDate(2024, 5, 31), QTime(0, 0))},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.content);
        TLeitor l;
        l.Grupo = QStringLiteral("<d>%1</d>").arg(QString::fromUtf8(c.content));
        const QVariant v = l.rCampo(c.tipo, QStringLiteral("d"));
        // Date-only types return QDate, which is turned into midnight for the comparison.
        const QDateTime got = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        EXPECT_EQ(got, c.expected);
    }
    TLeitor l;
    l.Grupo = QStringLiteral("<h>09:07:03</h><e></e>");
    EXPECT_EQ(l.rCampo(tcHor, QStringLiteral("h")).toTime(), QTime(9, 7, 3));
    // Empty date content gives QVariant(0), not a null date.
    EXPECT_EQ(l.rCampo(tcDat, QStringLiteral("e")), QVariant(0));
}

TEST(TLeitorDecimalsTest, ImpliedDecimals)
{
    TLeitor l;
    // With this set, content is an integer with implied decimals: 12345 at tcDe2 gives 123.45 and
    // 5 gives 0.05. Text that is not digits throws.
    l.FloatIsIntString = true;
    l.Grupo = QStringLiteral("<a>12345</a><b>5</b><c>x1</c>");
    EXPECT_DOUBLE_EQ(l.rDec(tcDe2, QStringLiteral("a")), 123.45);
    EXPECT_DOUBLE_EQ(l.rDec(tcDe2, QStringLiteral("b")), 0.05);
    EXPECT_THROW(l.rCampo(tcDe2, QStringLiteral("c")), EConvertError);
}

TEST_F(TLeitorTest, Attributes)
{
    l.rExtrai(1, QStringLiteral("infNFe"));
    EXPECT_EQ(l.rAtributo(QStringLiteral("Id=")).toString(),
              QStringLiteral("NFe35240311222333000181550010000001231123456702"));
    // The attribute name may be given with or without "=".
    EXPECT_EQ(l.rAtributo(QStringLiteral("Id")).toString(),
              QStringLiteral("NFe35240311222333000181550010000001231123456702"));
    EXPECT_EQ(l.rAtributo(QStringLiteral("versao")).toString(), QStringLiteral("4.00")) << "apostrophes quote too";
    // The second argument names the tag to search in.
    EXPECT_EQ(l.rAtributo(QStringLiteral("nItem"), QStringLiteral("det")).toString(), QStringLiteral("1"));
    EXPECT_EQ(l.rAtributo(QStringLiteral("falta")).toString(), QString());
}

TEST(TLeitorStoreTest, GroupStoreAndLastPosition)
{
    TLeitor l;
    l.Arquivo = QStringLiteral("<a/>");
    l.Grupo = QStringLiteral("g1");
    l.GroupStore();
    l.Grupo = QStringLiteral("g2");
    l.GroupRestore(true);
    EXPECT_EQ(l.Grupo, QStringLiteral("g1"));
    // Once the stored groups run out, restoring gives back Arquivo.
    l.GroupRestore(true);
    EXPECT_EQ(l.Grupo, l.Arquivo);
    // Returns the one-based start of the last match: "aa" last starts at index 2 in "aaaa", giving
    // 3. No match gives 0.
    EXPECT_EQ(l.PosLast(QStringLiteral("aa"), QStringLiteral("aaaa")), 3);
    EXPECT_EQ(l.PosLast(QStringLiteral("x"), QStringLiteral("aaaa")), 0);
}

// Items of a level read one after the other continue where the previous one ended; asking again for an
// earlier item, or reading another document, starts over. Results are those of a fresh search.
TEST(TLeitorSequenceTest, SequentialItemsMatchFreshSearches)
{
    TLeitor l;
    l.Arquivo = QStringLiteral("<r><g><n>1</n></g><x/><g a=\"2\"><n>2</n></g><g><n>3</n></g></r>");
    const QString g1 = QStringLiteral("<g><n>1</n></g>");
    const QString g3 = QStringLiteral("<g><n>3</n></g>");
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("g"), {}, 1), g1);
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("g"), {}, 2), QStringLiteral("<g a=\"2\"><n>2</n></g>"));
    // The field is read from the item just extracted.
    EXPECT_EQ(l.rCampo(tcInt, QStringLiteral("n")).toInt(), 2);
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("g"), {}, 3), g3);
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("g"), {}, 4), QString());
    // Asking for an earlier item starts the search over.
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("g"), {}, 1), g1);
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("g"), {}, 3), g3);
    // A new document starts over, so item 3 comes from the new text.
    l.Arquivo = QStringLiteral("<r><g><n>7</n></g><g><n>8</n></g><g><n>9</n></g></r>");
    EXPECT_EQ(l.rExtrai(1, QStringLiteral("g"), {}, 3), QStringLiteral("<g><n>9</n></g>"));
}

TEST(TLeitorSizeTest, OversizedTextIsRefusedWithAMessage)
{
    TLeitor l;
    try {
        l.CarregarArquivoDeTexto(QByteArray(kMaxXmlBytes + 1, ' '));
        ADD_FAILURE() << "accepted";
    } catch (const ERIRiException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("limite para documentos fiscais")));
    }
    // A refused load leaves Arquivo empty.
    EXPECT_TRUE(l.Arquivo.isEmpty());
}
