// The document frame and the header groups: access key, Id and check digit, identification, parties,
// signature, supplementary NFC-e group and the processed-document wrapper.

#include "NFeWTestSupport.h"

#include "fiscal/xml/AccessKey.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace nfewtest;

TEST(NFeWFrameTest, ChaveComCodigoAleatorioIdEDigito)
{
    TNFe nfe = NotaBase();
    Escrita e(nfe);
    const std::string xml = e.Gerar();
    // The key exists only once Gerar has run.
    const QString chave = e.w.ChaveNFe();
    ASSERT_TRUE(IsValidAccessKey(chave));
    EXPECT_EQ(nfe.infNFe.ID, QStringLiteral("NFe") + chave);
    // Writing stores the code and check digit taken from the key back into the note.
    EXPECT_EQ(nfe.Ide.cNF, ExtractCodeFromAccessKey(chave));
    EXPECT_EQ(nfe.Ide.cDV, ExtractCheckDigitFromAccessKey(chave));
    // The drawn code must be acceptable for this note number, for example not equal to it.
    EXPECT_TRUE(IsValidAccessKeyCode(nfe.Ide.cNF, nfe.Ide.nNF));
    // The first 34 digits come from the base note's fixed fields. Only the code and the check
    // digit vary between runs.
    EXPECT_TRUE(chave.startsWith(QStringLiteral("3524051122233300018155001000001234")));
    // In the 44-digit key, the eight characters from position 35 are the numeric code and the last
    // one is the check digit.
    EXPECT_NE(xml.find("<cNF>" + chave.mid(35, 8).toStdString() + "</cNF>"), std::string::npos);
    EXPECT_NE(xml.find("<cDV>" + chave.right(1).toStdString() + "</cDV>"), std::string::npos);
    EXPECT_NE(xml.find("Id=\"NFe" + chave.toStdString() + "\""), std::string::npos);
    // The file name is the bare key plus "-nfe.xml".
    EXPECT_EQ(e.w.ObterNomeArquivo(), chave + QStringLiteral("-nfe.xml"));

    // A second run keeps the code drawn by the first.
    e.Gerar();
    EXPECT_EQ(e.w.ChaveNFe(), chave);
}

// A note read with a model whose keys carry a site digit (66) kept a code cut to seven digits while
// its key had eight, so writing it again gave another key.
TEST(NFeWFrameTest, CodigoDaChaveIgualAoCNFEmQualquerModelo)
{
    // For every model, a preset eight-digit code must come back unchanged in cNF, in the key and
    // in the note, and must stay the same across a second write.
    for (int modelo : {55, 65, 66, 99}) {
        SCOPED_TRACE(modelo);
        TNFe nfe = NotaBase();
        nfe.Ide.modelo = modelo;
        // An acceptable code, so the writer keeps it rather than drawing one.
        nfe.Ide.cNF = 59978259;
        Escrita e(nfe);
        const std::string xml = e.Gerar();
        EXPECT_EQ(nfe.Ide.cNF, 59978259);
        EXPECT_EQ(e.w.ChaveNFe().mid(35, 8), QStringLiteral("59978259"));
        EXPECT_NE(xml.find("<cNF>59978259</cNF>"), std::string::npos);
        const QString chave = e.w.ChaveNFe();
        e.Gerar();
        EXPECT_EQ(e.w.ChaveNFe(), chave);
    }
}

