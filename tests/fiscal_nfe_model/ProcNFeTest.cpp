/*
 * Tests TProcNFe, which joins a signed NF-e and its authorisation protocol into an nfeProc
 * document. The note comes from a file (PathNFe) or text (XML_NFe); the protocol comes from given
 * text (XML_prot), from a receipt or situation reply file, or is built from properties such as
 * nProt and cStat. GerarXML reports success, puts the output in Gerador().ArquivoFormatoXML() and
 * problems in ListaDeAlertas(), and fills XML_prot with the protocol it used. Results are checked
 * as exact text and validated with libxml2 against the procNFe schema, using files in a per-test
 * temporary directory.
 */
#include "fiscal/xml/Gerador.h"
#include "fiscal/xml/NFe.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace zc::fiscal::xml;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Access key of the test note: it forms the infNFe Id and is the key the reply lookups must match.
const QString kChave = u8("35241211222333000181550010000001231000012341");

// A signed NF-e 4.00 as the notes container stores it: declaration, NFe with infNFe and Signature.
QString signedNFe(const TSignature& assinatura)
{
    // Works on a copy so the caller's signature is unchanged; the URI points at the note's infNFe
    // Id.
    TSignature s = assinatura;
    s.URI = QStringLiteral("#NFe") + kChave;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(s.GerarXML());
    return u8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\">"
              "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>123</nNF>"
              "<dhEmi>2024-12-05T10:15:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
              "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>1</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
              "<indPres>1</indPres><procEmi>0</procEmi><verProc>Zelcora 4.3</verProc></ide>"
              "<emit><CNPJ>11222333000181</CNPJ><xNome>Livraria Exemplo Ltda</xNome><enderEmit><xLgr>Rua A</xLgr>"
              "<nro>10</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"
              "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>110042490114</IE>"
              "<CRT>3</CRT></emit>"
              "<det nItem=\"1\"><prod><cProd>000123</cProd><cEAN>SEM GTIN</cEAN><xProd>Livro</xProd><NCM>49019900</NCM>"
              "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>42.1000000000</vUnCom><vProd>42.10</vProd>"
              "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>42.1000000000</vUnTrib>"
              "<indTot>1</indTot></prod><imposto><ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS>"
              "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det>"
              "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
              "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>42.10</vProd>"
              "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
              "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro>"
              "<vNF>42.10</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
              "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>7.90</vTroco></pag></infNFe>")
               .arg(kChave)
           + s.Gerador().ArquivoFormatoXML() + u8("</NFe>");
}

// DigestValue matches the digVal that authorise sets, so the note and its protocol carry the same
// digest.
TSignature assinaturaDeTeste()
{
    TSignature s;
    s.DigestValue = u8("q7+3Jv1bU2n0mZf8Qx4wT5yHk2E=");
    s.SignatureValue = u8("c2lnbmF0dXJl");
    s.X509Certificate = u8("Y2VydGlmaWNhdGU=");
    return s;
}

// The NF-e element alone, as nfeProc carries it.
QString nfeElement(const QString& xml)
{
    // Cuts from the NFe start tag through its closing tag; 6 is the length of "</NFe>", which
    // extends the cut to include that tag.
    const qsizetype a = xml.indexOf(u8("<NFe xmlns"));
    const qsizetype b = xml.indexOf(u8("</NFe>"));
    return xml.mid(a, b + 6 - a);
}

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    // Inside a void helper a failed ASSERT only returns from the helper; the test records the
    // failure and carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// Validation against the official processed-NF-e schema of layout 4.00.
