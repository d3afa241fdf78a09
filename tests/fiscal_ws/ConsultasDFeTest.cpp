// Register query, NFC-e security-code administration, document distribution and the generic send:
// their messages and readers on their own, and the calls against the local tax-authority server.

#include "SefazLocal.h"

#include "fiscal/nfe/AdmCSCNFCe.h"
#include "fiscal/nfe/ConsultaCadastro.h"
#include "fiscal/nfe/DistribuicaoDFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace zc::fiscal::nfe;
using namespace zc::fiscal::xml;
using namespace wstest;

namespace {

// An ordinary note's key, used in requests and in the expected file names of the distributed
// documents.
const QString kChave = QStringLiteral("35240611222333000181550010000012341000012347");
// The key that the local server's distribution answer gives for the denied full note.
const QString kNegada = QStringLiteral("35240611222333000181550010000099991000099999");

// Compresses with zlib and returns Base64 text, the form the docZip elements carry.
QString Base64Gzip(const QByteArray& dados)
{
    z_stream z{};
    // windowBits 31 is 15 plus 16, which tells zlib to write a gzip wrapper instead of a zlib one.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus 32 bytes of slack leaves room for a single Z_FINISH call to finish the
    // stream. total_out then trims the buffer to what was written.
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // Base64 output is pure ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(saida.toBase64());
}

// Wraps docs in an answer with cStat 138, ultNSU 2 and maxNSU 9. An empty docs gives an empty lot.
QString Distribuicao(const QString& docs)
{
    return QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                          "<verAplic>X</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
                          "<dhResp>2024-06-01T10:00:00-03:00</dhResp><ultNSU>000000000000002</ultNSU><maxNSU>000000000000009</maxNSU>"
                          "<loteDistDFeInt>")
           + docs + QStringLiteral("</loteDistDFeInt></retDistDFeInt>");
}

}  // namespace

TEST(ConsultasDFeLeituraTest, CadastroCompletaCNPJECPFComZerosELeCadaInscricao)
{
    TRetConsCad r;
    r.XmlRetorno = QStringLiteral(
        "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons><verAplic>SP</verAplic>"
        "<cStat>112</cStat><xMotivo>Mais de uma</xMotivo><UF>SP</UF><CNPJ>1222333000181</CNPJ><dhCons>2024-06-01T10:00:00-03:00</dhCons>"
        "<cUF>35</cUF><infCad><IE>1</IE><CNPJ>1222333000181</CNPJ><UF>SP</UF><cSit>1</cSit><xNome>A &amp; B</xNome>"
        "<dIniAtiv>2001-02-03</dIniAtiv><ender><xLgr>RUA</xLgr><nro>10</nro><cMun>3550308</cMun><CEP>1001000</CEP></ender></infCad>"
        "<infCad><IE>2</IE><CPF>123456789</CPF><UF>SP</UF><cSit>0</cSit></infCad></infCons></retConsCad>");
    ASSERT_TRUE(r.LerXML());
    EXPECT_EQ(r.versao, QStringLiteral("2.00"));
    EXPECT_EQ(r.cStat, 112);
    // A 13-digit CNPJ is left-padded to 14 digits: "1222333000181" becomes "01222333000181". The
    // same happens inside each registration.
    EXPECT_EQ(r.CNPJ, QStringLiteral("01222333000181"));
    EXPECT_TRUE(r.CPF.isEmpty());
    EXPECT_EQ(r.cUF, 35);
    ASSERT_EQ(r.InfCad.Count(), 2);
    const TInfCadCollectionItem& a = r.InfCad.GetItem(0);
    EXPECT_EQ(a.CNPJ, QStringLiteral("01222333000181"));
    // The &amp; entity is decoded when read.
    EXPECT_EQ(a.xNome, QStringLiteral("A & B"));
    EXPECT_EQ(a.dIniAtiv, QDate(2001, 2, 3));
    EXPECT_EQ(a.xLgr, QStringLiteral("RUA"));
    EXPECT_EQ(a.cMun, 3550308);
    EXPECT_EQ(a.CEP, 1001000);
    const TInfCadCollectionItem& b = r.InfCad.GetItem(1);
    // A 9-digit CPF is padded to 11: "123456789" becomes "00123456789".
    EXPECT_EQ(b.CPF, QStringLiteral("00123456789"));
    EXPECT_TRUE(b.CNPJ.isEmpty());
    EXPECT_TRUE(b.xLgr.isEmpty());  // no address group

    // Reading again replaces the registrations; a text that is no XML is a "no".
    r.XmlRetorno = QStringLiteral("<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat><infCad><IE>9</IE></infCad></infCons></retConsCad>");
    ASSERT_TRUE(r.LerXML());
    // One, not three: the earlier two registrations were discarded.
    ASSERT_EQ(r.InfCad.Count(), 1);
    EXPECT_EQ(r.InfCad.GetItem(0).IE, QStringLiteral("9"));
    // Truncated XML and an empty text both return false instead of keeping the old values.
    r.XmlRetorno = QStringLiteral("<retConsCad><infCons>");
    EXPECT_FALSE(r.LerXML());
    r.XmlRetorno.clear();
    EXPECT_FALSE(r.LerXML());

    // The request carries one identifier: IE, else CNPJ, else CPF.
    TConsCad c;
    c.UF = QStringLiteral("SP");
    c.CNPJ = QStringLiteral("11222333000181");
    // The IE contains a '<' to show that it comes out escaped as &lt;. A CNPJ is also set, but the
    // IE takes precedence, so no CNPJ element appears.
    c.IE = QStringLiteral("111<222");
    c.Versao = QStringLiteral("4.00");
    const QString x = c.GerarXML();
    EXPECT_TRUE(x.contains(QStringLiteral("<infCons><xServ>CONS-CAD</xServ><UF>SP</UF><IE>111&lt;222</IE></infCons>")));
    EXPECT_FALSE(x.contains(QStringLiteral("<CNPJ>")));
}