// Rejection 897: the numeric code must not be the note's number (nor a code the authority refuses).
// Codes come from the cryptographic generator, so they do not repeat across notes.
TEST(NFeWFrameTest, CodigoNumericoNuncaIgualAoNumeroDaNota)
{
    QSet<int> codigos;
    for (int n = 1; n <= 200; ++n) {
        TNFe nfe = NotaBase();
        nfe.Ide.nNF = n;
        nfe.Ide.cNF = n % 2 == 0 ? n : 0;  // the order number used as the code, or none
        Escrita e(nfe);
        e.Gerar();
        // Odd numbers start without a code, so one is drawn. Even numbers start with the note
        // number as the code, which must be replaced.
        ASSERT_NE(nfe.Ide.cNF, n);
        ASSERT_TRUE(IsValidAccessKeyCode(nfe.Ide.cNF, n));
        codigos.insert(nfe.Ide.cNF);
    }
    // At least 195 distinct codes out of 200 leaves room for a few collisions between random
    // draws.
    EXPECT_GE(codigos.size(), 195);

    // Each of these preset codes must be replaced by the writer.
    const int recusados[] = {11111111, 12345678, 99999999};
    for (int codigo : recusados) {
        TNFe nfe = NotaBase();
        nfe.Ide.cNF = codigo;
        Escrita e(nfe);
        e.Gerar();
        EXPECT_NE(nfe.Ide.cNF, codigo);
    }

    // An ordinary code is kept exactly as given.
    TNFe aceito = NotaBase();
    aceito.Ide.cNF = 40718293;
    Escrita e(aceito);
    e.Gerar();
    EXPECT_EQ(aceito.Ide.cNF, 40718293);
}

TEST(NFeWFrameTest, DataHoraComFusoDoEstado)
{
    TNFe nfe = NotaBase();
    nfe.Ide.cUF = 13;  // Amazonas
    nfe.Ide.cMunFG = 1302603;
    nfe.Ide.dSaiEnt = QDateTime(QDate(2024, 5, 10), QTime(11, 0, 0));
    Escrita e(nfe);
    // In this detection mode the offset follows the issuing state, giving -04:00 here.
    e.w.TimeZoneConf.ModoDeteccao = tzFSC;
    const std::string ide = Grupo(e.Gerar(), "ide");
    // The clock times are not shifted, and only the offset changes. dSaiEnt keeps its 11:00.
    EXPECT_NE(ide.find("<dhEmi>2024-05-10T10:30:00-04:00</dhEmi><dhSaiEnt>2024-05-10T11:00:00-04:00</dhSaiEnt>"),
              std::string::npos)
        << ide;
}

TEST(NFeWFrameTest, NFCeSemConsumidorIdentificadoNaoTemDest)
{
    TNFe nfce = NotaBase(65);
    Escrita e(nfce);
    // Grupo returns "" when the element is absent.
    EXPECT_EQ(Grupo(e.Gerar(), "dest"), "");

    // The same writer is reused, and Gerar reads the note again. Once a consumer is identified,
    // dest appears with the CPF as digits only.
    nfce.Dest.CNPJCPF = QStringLiteral("529.982.247-25");
    nfce.Dest.indIEDest = inNaoContribuinte;
    EXPECT_EQ(Grupo(e.Gerar(), "dest"), "<dest><CPF>52998224725</CPF><indIEDest>9</indIEDest></dest>");
}

TEST(NFeWFrameTest, HomologacaoTrocaNomeDoDestinatarioEDoPrimeiroItemDaNFCe)
{
    TNFe nfe = NotaBase();
    // In the test environment of an NF-e, the recipient's name is replaced by a fixed text and the
    // item names are left as they are.
    nfe.Ide.tpAmb = taHomologacao;
    Escrita e(nfe);
    std::string xml = e.Gerar();
    EXPECT_NE(Grupo(xml, "dest").find("<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"),
              std::string::npos);
    EXPECT_NE(Grupo(xml, "det").find("<xProd>Memorias Postumas de Bras Cubas</xProd>"), std::string::npos);

    TNFe nfce = NotaBase(65);
    nfce.Ide.tpAmb = taHomologacao;
    Escrita e2(nfce);
    xml = e2.Gerar();
    // Finds item 2 so that Grupo, run on the substring, reads the second det instead of the first.
    const size_t item2 = xml.find("<det nItem=\"2\">");
    // For an NFC-e, only the first item's xProd is replaced. The second keeps its own name.
    EXPECT_NE(Grupo(xml, "det").find("<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>"),
              std::string::npos);
    EXPECT_NE(Grupo(xml.substr(item2), "det").find("<xProd>Memorias Postumas de Bras Cubas</xProd>"), std::string::npos);
}

