/*
 * Checks the fiscal XML document, node and writer layer: output under the save options, reading
 * prefixed responses, the rules for content and attributes, and how the writer's field helpers
 * format values and record alerts. A small writer subclass exposes AddNode, so each field rule can
 * be driven directly. The tests compare the OuterXml of the node it returns, or a marker when no
 * node comes back. The parsing cases also check that a failed LoadFromXml throws and keeps the
 * earlier root.
 */
#include "fiscal/xml/RIRiXmlWriter.h"
#include "platform/types/Money.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// A writer with nothing of its own, to reach the base's field rules.
class Escritor : public TRIRiXmlWriter {
public:
    bool GerarXml() override { return true; }
    QString Texto(TRIRiXmlFieldType t, int min, int max, int occ, const QVariant& v, bool parse = true)
    {
        auto node = AddNode(t, QStringLiteral("X01"), QStringLiteral("campo"), min, max, occ, v, QStringLiteral("Campo"), parse);
        if (!node) return QStringLiteral("<nenhum>");
        return node->OuterXml();
    }
};

}  // namespace

TEST(RIRiXmlDocumentTest, SerializacaoComAsOpcoesDeGravacao)
{
    TRIRiXmlDocument doc(QStringLiteral("envEvento"), QString(), kNs);
    // With these options an element with no children is written with an open and a close tag
    // instead of self-closed, and the XML declaration is left out.
    doc.SaveOptions = soNoDeclaration | soNoEmptyTags;
    EXPECT_EQ(doc.Xml(), QStringLiteral("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\"></envEvento>"));
    // soFormat together with soAsXml writes the declaration first and ends the text with a
    // newline.
    doc.SaveOptions = soFormat | soAsXml;
    EXPECT_TRUE(doc.Xml().startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_TRUE(doc.Xml().endsWith(QLatin1Char('\n')));
}

TEST(RIRiXmlDocumentTest, LeituraDeRespostasComPrefixo)
{
    TRIRiXmlDocument doc;
    doc.LoadFromXml(QStringLiteral("<s:retEvento xmlns:s=\"urn:x\"><s:infEvento Id=\"ID1\"><s:cStat>135</s:cStat>"
                                   "<s:xMotivo>Evento registrado &amp; vinculado</s:xMotivo></s:infEvento></s:retEvento>"));
    // FindAnyNs matches by local name whatever the namespace. Find returns the same node because
    // parsed names are stored without their prefix.
    TRIRiXmlNode* inf = doc.Root()->Childrens().FindAnyNs(QStringLiteral("infEvento"));
    ASSERT_NE(inf, nullptr);
    EXPECT_EQ(doc.Root()->Childrens().Find(QStringLiteral("infEvento")), inf) << "parsed names carry no prefix";
    // XmlNodeContent converts the text by field type, so ftInteger turns "135" into 135, while the
    // &amp; in xMotivo comes back decoded by Content.
    EXPECT_EQ(XmlNodeContent(inf->Childrens().Find(QStringLiteral("cStat")), ftInteger).toInt(), 135);
    EXPECT_EQ(inf->Childrens().Find(QStringLiteral("xMotivo"))->Content(), QStringLiteral("Evento registrado & vinculado"));
    EXPECT_EQ(XmlAttributeContent(inf->Attributes().Items(QStringLiteral("Id"))), QStringLiteral("ID1"));

    // A bad text leaves the document as it was, with the parser's reason.
    for (const char* ruim : {"", "<a><b></a>", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"}) {
        SCOPED_TRACE(ruim);
        // Each bad text throws: an empty string, mismatched tags, and a DOCTYPE that declares an
        // internal entity. After each one the root is still retEvento from the earlier load.
        EXPECT_THROW(doc.LoadFromXml(QString::fromUtf8(ruim)), ERIRiXmlException);
        EXPECT_EQ(doc.Root()->LocalName(), QStringLiteral("retEvento"));
    }
}

TEST(RIRiXmlDocumentTest, ConteudoAtributosEFilhos)
{
    TRIRiXmlDocument doc(QStringLiteral("raiz"));
    TRIRiXmlNode* n = doc.Root()->AddChild(QStringLiteral("qrCode"));
    // Content that is already a CDATA section is written as it is, with its angle brackets left
    // unescaped.
    n->SetContent(QStringLiteral("<![CDATA[abc]]>"));
    EXPECT_EQ(n->OuterXml(), QStringLiteral("<qrCode><![CDATA[abc]]></qrCode>"));
    TRIRiXmlNode* t = doc.Root()->AddChild(QStringLiteral("texto"));
    t->SetContent(QStringLiteral("sem CDATA "));
    // SetContent appends to the text already there instead of replacing it, so the two calls give
    // "sem CDATA a < b", which is escaped only when written.
    t->SetContent(QStringLiteral("a < b"));
    EXPECT_EQ(t->Content(), QStringLiteral("sem CDATA a < b"));
    EXPECT_EQ(t->OuterXml(), QStringLiteral("<texto>sem CDATA a &lt; b</texto>"));
    t->SetAttribute(QStringLiteral("Id"), QStringLiteral("1"));
    // Setting an attribute that already exists replaces its value, so Count stays at 1.
    t->SetAttribute(QStringLiteral("Id"), QStringLiteral("2"));
    EXPECT_EQ(t->Attributes().Count(), 1);
    EXPECT_EQ(t->Attributes().Items(QStringLiteral("Id"))->Content(), QStringLiteral("2"));

    TRIRiXmlNode* filho = nullptr;
    // GetNextChild moves the pointer it is given, starts at the first child when that pointer is
    // null and returns false after the last, so the loop counts qrCode and texto.
    int vistos = 0;
    while (doc.Root()->GetNextChild(filho)) ++vistos;
    EXPECT_EQ(vistos, 2);
    // After returning false the walk starts over, so the next call yields the first child again.
    ASSERT_TRUE(doc.Root()->GetNextChild(filho));
    EXPECT_EQ(filho, n) << "starts again after the last";

    doc.Root()->Childrens().Remove(n);
    EXPECT_EQ(doc.Root()->Childrens().Count(), 1);
    // Removing a node that is no longer in the list throws instead of being ignored.
    EXPECT_THROW(doc.Root()->Childrens().Remove(n), ERIRiXmlException);
    // An empty name and a blank namespace are both refused with an exception.
    EXPECT_THROW(t->SetName(QString()), ERIRiXmlException);
    EXPECT_THROW(t->SetNamespace(QStringLiteral("  ")), ERIRiXmlException);
    // ImportXml takes a fragment followed by loose text; only the imported detEvento element is
    // checked.
    doc.Root()->ImportXml(QStringLiteral("<detEvento><xCorrecao>x</xCorrecao></detEvento>texto solto"));
    EXPECT_NE(doc.Root()->Childrens().Find(QStringLiteral("detEvento")), nullptr);
}

TEST(RIRiXmlDocumentTest, CamposDoEscritor)
{
    Escritor w;
    EXPECT_EQ(w.Texto(ftDec2, 1, 15, 1, 0), QStringLiteral("<campo>0.00</campo>"));
    // With an occurrence of 0 a zero value adds no node, while occurrence 1 above writes 0.00.
    EXPECT_EQ(w.Texto(ftDec2, 1, 15, 0, 0), QStringLiteral("<nenhum>"));
    // A Money value is scaled from its raw amount before formatting, so fromRaw(12345) is written
    // as 1.23 at two decimals.
    EXPECT_EQ(w.Texto(ftDec2, 1, 15, 1, QVariant::fromValue(zc::Money::fromRaw(12345))), QStringLiteral("<campo>1.23</campo>"));
    // ftInteger pads with zeros up to the minimum length, so 7 with min 3 gives 007.
    EXPECT_EQ(w.Texto(ftInteger, 3, 3, 1, 7), QStringLiteral("<campo>007</campo>"));
    EXPECT_EQ(w.Texto(ftText, 1, 60, 1, QStringLiteral("A & B")), QStringLiteral("<campo>A &amp; B</campo>"));
    // ftDateTime is written as yyyy-MM-ddTHH:mm:ss with no zone offset.
    EXPECT_EQ(w.Texto(ftDateTime, 19, 19, 1, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))),
              QStringLiteral("<campo>2024-03-05T09:07:03</campo>"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();

    // A text of 10 characters under a minimum of 15 adds exactly one alert, in the form TAG:name
    // ID:id/name(description) - reason [value].
    w.Texto(ftText, 15, 255, 1, QStringLiteral("0123456789"));
    ASSERT_EQ(w.ListaDeAlertas.size(), 1);
    EXPECT_EQ(w.ListaDeAlertas[0],
              QStringLiteral("TAG:campo ID:X01/campo(Campo) - Tamanho menor que o mínimo permitido [0123456789]."));
    w.ListaDeAlertas.clear();
    w.Texto(ftText, 2, 10, 1, QStringLiteral("a"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << "a single character is not reported short";
    // AddAlert with a blank last argument adds nothing to ListaDeAlertas.
    w.AddAlert(QStringLiteral("X"), QStringLiteral("t"), QString(), QStringLiteral("  "));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty());
    // With SomenteValidar set, a value over the maximum yields no node but still adds one alert.
    w.Opcoes().SomenteValidar = true;
    EXPECT_EQ(w.Texto(ftText, 1, 3, 1, QStringLiteral("longo demais")), QStringLiteral("<nenhum>"));
    EXPECT_EQ(w.ListaDeAlertas.size(), 1);
}

TEST(RIRiXmlDocumentTest, CNPJouCPFDoEscritor)
{
    // Each case gives a document number, whether to pad with zeros, the expected element and how
    // many alerts are expected.
    struct Caso { const char* doc; bool zeros; const char* xml; int alertas; };
    const Caso casos[] = {
        {"529.982.247-25", false, "<CPF>52998224725</CPF>", 0},
        {"12345678", true, "<CPF>00012345678</CPF>", 1},
        {"123456789012", true, "<CNPJ>00123456789012</CNPJ>", 1},
        {"123456789012", false, "<CNPJ>123456789012</CNPJ>", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.doc);
        Escritor w;
        // Punctuation is dropped first. In these cases 8 and 11 digits give CPF and 12 give CNPJ.
        // With padding the number is filled to 11 or 14 digits and still raises one alert. Without
        // padding the 12-digit number raises two alerts.
        auto node = w.AddFieldCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), QString::fromLatin1(c.doc), 1, c.zeros);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->OuterXml(), QString::fromLatin1(c.xml));
        EXPECT_EQ(w.ListaDeAlertas.size(), c.alertas) << w.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(RIRiXmlDocumentTest, AssinaturaEscritaELida)
{
    Escritor w;
    TSignature s;
    s.URI = QStringLiteral("#ID1101113524");
    s.DigestValue = QStringLiteral("ZGlnZXN0");
    s.SignatureValue = QStringLiteral("c2ln");
    s.X509Certificate = QStringLiteral("Y2VydA==");
    // WriteSignature builds a Signature element in the xmldsig namespace. Reading it back with
    // XmlReadSignature must give a TSignature equal to the one written, so the writer and the
    // reader agree on every field operator== compares.
    auto no = w.WriteSignature(s);
    const QString xml = no->OuterXml();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>")));
    TRIRiXmlDocument lido;
    lido.LoadFromXml(xml);
    TSignature volta;
    XmlReadSignature(lido.Root(), volta);
    EXPECT_EQ(volta, s);

    bool ok = true;
    // An unknown environment code sets ok to false yet still returns taProducao.
    EXPECT_EQ(StrToRIRiTipoAmbiente(ok, QStringLiteral("3")), taProducao);
    EXPECT_FALSE(ok);
    // A null node reads as zero for the type asked for.
    EXPECT_EQ(XmlNodeContent(nullptr, ftInteger).toInt(), 0);
    TRIRiXmlDocument b(QStringLiteral("b"));
    // ftBoolean accepts TRUE in upper case, while NormalizeBoolText does not turn "1" into True.
    b.Root()->AppendText(QStringLiteral("TRUE"));
    EXPECT_TRUE(XmlNodeContent(b.Root(), ftBoolean).toBool());
    EXPECT_EQ(NormalizeBoolText(QStringLiteral("1")), QStringLiteral("False"));
}