TEST(ConsultasDFeLeituraTest, PedidoERespostaDeAdministracaoDoCSC)
{
    TAdmCSCNFCe p;
    p.Versao = QStringLiteral("1.00");
    p.raizCNPJ = QStringLiteral("11222333");
    p.indOP = ioRevogaCSC;
    // idCsc 2 is written zero-padded to six digits, "000002".
    p.idCsc = 2;
    p.codigoCsc = QStringLiteral("ABC");
    EXPECT_EQ(p.GerarXML(), QStringLiteral("<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb>"
                                           "<indOp>3</indOp><raizCNPJ>11222333</raizCNPJ><dadosCsc><idCsc>000002</idCsc>"
                                           "<codigoCsc>ABC</codigoCsc></dadosCsc></admCscNFCe>"));
    // A consulting operation sends no dadosCsc group, even though an id and a code are still set.
    p.indOP = ioConsultaCSC;
    EXPECT_FALSE(p.GerarXML().contains(QStringLiteral("dadosCsc")));
    EXPECT_TRUE(p.ObterNomeArquivo().endsWith(QStringLiteral("-ped-csc.xml")));

    TRetAdmCSCNFCe r;
    r.XmlRetorno = QStringLiteral("<retAdmCscNFCe versao=\"1.00\"><tpAmb>1</tpAmb><indOp>1</indOp><cStat>150</cStat><xMotivo>ok</xMotivo>"
                                  "<dadosCsc><idCsc>1</idCsc><codigoCsc>UM</codigoCsc></dadosCsc>"
                                  "<dadosCsc><idCsc>000002</idCsc><codigoCsc>DOIS</codigoCsc></dadosCsc></retAdmCscNFCe>");
    // Both "1" and "000002" are read as integers, so the second item's idCsc is 2.
    ASSERT_TRUE(r.LerXml());
    // A tpAmb of 1 in the answer maps to taProducao.
    EXPECT_EQ(r.tpAmb, taProducao);
    EXPECT_EQ(r.cStat, 150);
    ASSERT_EQ(r.dadosCsc.Count(), 2);
    EXPECT_EQ(r.dadosCsc.GetItem(1).idCsc, 2);
    EXPECT_EQ(r.dadosCsc.GetItem(1).codigoCsc, QStringLiteral("DOIS"));
    r.XmlRetorno = QStringLiteral("<retAdmCscNFCe");
    EXPECT_FALSE(r.LerXml());
}