TEST(NFeWFrameTest, EnderecoNoExteriorEInscricoes)
{
    TNFe nfe = NotaBase();
    nfe.Emit.IE = QStringLiteral("ISENTO");
    // With a foreign country, the writer outputs cMun 9999999, xMun EXTERIOR and UF EX along with
    // the country code.
    nfe.Dest.EnderDest.cPais = 2496;
    nfe.Dest.EnderDest.xPais = QStringLiteral("ESTADOS UNIDOS");
    nfe.Dest.idEstrangeiro = QStringLiteral("A1234567");
    Escrita e(nfe);
    const std::string xml = e.Gerar();
    EXPECT_NE(Grupo(xml, "emit").find("<IE>ISENTO</IE>"), std::string::npos);
    const std::string dest = Grupo(xml, "dest");
    EXPECT_NE(dest.find("<idEstrangeiro>A1234567</idEstrangeiro>"), std::string::npos) << dest;
    EXPECT_NE(dest.find("<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"), std::string::npos) << dest;
    EXPECT_NE(dest.find("<cPais>2496</cPais>"), std::string::npos);
    EXPECT_FALSE(TemAlerta(e.Alertas(), QStringLiteral("E14"), QStringLiteral("Conteúdo inválido")))
        << "a country of the layout's table";
}

// "isento" typed in any case is the exempt registration, not an empty one.
TEST(NFeWFrameTest, InscricaoIsentaEmQualquerCaixa)
{
    // Lowercase, padded with spaces and uppercase forms must all come out as "ISENTO".
    for (const char* ie : {"isento", " Isento ", "ISENTO"}) {
        SCOPED_TRACE(ie);
        TNFe nfe = NotaBase();
        nfe.Emit.IE = QString::fromLatin1(ie);
        // Filling the delivery place makes its group, and so its IE, appear in the output.
        nfe.Entrega.xLgr = QStringLiteral("Rua B");
        nfe.Entrega.nro = QStringLiteral("2");
        nfe.Entrega.xBairro = QStringLiteral("Centro");
        nfe.Entrega.cMun = 3550308;
        nfe.Entrega.xMun = QStringLiteral("Sao Paulo");
        nfe.Entrega.UF = QStringLiteral("SP");
        nfe.Entrega.CNPJCPF = QStringLiteral("52998224725");
        nfe.Entrega.IE = QString::fromLatin1(ie);
        nfe.Transp.Transporta.xNome = QStringLiteral("Transportes Exemplo");
        nfe.Transp.Transporta.IE = QString::fromLatin1(ie);
        Escrita e(nfe);
        const std::string xml = e.Gerar();
        EXPECT_NE(Grupo(xml, "emit").find("<IE>ISENTO</IE>"), std::string::npos) << Grupo(xml, "emit");
        EXPECT_NE(Grupo(xml, "entrega").find("<IE>ISENTO</IE>"), std::string::npos);
        EXPECT_NE(Grupo(xml, "transporta").find("<IE>ISENTO</IE>"), std::string::npos);
    }
    // A recipient declares the exemption in indIEDest from 3.10 on: "ISENTO" in its IE breaks the schema
    // and is reported.
    TNFe nfe = NotaBase();
    nfe.Dest.indIEDest = inContribuinte;
    nfe.Dest.IE = QStringLiteral("isento");
    Escrita e(nfe);
    const std::string xml = e.Gerar();
    // The writer still writes the value but reports E17, and the schema rejects the note.
    EXPECT_TRUE(TemAlerta(e.Alertas(), QStringLiteral("E17"), QStringLiteral("Conteúdo inválido")));
    EXPECT_NE(ErrosDoSchema(xml), "");
}