QString schemaErrors(const QString& xml)
{
    // ZC_SHARED_DIR is set at build time; libxml2 takes the path as local 8-bit bytes.
    const QByteArray schemaPath = (QStringLiteral(ZC_SHARED_DIR) + u8("/data/nfe-schemas/procNFe_v4.00.xsd")).toLocal8Bit();
    QString errors;
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(schemaPath.constData());
    // The schema is parsed only when the parser context was created; if loading fails, a message
    // is returned so the test fails instead of reading an empty result as valid.
    xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
    if (!schema) {
        if (pctx) xmlSchemaFreeParserCtxt(pctx);
        return u8("schema not loaded: ") + QString::fromLocal8Bit(schemaPath);
    }
    const QByteArray data = xml.toUtf8();
    // XML_PARSE_NONET keeps parsing from fetching anything over the network.
    xmlDocPtr doc = xmlReadMemory(data.constData(), int(data.size()), "nfeProc.xml", nullptr, XML_PARSE_NONET);
    if (!doc) {
        errors = u8("not well-formed");
    } else {
        xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
        // A captureless lambda converts to the C callback type; each structured error message is
        // appended to errors through the context pointer.
        xmlSchemaSetValidStructuredErrors(vctx, [](void* ctx, xmlErrorPtr e) {
            *static_cast<QString*>(ctx) += QString::fromUtf8(e->message);
        }, &errors);
        // If validation fails without any message, "invalid" keeps the result non-empty, because
        // an empty result means valid.
        if (xmlSchemaValidateDoc(vctx, doc) != 0 && errors.isEmpty()) errors = u8("invalid");
        xmlSchemaFreeValidCtxt(vctx);
        xmlFreeDoc(doc);
    }
    // The schema is freed before its parser context.
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(pctx);
    return errors;
}

class ProcNFeTest : public ::testing::Test {
protected:
    // Every test writes files into dir, so an unusable directory stops the test at once.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Files named here are removed together with the temporary directory.
    QString path(const char* name) const { return dir.filePath(u8(name)); }

    // An authorised protocol as the receipt service fills it.
    static void authorise(TProcNFe& proc)
    {
        proc.Versao = u8("4.00");
        proc.tpAmb = taHomologacao;
        proc.verAplic = u8("SP_NFE_PL009_V4");
        proc.dhRecbto = QDateTime(QDate(2024, 12, 5), QTime(10, 15, 30));
        proc.nProt = u8("135240000123456");
        proc.digVal = u8("q7+3Jv1bU2n0mZf8Qx4wT5yHk2E=");
        proc.cStat = 100;
        proc.xMotivo = u8("Autorizado o uso da NF-e");
        proc.TimeZoneConf.ModoDeteccao = tzPCN;  // the offset of the authorising state
    }

    QTemporaryDir dir;
};

}  // namespace