// Each case sets ultNSU, NSU and Chave, then checks the fragment that must appear and the value
// GerarXML returns. "0" and a non-numeric "abc" both go out as fifteen zeros. A set NSU wins over
// a key and is padded, so 42 becomes 000000000000042. A key alone gives consChNFe. A key with its
// last digit changed is still sent, but GerarXML returns false.
TEST(ConsultasDFeLeituraTest, PedidoDeDistribuicaoEscolheAConsulta)
{
    struct Caso {
        QString ultNSU, nsu, chave, contem;
        bool semAlerta;
    };
    const Caso casos[] = {
        {QStringLiteral("0"), QString(), QString(), QStringLiteral("<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"), true},
        {QStringLiteral("abc"), QString(), QString(), QStringLiteral("<ultNSU>000000000000000</ultNSU>"), true},
        {QStringLiteral("5"), QStringLiteral("42"), kChave, QStringLiteral("<consNSU><NSU>000000000000042</NSU></consNSU>"), true},
        {QString(), QString(), kChave, QStringLiteral("<consChNFe><chNFe>") + kChave + QStringLiteral("</chNFe></consChNFe>"), true},
        {QString(), QString(), kChave.left(43) + QLatin1Char('9'), QStringLiteral("<consChNFe>"), false},
    };
    for (const Caso& c : casos) {
        // A new TDistDFeInt for each case, so no field set by one case carries into the next.
        TDistDFeInt d(QStringLiteral("1.01"), QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\""), QStringLiteral("nfeDadosMsg"),
                      QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
        d.cUFAutor = 35;
        d.CNPJCPF = QStringLiteral("11222333000181");
        d.ultNSU = c.ultNSU;
        d.NSU = c.nsu;
        d.Chave = c.chave;
        EXPECT_EQ(d.GerarXML(), c.semAlerta) << c.contem.toStdString();
        // The 14-digit CNPJCPF is written as a CNPJ element, and the message is wrapped in the
        // nfeDadosMsg body element given to the constructor.
        const QString x = d.Gerador().ArquivoFormatoXML();
        EXPECT_TRUE(x.startsWith(QStringLiteral("<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
                                                "<tpAmb>2</tpAmb><cUFAutor>35</cUFAutor><CNPJ>11222333000181</CNPJ>")))
            << x.toStdString();
        EXPECT_TRUE(x.contains(c.contem)) << x.toStdString();
        EXPECT_TRUE(x.endsWith(QStringLiteral("</distDFeInt></nfeDadosMsg>")));
    }
}