TEST(NFeWFrameTest, DocumentosReferenciados)
{
    TNFe nfe = NotaBase();
    // Preliminary write only to obtain a real key to reference.
    Escrita previa(nfe);
    previa.Gerar();
    const QString chaveAnterior = previa.w.ChaveNFe();
    TNFe devolucao = NotaBase();
    TNFrefCollectionItem& ref = devolucao.Ide.NFref.Add();
    // The key is given with an "NFe " prefix and in formatted form. The writer must reduce it to
    // the bare key.
    ref.refNFe = QStringLiteral("NFe ") + FormatAccessKey(chaveAnterior);
    TNFrefCollectionItem& papel = devolucao.Ide.NFref.Add();
    papel.RefNF.cUF = 35;
    // Month 13 is not a valid period. Alert B16 is raised, but the value is written as given.
    papel.RefNF.AAMM = QStringLiteral("2313");
    // The CNPJ's punctuation is stripped, and model 1 is written with two digits.
    papel.RefNF.CNPJ = QStringLiteral("11.444.777/0001-61");
    papel.RefNF.modelo = 1;
    papel.RefNF.serie = 1;
    papel.RefNF.nNF = 77;
    // This refCTe value triggers alert B20i for invalid content while the reference is still
    // written.
    devolucao.Ide.NFref.Add().refCTe = QStringLiteral("3524051122233300018157001000000001100000001");
    Escrita e(devolucao);
    const std::string ide = Grupo(e.Gerar(), "ide");
    EXPECT_NE(ide.find("<verProc>Zelcora 1.0</verProc><NFref><refNFe>" + chaveAnterior.toStdString() + "</refNFe></NFref>"
                       "<NFref><refNF><cUF>35</cUF><AAMM>2313</AAMM><CNPJ>11444777000161</CNPJ><mod>01</mod>"
                       "<serie>1</serie><nNF>77</nNF></refNF></NFref><NFref><refCTe>"),
              std::string::npos)
        << ide;
    EXPECT_TRUE(TemAlerta(e.Alertas(), QStringLiteral("B16"), QStringLiteral("Periodo inválido")));
    EXPECT_TRUE(TemAlerta(e.Alertas(), QStringLiteral("B20i"), QStringLiteral("Conteúdo inválido")));
    // A proper key in refNFe raises no B13 alert.
    EXPECT_FALSE(TemAlerta(e.Alertas(), QStringLiteral("B13"), QStringLiteral("Conteúdo inválido")));
}