// The expected output is the XML declaration, nfeProc with version and namespace, the note's NFe
// element unchanged but without its own declaration, and a protNFe built from the properties, with
// Id formed as "ID" plus nProt.
TEST_F(ProcNFeTest, SignedNoteWithItsProtocolBecomesAValidNfeProc)
{
    const QString nfe = signedNFe(assinaturaDeTeste());
    writeFile(path("nfe.xml"), nfe);

    TProcNFe proc;
    proc.PathNFe = path("nfe.xml");
    authorise(proc);
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador().ListaDeAlertas().join(u8("\n")).toStdString();

    const QString protocolo =
        u8("<protNFe versao=\"4.00\"><infProt Id=\"ID135240000123456\"><tpAmb>2</tpAmb>"
           "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>%1</chNFe><dhRecbto>2024-12-05T10:15:30-03:00</dhRecbto>"
           "<nProt>135240000123456</nProt><digVal>q7+3Jv1bU2n0mZf8Qx4wT5yHk2E=</digVal><cStat>100</cStat>"
           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
            .arg(kChave);
    const QString want = u8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                            "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">")
                         + nfeElement(nfe) + protocolo + u8("</nfeProc>");
    const QString got = proc.Gerador().ArquivoFormatoXML();
    EXPECT_EQ(got, want);
    EXPECT_EQ(proc.chNFe, kChave);  // taken from the note's Id
    EXPECT_EQ(proc.XML_prot, protocolo);
    // An empty result means the joined document is valid against the schema.
    EXPECT_EQ(schemaErrors(got), QString());
}

TEST_F(ProcNFeTest, GivenTextsAreJoinedOnceEach)
{
    TProcNFe proc;
    proc.Versao = u8("4.00");
    proc.XML_NFe = signedNFe(assinaturaDeTeste());  // with its XML declaration
    proc.XML_prot = u8("<protNFe versao=\"4.00\"><infProt><nProt>1</nProt></infProt></protNFe>");
    ASSERT_TRUE(proc.GerarXML());
    const QString got = proc.Gerador().ArquivoFormatoXML();
    // The declaration of the given note is dropped, so only the output's own declaration remains.
    EXPECT_EQ(got.count(u8("<?xml")), 1);
    EXPECT_EQ(got.count(u8("<nfeProc")), 1);
    EXPECT_EQ(got.count(u8("<NFe xmlns")), 1);
    EXPECT_EQ(got.count(u8("<Signature xmlns")), 1);
    EXPECT_EQ(got.count(u8("<protNFe")), 1);
    // The given protocol text is placed unchanged just before the closing tag.
    EXPECT_TRUE(got.endsWith(proc.XML_prot + u8("</nfeProc>")));
}

TEST_F(ProcNFeTest, ProtocolFromPropertiesFollowsVersionAndId)
{
    writeFile(path("nfe.xml"), signedNFe(assinaturaDeTeste()));
    // Rows show that an nProt already starting with "ID" is not prefixed again, and that version
    // 2.00 writes dhRecbto without a time-zone offset.
    struct Case { const char* versao; const char* nProt; const char* id; const char* dh; };
    const Case cases[] = {
        {"4.00", "135240000123456", "ID135240000123456", "2024-12-05T10:15:30-03:00"},
        {"4.00", "ID135240000123456", "ID135240000123456", "2024-12-05T10:15:30-03:00"},
        {"2.00", "135240000123456", "ID135240000123456", "2024-12-05T10:15:30"},
    };
    for (const auto& c : cases) {
        TProcNFe proc;
        proc.PathNFe = path("nfe.xml");
        authorise(proc);
        proc.Versao = u8(c.versao);
        proc.nProt = u8(c.nProt);
        ASSERT_TRUE(proc.GerarXML()) << c.versao;
        EXPECT_TRUE(proc.XML_prot.contains(u8("<infProt Id=\"%1\">").arg(u8(c.id)))) << proc.XML_prot.toStdString();
        EXPECT_TRUE(proc.XML_prot.contains(u8("<dhRecbto>%1</dhRecbto>").arg(u8(c.dh)))) << c.versao;
    }
}

TEST_F(ProcNFeTest, ProtocolTextsAreEncodedAndOptionalElementsLeftOut)
{
    writeFile(path("nfe.xml"), signedNFe(assinaturaDeTeste()));
    TProcNFe proc;
    proc.PathNFe = path("nfe.xml");
    authorise(proc);
    proc.cStat = 204;
    // The characters <, > and & must be escaped in the protocol, while accented letters stay as
    // they are.
    proc.xMotivo = u8("Rejeição: Duplicidade de NF-e <nRec:1> & outros");
    // With digVal empty and cMsg at zero, those optional elements are left out.
    proc.digVal.clear();
    ASSERT_TRUE(proc.GerarXML());
    EXPECT_TRUE(proc.XML_prot.contains(u8("<xMotivo>Rejeição: Duplicidade de NF-e &lt;nRec:1&gt; &amp; outros</xMotivo>")));
    EXPECT_FALSE(proc.XML_prot.contains(u8("<digVal>")));
    EXPECT_FALSE(proc.XML_prot.contains(u8("<cMsg>")));  // no message from the authority
    EXPECT_EQ(schemaErrors(proc.Gerador().ArquivoFormatoXML()), QString());

    // GerarXML filled XML_prot, and given texts are joined as they stand, so both are cleared to
    // make the second run build the protocol from the properties again.
    proc.XML_NFe.clear();
    proc.XML_prot.clear();
    // A non-zero cMsg writes cMsg and xMsg, in that order.
    proc.cMsg = 7;
    proc.xMsg = u8("Mensagem");
    ASSERT_TRUE(proc.GerarXML());
    EXPECT_TRUE(proc.XML_prot.contains(u8("<cMsg>7</cMsg><xMsg>Mensagem</xMsg>")));
}

TEST_F(ProcNFeTest, ReceiptReplyGivesTheGroupOfThisNotesKey)
{
    writeFile(path("nfe.xml"), signedNFe(assinaturaDeTeste()));
    // This group carries another key, and its nProt equals the number the caller sets below; it
    // comes first, so a match by number would pick it.
    const QString outra = u8("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>35241211222333000181550010000001241000012347</chNFe>"
                             "<nProt>135240000999999</nProt><cStat>100</cStat></infProt></protNFe>");
    const QString desta = u8("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>%1</chNFe>"
                             "<nProt>135240000123456</nProt><cStat>100</cStat></infProt></protNFe>").arg(kChave);
    writeFile(path("recibo.xml"), u8("<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>") + outra + desta
                                      + u8("</retConsReciNFe>"));

    TProcNFe proc;
    proc.Versao = u8("4.00");
    proc.PathNFe = path("nfe.xml");
    proc.PathRetConsReciNFe = path("recibo.xml");
    // The group is chosen by the note's key, not by this number.
    proc.nProt = u8("135240000999999");  // a number the caller already had must not pick another note's group
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador().ListaDeAlertas().join(u8("\n")).toStdString();
    // The chosen group is copied verbatim, without an Id attribute being added.
    EXPECT_EQ(proc.XML_prot, desta);
    // nProt is overwritten with the number from the chosen group.
    EXPECT_EQ(proc.nProt, u8("135240000123456"));

    // A reply without this note's key gives nothing.
    writeFile(path("recibo2.xml"), u8("<retConsReciNFe>") + outra + u8("</retConsReciNFe>"));
    TProcNFe sem;
    sem.Versao = u8("4.00");
    sem.PathNFe = path("nfe.xml");
    sem.PathRetConsReciNFe = path("recibo2.xml");
    EXPECT_FALSE(sem.GerarXML());
    EXPECT_TRUE(sem.Gerador().ArquivoFormatoXML().isEmpty());
    // When no group carries the note's key, the run fails, writes no output and raises an XR01
    // protocol alert.
    EXPECT_TRUE(sem.Gerador().ListaDeAlertas().join(u8("\n")).contains(u8("ID:XR01/PROTOCOLO/NFe")));
}

TEST_F(ProcNFeTest, SituationReplyTakesCancellationOrAuthorisationGroup)
{
    writeFile(path("nfe.xml"), signedNFe(assinaturaDeTeste()));
    // One reply holds both the authorisation group and a cancellation group; %1 sets the overall
    // cStat that chooses between them.
    const QString reply =
        u8("<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat>"
           "<xMotivo>%2</xMotivo><cUF>35</cUF><chNFe>%3</chNFe>"
           "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000123456\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
           "<chNFe>%3</chNFe><dhRecbto>2024-12-05T10:15:30-03:00</dhRecbto><nProt>135240000123456</nProt>"
           "<digVal>q7+3Jv1bU2n0mZf8Qx4wT5yHk2E=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
           "</infProt></protNFe>"
           "<retCancNFe versao=\"4.00\"><infCanc><tpAmb>2</tpAmb><cStat>101</cStat><dhRecbto>2024-12-06T08:00:00-03:00</dhRecbto>"
           "<nProt>135240000777777</nProt></infCanc></retCancNFe></retConsSitNFe>");
    struct Case { int cStat; const char* motivo; const char* nProt; const char* dh; };
    const Case cases[] = {
        {100, "Autorizado o uso da NF-e", "135240000123456", "2024-12-05T10:15:30-03:00"},
        {101, "Cancelamento de NF-e homologado", "135240000777777", "2024-12-06T08:00:00-03:00"},
    };
    for (const auto& c : cases) {
        // The first arg fills %1 and the second fills %2 and both %3 placeholders.
        writeFile(path("sit.xml"), reply.arg(c.cStat).arg(u8(c.motivo), kChave));
        TProcNFe proc;
        proc.Versao = u8("4.00");
        proc.PathNFe = path("nfe.xml");
        proc.PathRetConsSitNFe = path("sit.xml");
        ASSERT_TRUE(proc.GerarXML()) << c.cStat;
        // The expected protocol takes nProt and dhRecbto from the group chosen by cStat, while
        // cStat and xMotivo come from the top of the reply.
        const QString want =
            u8("<protNFe versao=\"4.00\"><infProt Id=\"ID%1\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
               "<chNFe>%2</chNFe><dhRecbto>%3</dhRecbto><nProt>%1</nProt><digVal>q7+3Jv1bU2n0mZf8Qx4wT5yHk2E=</digVal>"
               "<cStat>%4</cStat><xMotivo>%5</xMotivo></infProt></protNFe>")
                .arg(u8(c.nProt), kChave, u8(c.dh))
                .arg(c.cStat)
                .arg(u8(c.motivo));
        EXPECT_EQ(proc.XML_prot, want) << c.cStat;
        EXPECT_EQ(schemaErrors(proc.Gerador().ArquivoFormatoXML()), QString()) << c.cStat;
    }
}

TEST_F(ProcNFeTest, MissingInputsAreAlertsAndNothingIsWritten)
{
    // Leftovers of an earlier note must not survive a failed run.
    TProcNFe proc;
    // Output preloaded from an earlier note must be emptied by the failed run.
    proc.Gerador().setArquivoFormatoXML(u8("<nfeProc>de outra nota</nfeProc>"));
    proc.PathNFe = path("nao-existe.xml");
    EXPECT_FALSE(proc.GerarXML());
    EXPECT_TRUE(proc.Gerador().ArquivoFormatoXML().isEmpty());
    const QString alertas = proc.Gerador().ListaDeAlertas().join(u8("\n"));
    EXPECT_TRUE(alertas.contains(u8("ID:XR04/NFE(NFE) - Arquivo não encontrado.")));
    EXPECT_TRUE(alertas.contains(u8("ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado.")));
    // XR06 reports that neither a receipt nor a situation reply was given.
    EXPECT_TRUE(alertas.contains(u8("ID:XR06/RECIBO/SITUAÇÃO")));

    // With a protocol number the protocol comes from the properties, so only the note is missing.
    TProcNFe comProtocolo;
    comProtocolo.PathNFe = path("nao-existe.xml");
    comProtocolo.nProt = u8("135240000123456");
    // Setting nProt makes the protocol come from the properties, so no XR06 alert is raised, yet
    // the run still fails without the note.
    EXPECT_FALSE(comProtocolo.GerarXML());
    EXPECT_FALSE(comProtocolo.Gerador().ListaDeAlertas().join(u8("\n")).contains(u8("XR06")));

    // Missing reply files.
    writeFile(path("nfe.xml"), signedNFe(assinaturaDeTeste()));
    TProcNFe semRecibo;
    semRecibo.PathNFe = path("nfe.xml");
    semRecibo.PathRetConsReciNFe = path("nao-existe.xml");
    EXPECT_FALSE(semRecibo.GerarXML());
    // A named reply file that does not exist gives an XR06 alert naming which reply is missing.
    EXPECT_TRUE(semRecibo.Gerador().ListaDeAlertas().join(u8("\n")).contains(u8("ID:XR06/PROTOCOLO")));
    TProcNFe semSituacao;
    semSituacao.PathNFe = path("nfe.xml");
    semSituacao.PathRetConsSitNFe = path("nao-existe.xml");
    EXPECT_FALSE(semSituacao.GerarXML());
    EXPECT_TRUE(semSituacao.Gerador().ListaDeAlertas().join(u8("\n")).contains(u8("ID:XR06/SITUAÇÃO")));
}

TEST_F(ProcNFeTest, NoProtocolIsFailureNotSuccess)
{
    writeFile(path("nfe.xml"), signedNFe(assinaturaDeTeste()));
    // Both reply files are empty documents with no protocol group.
    writeFile(path("recibo.xml"), u8("<retConsReciNFe/>"));
    writeFile(path("sit.xml"), u8("<retConsSitNFe/>"));

    // Both replies named: neither is chosen, and that is reported.
    TProcNFe ambos;
    ambos.PathNFe = path("nfe.xml");
    ambos.PathRetConsReciNFe = path("recibo.xml");
    ambos.PathRetConsSitNFe = path("sit.xml");
    // Naming both replies picks neither, and the run fails with alerts.
    EXPECT_FALSE(ambos.GerarXML());
    EXPECT_FALSE(ambos.Gerador().ListaDeAlertas().isEmpty());
    EXPECT_TRUE(ambos.Gerador().ArquivoFormatoXML().isEmpty());

    // Only one of the two texts given.
    TProcNFe soNota;
    soNota.XML_NFe = signedNFe(assinaturaDeTeste());
    // Without a protocol text or any other protocol source, the note alone is not enough.
    EXPECT_FALSE(soNota.GerarXML());
    EXPECT_TRUE(soNota.Gerador().ArquivoFormatoXML().isEmpty());

    // A text without an NF-e element.
    TProcNFe semNFe;
    semNFe.XML_NFe = u8("<outro/>");
    semNFe.XML_prot = u8("<protNFe/>");
    // A note text with no NFe element fails even though a protocol is given.
    EXPECT_FALSE(semNFe.GerarXML());
    EXPECT_TRUE(semNFe.Gerador().ArquivoFormatoXML().isEmpty());
}

// A reply listing thousands of protocols is read in one pass: the note's group is found at the end of
// 4,000 others (this took minutes while each group was searched for from the start again).
TEST_F(ProcNFeTest, ReceiptReplyWithThousandsOfProtocolsIsReadInOnePass)
{
    writeFile(path("nfe.xml"), signedNFe(assinaturaDeTeste()));
    QString reply = u8("<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>");
    // Zero-padded counters give each of the 4,000 groups a distinct key and number, none equal to
    // the note's.
    for (int i = 0; i < 4000; ++i)
        reply += u8("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>3524121122233300018155001%1</chNFe>"
                    "<nProt>1352400%2</nProt><cStat>100</cStat></infProt></protNFe>")
                     .arg(i, 19, 10, QLatin1Char('0')).arg(i, 8, 10, QLatin1Char('0'));
    const QString desta = u8("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>%1</chNFe>"
                             "<nProt>135240000123456</nProt><cStat>100</cStat></infProt></protNFe>").arg(kChave);
    writeFile(path("recibo.xml"), reply + desta + u8("</retConsReciNFe>"));

    TProcNFe proc;
    proc.Versao = u8("4.00");
    proc.PathNFe = path("nfe.xml");
    proc.PathRetConsReciNFe = path("recibo.xml");
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador().ListaDeAlertas().join(u8("\n")).toStdString();
    EXPECT_LT(t.elapsed(), 10000);  // hang guard only
    EXPECT_EQ(proc.XML_prot, desta);
}

// Files larger than any fiscal document are reported, not read into memory.
TEST_F(ProcNFeTest, OversizedReplyIsAnAlertAndIsNotRead)
{
    writeFile(path("nfe.xml"), signedNFe(assinaturaDeTeste()));
    QFile big(path("recibo.xml"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The file is made larger than the reader's limit, so the size check must report it before any
    // content is read.
    ASSERT_TRUE(big.resize(200LL * 1024 * 1024));  // sparse: no disk is used
    big.close();
    TProcNFe proc;
    proc.Versao = u8("4.00");
    proc.PathNFe = path("nfe.xml");
    proc.PathRetConsReciNFe = path("recibo.xml");
    EXPECT_FALSE(proc.GerarXML());
    // The alert is matched on its wording about the limit for fiscal documents.
    EXPECT_TRUE(proc.Gerador().ListaDeAlertas().join(u8("\n")).contains(u8("limite para documentos fiscais")))
        << proc.Gerador().ListaDeAlertas().join(u8("\n")).toStdString();
}