TEST(ConsultasDFeLeituraTest, RespostaDeDistribuicaoDescompactaEReconheceCadaDocumento)
{
    TRetDistDFeInt r;
    // An answer with a different root element is refused.
    r.Leitor.Arquivo = QStringLiteral("<retConsStatServ/>");
    EXPECT_FALSE(r.LerXml());

    r.Leitor.Arquivo = Distribuicao(QString());
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 138);
    EXPECT_EQ(r.maxNSU, QStringLiteral("000000000000009"));
    EXPECT_EQ(r.docZip.Count(), 0);

    const QString resumo = QStringLiteral("<resNFe versao=\"1.01\"><chNFe>") + kChave
                           + QStringLiteral("</chNFe><CPF>12345678909</CPF><xNome>A &amp; B</xNome><vNF>10.50</vNF><cSitNFe>3</cSitNFe></resNFe>");
    // Two entries: a note summary, and an event entry holding only an unknown <outro/> element.
    r.Leitor.Arquivo = Distribuicao(QStringLiteral("<docZip NSU=\"000000000000001\" schema=\"resNFe_v1.01\">") + Base64Gzip(resumo.toUtf8())
                                    + QStringLiteral("</docZip><docZip NSU=\"000000000000002\" schema=\"procEventoNFe_v1.00\">")
                                    + Base64Gzip("<outro/>") + QStringLiteral("</docZip>"));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip.Count(), 2);
    const TdocZipCollectionItem& a = r.docZip.GetItem(0);
    EXPECT_EQ(a.NSU, QStringLiteral("000000000000001"));
    EXPECT_EQ(a.schema, schresNFe);
    EXPECT_EQ(a.resDFe.chDFe, kChave);
    EXPECT_EQ(a.resDFe.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(a.resDFe.xNome, QStringLiteral("A & B"));
    // 10.50 equals 10 units plus raw 5000, so one raw unit is 0.0001.
    EXPECT_EQ(a.resDFe.vNF, zc::Money::fromUnits(10) + zc::Money::fromRaw(5000));
    // cSitNFe 3 is read as snCancelado.
    EXPECT_EQ(a.resDFe.cSitDFe, snCancelado);
    // The inflated document is kept with an XML declaration added in front.
    EXPECT_TRUE(a.XML.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resNFe")));
    // A document holding none of the known groups keeps no XML.
    EXPECT_EQ(r.docZip.GetItem(1).schema, schprocEventoNFe);
    EXPECT_TRUE(r.docZip.GetItem(1).XML.isEmpty());

    // What cannot be read is said, not taken for an empty answer.
    const QString ruins[] = {
        QStringLiteral("<docZip NSU=\"1\" schema=\"resNFe_v1.01\">isto não é base64</docZip>"),
        QStringLiteral("<docZip NSU=\"1\" schema=\"resNFe_v1.01\">") + QString::fromLatin1(QByteArray("lixo que não descompacta").toBase64())
            + QStringLiteral("</docZip>"),
        QStringLiteral("<docZip NSU=\"1\" schema=\"resXYZ_v1.01\">") + Base64Gzip(resumo.toUtf8()) + QStringLiteral("</docZip>"),
    };
    for (const QString& ruim : ruins) {
        r.Leitor.Arquivo = Distribuicao(ruim);
        EXPECT_THROW(r.LerXml(), std::runtime_error) << ruim.toStdString();
    }
    // A document that inflates past the layouts' limit is refused, not held in memory.
    EXPECT_THROW(DescompactarDocZip(Base64Gzip(QByteArray(20 * 1024 * 1024, ' '))), ERIRiException);
}

TEST(ConsultasDFeWebServiceTest, ConsultaCadastroPorEstadoComOEnvelopeDeCadaUm)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    TNFeConsultaCadastro& c = e.nfe->WebServices().ConsultaCadastro();
    c.UF = QStringLiteral("SP");
    c.setIE(QStringLiteral("999"));
    c.setCNPJ(QStringLiteral("11222333000181"));  // the last identifier written is the query
    // Setting the CNPJ clears the IE written before it.
    EXPECT_TRUE(c.IE().isEmpty());
    ASSERT_TRUE(c.Executar()) << c.Msg().toStdString();
    EXPECT_EQ(c.cStat, 111);
    ASSERT_EQ(c.RetConsCad().InfCad.Count(), 1);
    EXPECT_EQ(c.RetConsCad().InfCad.GetItem(0).xNome, QStringLiteral("Editora A & B Ltda"));
    EXPECT_EQ(c.RetConsCad().InfCad.GetItem(0).CEP, 1001000);
    // Under layout 4.00 for SP, nfeDadosMsg carries the wsdl namespace directly, and ConsCad still
    // carries versao 2.00.
    EXPECT_TRUE(c.EnvelopeSoap().contains(QStringLiteral("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                                                         "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\">")))
        << c.EnvelopeSoap().toStdString();
    EXPECT_EQ(c.SoapAction(), QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro"));

    // Mato Grosso, layout 4.00: the message goes inside nfeDadosMsg within the operation element.
    c.UF = QStringLiteral("MT");
    c.setCPF(QStringLiteral("12345678909"));
    ASSERT_TRUE(c.Executar());
    EXPECT_EQ(c.cStat, 112);
    EXPECT_EQ(c.RetConsCad().InfCad.Count(), 2);
    EXPECT_TRUE(c.EnvelopeSoap().contains(QStringLiteral("<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                                                         "<nfeDadosMsg><ConsCad ")));
    EXPECT_EQ(c.BodyElement(), QStringLiteral("nfeDadosMsg"));  // restored after the call
    // Layout 3.10 wraps no state and carries the header with the queried state's code.
    e.nfe->Configuracoes().Geral.VersaoDF = ve310;
    c.Executar();
    EXPECT_TRUE(c.EnvelopeSoap().contains(QStringLiteral("<cUF>51</cUF>")));
    EXPECT_TRUE(c.EnvelopeSoap().contains(QStringLiteral("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro2\"><ConsCad ")));
    e.nfe->Configuracoes().Geral.VersaoDF = ve400;

    // Not registered: answered, but not a success.
    c.UF = QStringLiteral("SP");
    c.setCNPJ(QStringLiteral("99888777000166"));
    // The answer arrives, but Executar returns false and Msg holds the server's xMotivo.
    EXPECT_FALSE(c.Executar());
    EXPECT_EQ(c.cStat, 259);
    EXPECT_EQ(c.Msg(), c.xMotivo);
    // Four ConsCad requests reached the server: SP, MT under 4.00, MT under 3.10, and the
    // unregistered SP one.
    EXPECT_EQ(sefaz.contar(QStringLiteral("ConsCad")), 4);
}

TEST(ConsultasDFeWebServiceTest, AdministracaoDoCSCConsultaRevogaERecusa)
{
    SefazLocal sefaz;
    Emissor e(sefaz, moNFCe);
    // A consultation sends id 0 and an empty code. The server answers with two codes.
    ASSERT_TRUE(e.nfe->AdministrarCSC(QStringLiteral("11222333"), ioConsultaCSC, 0, QString()));
    TAdministrarCSCNFCe& s = e.nfe->WebServices().AdministrarCSCNFCe();
    ASSERT_EQ(s.retAdmCSCNFCe().dadosCsc.Count(), 2);
    EXPECT_EQ(s.retAdmCSCNFCe().dadosCsc.GetItem(1).codigoCsc, QStringLiteral("CSC-DOIS"));
    // This service keeps the SOAP header in layout 4.00.
    EXPECT_TRUE(s.EnvelopeSoap().contains(QStringLiteral("<soap12:Header><nfeCabecMsg")));
    EXPECT_EQ(s.SoapAction(), QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe/admCscNFCe"));

    // Revoking an existing code returns true with cStat 152.
    EXPECT_TRUE(e.nfe->AdministrarCSC(QStringLiteral("11222333"), ioRevogaCSC, 2, QStringLiteral("CSC-DOIS")));
    EXPECT_EQ(s.retAdmCSCNFCe().cStat, 152);
    // A refused revocation throws ERIRiNFeException rather than returning false; FAIL catches the
    // case where no exception is thrown.
    try {
        e.nfe->AdministrarCSC(QStringLiteral("11222333"), ioRevogaCSC, 7, QStringLiteral("OUTRO"));
        FAIL() << "uma revogação recusada deve levantar o erro";
    } catch (const ERIRiNFeException& ex) {
        EXPECT_TRUE(ex.message().contains(QStringLiteral("não cadastrado"))) << ex.message().toStdString();
    }
}

TEST(ConsultasDFeWebServiceTest, DistribuicaoNomeiaESalvaOsDocumentos)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    TArquivosConfNFe& a = e.nfe->Configuracoes().Arquivos;
    // Files go under the test's own directory, so each run starts with no saved documents.
    a.DownloadDFe.PathDownload = e.dir.filePath(QStringLiteral("Baixados"));
    ASSERT_TRUE(e.nfe->DistribuicaoDFePorUltNSU(35, QStringLiteral("99888777000166"), QStringLiteral("0")));
    TDistribuicaoDFe& d = e.nfe->WebServices().DistribuicaoDFe();
    // Unlike the CSC service, the distribution envelope has no SOAP header.
    EXPECT_FALSE(d.EnvelopeSoap().contains(QStringLiteral("Header")));
    EXPECT_TRUE(d.EnvelopeSoap().contains(QStringLiteral("<nfeDistDFeInteresse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\">"
                                                         "<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">")))
        << d.EnvelopeSoap().toStdString();
    EXPECT_TRUE(d.EnvelopeSoap().contains(QStringLiteral("<distNSU><ultNSU>000000000000000</ultNSU></distNSU>")));

    const TRetDistDFeInt& r = d.retDistDFeInt();
    EXPECT_EQ(r.cStat, 138);
    ASSERT_EQ(r.docZip.Count(), 4);
    EXPECT_EQ(r.docZip.GetItem(1).resEvento.tpEvento, teCancelamento);
    EXPECT_EQ(r.docZip.GetItem(2).procEvento.RetinfEvento.cStat, 135);  // read from a zip container
    EXPECT_EQ(r.docZip.GetItem(2).procEvento.detEvento.xJust, QStringLiteral("Pedido cancelado pelo cliente"));
    const TresDFe& negada = r.docZip.GetItem(3).resDFe;
    EXPECT_EQ(negada.chDFe, kNegada);
    EXPECT_EQ(negada.cSitDFe, snDenegado);
    EXPECT_EQ(negada.xNome, QStringLiteral("Distribuidora êxito"));
    EXPECT_EQ(negada.tpNF, tnEntrada);

    QStringList nomes;
    for (const QString& f : d.ListaArqs()) nomes << QFileInfo(f).fileName();
    // A summary is named key + "-resNFe.xml" and a full note key + "-nfe.xml". An event is named
    // 110111, then the key, then 01, then its schema suffix.
    EXPECT_EQ(nomes, (QStringList{kChave + QStringLiteral("-resNFe.xml"), QStringLiteral("110111") + kChave + QStringLiteral("01-resEventoNFe.xml"),
                                  QStringLiteral("110111") + kChave + QStringLiteral("01-procEventoNFe.xml"), kNegada + QStringLiteral("-nfe.xml")}));
    // NomeArq is the name of the last document listed.
    EXPECT_EQ(d.NomeArq(), kNegada + QStringLiteral("-nfe.xml"));
    EXPECT_TRUE(d.ListaArqs().first().startsWith(a.DownloadDFe.PathDownload));
    // Notes are saved; events only when SalvarEvento is set.
    EXPECT_TRUE(QFile::exists(d.ListaArqs().at(0)));
    EXPECT_TRUE(QFile::exists(d.ListaArqs().at(3)));
    EXPECT_FALSE(QFile::exists(d.ListaArqs().at(1)));
    EXPECT_FALSE(QFile::exists(d.ListaArqs().at(2)));
    // With SalvarEvento on, the query by NSU 2 returns one event, which is written to disk with an
    // XML declaration added in front.
    a.SalvarEvento = true;
    ASSERT_TRUE(e.nfe->DistribuicaoDFePorNSU(35, QStringLiteral("99888777000166"), QStringLiteral("2")));
    ASSERT_EQ(d.ListaArqs().size(), 1);
    EXPECT_TRUE(QFile::exists(d.ListaArqs().first()));
    QFile salvo(d.ListaArqs().first());
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(salvo.readAll().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resEvento"));

    // Nothing new: 137 is still a success, with no files.
    ASSERT_TRUE(e.nfe->DistribuicaoDFePorUltNSU(35, QStringLiteral("99888777000166"), QStringLiteral("4")));
    EXPECT_EQ(d.retDistDFeInt().cStat, 137);
    EXPECT_TRUE(d.ListaArqs().isEmpty());
    ASSERT_TRUE(e.nfe->DistribuicaoDFePorChaveNFe(35, QStringLiteral("99888777000166"), kChave));
    EXPECT_TRUE(d.EnvelopeSoap().contains(QStringLiteral("<consChNFe><chNFe>") + kChave + QStringLiteral("</chNFe></consChNFe>")));
    EXPECT_EQ(d.retDistDFeInt().cStat, 137);

    // A document that is not Base64 stops the call with the reason.
    e.Servicos({{QStringLiteral("NFeDistribuicaoDFe"), QStringLiteral("docruim")}});
    EXPECT_THROW(e.nfe->DistribuicaoDFePorUltNSU(35, QStringLiteral("99888777000166"), QStringLiteral("0")), std::runtime_error);
    // After the exception, the component's status is back to stIdle.
    EXPECT_EQ(e.nfe->Status(), stIdle);
}

TEST(ConsultasDFeWebServiceTest, EnvioGenericoDevolveOCorpoDaResposta)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    TNFeEnvioWebService& s = e.nfe->WebServices().EnvioWebService();
    // The URL points at the local server's port. URL, action and message are all set by hand for
    // this generic send.
    s.URLEnvio = QStringLiteral("https://127.0.0.1:%1/NfeStatusServico").arg(sefaz.porta());
    s.SoapActionEnvio = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    s.XMLEnvio = QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
    ASSERT_TRUE(s.Executar());
    // Versao reports 4.00, the versao attribute of the message that was sent.
    EXPECT_EQ(s.Versao(), QStringLiteral("4.00"));
    // RetWS holds the body of the answer, here the status reply with cStat 107.
    EXPECT_TRUE(s.RetWS().contains(QStringLiteral("<cStat>107</cStat>"))) << s.RetWS().toStdString();
    EXPECT_EQ(e.nfe->Status(), stIdle);
}