TEST(NFeWFrameTest, AutorizadosAlemDoLimite)
{
    TNFe nfe = NotaBase();
    // Eleven authorized parties, one over the limit of ten.
    for (int i = 0; i < 11; ++i) nfe.autXML.Add().CNPJCPF = QStringLiteral("11444777000161");
    Escrita e(nfe);
    const std::string xml = e.Gerar();
    size_t n = 0;
    // Each search restarts one character past the last match, so every occurrence is counted once.
    for (size_t at = xml.find("<autXML>"); at != std::string::npos; at = xml.find("<autXML>", at + 1)) ++n;
    // The writer keeps all eleven and only reports the excess with G50.
    EXPECT_EQ(n, 11u);
    EXPECT_TRUE(TemAlerta(e.Alertas(), QStringLiteral("G50"),
                          QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 10")));
}

TEST(NFeWFrameTest, AssinaturaSoQuandoAssinadaESuplementoDaNFCe)
{
    TNFe nfce = NotaBase(65);
    Escrita e(nfce);
    // An unsigned note with default options gets no Signature group.
    EXPECT_EQ(e.Gerar().find("<Signature"), std::string::npos);

    const QString url = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=");
    // The QR code embeds the key from the first write, which the next write keeps.
    nfce.infNFeSupl.qrCode = url + e.w.ChaveNFe() + QStringLiteral("|2|1|1|") + QString(40, QLatin1Char('A'));
    nfce.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    // Signing after the writer was built still takes effect, because the next Gerar reads the note
    // anew.
    AssinaturaFicticia(nfce);
    std::string xml = e.Gerar();
    const size_t supl = xml.find("<infNFeSupl><qrCode>" + nfce.infNFeSupl.qrCode.toStdString() + "</qrCode>");
    const size_t assinatura = xml.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">");
    ASSERT_NE(supl, std::string::npos);
    ASSERT_NE(assinatura, std::string::npos);
    // The supplementary NFC-e group must come before the signature.
    EXPECT_LT(supl, assinatura);
    // The signature's Reference points at the Id of infNFe.
    EXPECT_NE(xml.find("<Reference URI=\"#" + nfce.infNFe.ID.toStdString() + "\">"), std::string::npos);
    EXPECT_EQ(ErrosDoSchema(xml), "");

    // A QR code containing "&" is wrapped in CDATA instead of escaped. Being this short, it also
    // raises ZX02.
    nfce.infNFeSupl.qrCode = QStringLiteral("chNFe=123&nVersao=100");
    xml = e.Gerar();
    EXPECT_NE(xml.find("<qrCode><![CDATA[chNFe=123&nVersao=100]]></qrCode>"), std::string::npos);
    EXPECT_TRUE(TemAlerta(e.Alertas(), QStringLiteral("ZX02"), QStringLiteral("Tamanho menor que o mínimo permitido")));
}

// The protocol comes from the authority's reply; a reason with "&" must still give well-formed XML.
TEST(NFeWFrameTest, NotaProcessadaComProtocolo)
{
    TNFe nfe = NotaBase();
    AssinaturaFicticia(nfe);
    TProcNFe& p = nfe.procNFe;
    p.tpAmb = taProducao;
    p.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    p.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(10, 31, 5));
    p.nProt = QStringLiteral("135240000000001");
    p.digVal = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e & <ok>");
    Escrita e(nfe);
    // The first write only yields the key for chNFe. The second writes the protocol with the key
    // filled in.
    e.Gerar();
    p.chNFe = e.w.ChaveNFe();
    const std::string xml = e.Gerar();
    // rfind with position 0 is a starts-with test: the document must open with the nfeProc
    // wrapper.
    EXPECT_EQ(xml.rfind("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe", 0), 0u);
    // The receipt time is written with a -03:00 offset.
    EXPECT_NE(xml.find("<dhRecbto>2024-05-10T10:31:05-03:00</dhRecbto><nProt>135240000000001</nProt>"),
              std::string::npos);
    // The reason's "&", "<" and ">" are escaped, so the wrapper stays well formed.
    EXPECT_NE(xml.find("<xMotivo>Autorizado o uso da NF-e &amp; &lt;ok&gt;</xMotivo></infProt></protNFe></nfeProc>"),
              std::string::npos);
    // While cMsg is unset, neither it nor xMsg is written.
    EXPECT_EQ(xml.find("<cMsg>"), std::string::npos);
    // Checked against the processed-note schema, not the plain NF-e one.
    const QStringList erros = ValidateXmlAgainstSchema(QByteArray::fromStdString(xml),
                                                       NFeSchemaFile(QStringLiteral("procNFe_v4.00.xsd")));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();

    p.cMsg = 200;
    p.xMsg = QStringLiteral("Mensagem");
    // Once set, cMsg and xMsg close infProt in that order.
    EXPECT_NE(e.Gerar().find("<cMsg>200</cMsg><xMsg>Mensagem</xMsg></infProt>"), std::string::npos);
}

TEST(NFeWFrameTest, LeiauteAnteriorA400)
{
    TNFe nfe = NotaBase();
    // In the 3.10 layout, indPag is written in ide after natOp. indIntermed, pag and infRespTec
    // are all left out.
    nfe.infNFe.Versao = 3.10;
    nfe.Ide.indPag = ipPrazo;
    Escrita e(nfe);
    const std::string xml = e.Gerar();
    EXPECT_NE(xml.find("<natOp>Venda de mercadoria</natOp><indPag>1</indPag><mod>55</mod>"), std::string::npos);
    EXPECT_EQ(xml.find("<indIntermed>"), std::string::npos);
    EXPECT_EQ(xml.find("<pag>"), std::string::npos);
    EXPECT_EQ(xml.find("<infRespTec>"), std::string::npos);
    EXPECT_NE(xml.find("infNFe versao=\"3.10\""), std::string::npos);
}

TEST(NFeWFrameTest, MunicipioCompletadoPelaTabelaQuandoPedido)
{
    TNFe nfe = NotaBase();
    // The issuer's municipality code is zeroed and the recipient's municipality name is cleared.
    nfe.Emit.EnderEmit.cMun = 0;
    nfe.Dest.EnderDest.xMun.clear();
    Escrita e(nfe);
    std::string xml = e.Gerar();
    // By default, the zero is written as it stands.
    EXPECT_NE(Grupo(xml, "enderEmit").find("<cMun>0</cMun>"), std::string::npos);

    // The option fills the missing code or name from the municipality table, in the output only.
    e.w.Opcoes().NormatizarMunicipios = true;
    xml = e.Gerar();
    EXPECT_NE(Grupo(xml, "enderEmit").find("<cMun>3550308</cMun>"), std::string::npos);
    EXPECT_NE(Grupo(xml, "enderDest").find("<cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF>"), std::string::npos);
    EXPECT_EQ(nfe.Emit.EnderEmit.cMun, 0);  // the model is not changed
}

TEST(NFeWFrameTest, OpcoesDaAssinatura)
{
    TNFe nfe = NotaBase();
    Escrita e(nfe);
    // taSempre writes a Signature group even for an unsigned note, with an empty DigestValue.
    e.w.Opcoes().GerarTagAssinatura = taSempre;
    EXPECT_NE(e.Gerar().find("<DigestValue></DigestValue>"), std::string::npos);
    // taSomenteParaNaoAssinada writes the group for an unsigned note and leaves it out once the
    // note is signed.
    e.w.Opcoes().GerarTagAssinatura = taSomenteParaNaoAssinada;
    EXPECT_NE(e.Gerar().find("<Signature"), std::string::npos);
    AssinaturaFicticia(nfe);
    EXPECT_EQ(e.Gerar().find("<Signature"), std::string::npos);
    e.w.Opcoes().GerarTagAssinatura = taNunca;
    EXPECT_EQ(e.Gerar().find("<Signature"), std::string::npos);
}

// The TXT form comes with the XML for the layouts that have one; a version without is an alert, never
// a silent empty text.
TEST(NFeWFrameTest, FormatoTXTJuntoComOXMLOuRecusadoComMensagem)
{
    TNFe nfe = NotaBase();
    Escrita e(nfe);
    // TXT is generated in the same call as the XML.
    e.w.Opcoes().GerarTXTSimultaneamente = true;
    EXPECT_TRUE(e.w.GerarXml());
    // The TXT uses CRLF line breaks, with records such as one starting "B|".
    EXPECT_TRUE(e.w.Gerador().ArquivoFormatoTXT().contains(QStringLiteral("\r\nB|")));
    // This version has no TXT layout. GerarXml returns false, raises A01 and leaves the TXT empty,
    // while the XML is still produced.
    nfe.infNFe.Versao = 4.01;
    EXPECT_FALSE(e.w.GerarXml());
    EXPECT_TRUE(TemAlerta(e.Alertas(), QStringLiteral("A01"), QString::fromUtf8(kTxtIndisponivel)));
    EXPECT_TRUE(e.w.Gerador().ArquivoFormatoTXT().isEmpty());
    EXPECT_FALSE(e.w.Gerador().xml().empty()) << "the XML is written all the same";
}
