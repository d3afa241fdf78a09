// The reader's own rules on small hand-written documents: what it raises, the defaults it gives for
// what a text lacks, the differences between layout versions and the tolerance for odd texts.

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/NFeR.h"
#include "fiscal/xml/SafeXml.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

namespace {

// Id written by Doc into every document; the tests compare it back unchanged, so only its fixed
// form matters.
const char* const kId = "NFe35240511222333000181550010000012341202405170";

// Wraps the content in NFe and infNFe with namespace, version and Id, so each test writes only the
// groups it checks; the version defaults to 4.00.
std::string Doc(const std::string& conteudo, const char* versao = "4.00")
{
    return std::string("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"") + versao + "\" Id=\"" + kId
           + "\">" + conteudo + "</infNFe></NFe>";
}

// Here the text goes into Leitor().Arquivo and LerXml is called without an argument, a different
// path from LerXml(xml) used elsewhere.
TNFe Ler(const std::string& xml)
{
    TNFe n;
    TNFeR r(n);
    r.Leitor().Arquivo = QString::fromStdString(xml);
    r.LerXml();
    return n;
}

// Builds a det element with an nItem attribute; resto follows prod inside the element.
std::string Item(int n, const std::string& prod, const std::string& resto = {})
{
    return "<det nItem=\"" + std::to_string(n) + "\"><prod>" + prod + "</prod>" + resto + "</det>";
}

}  // namespace

TEST(NFeRTest, IdEVersaoSaoObrigatorios)
{
    struct Caso { std::string xml; const char* mensagem; };
    // The cases are: no Id, an Id that is only the "NFe" prefix, a non-numeric version, no
    // version, and text that is not XML. The non-XML case, which has neither attribute, reports
    // the Id, so the Id is checked first.
    const Caso casos[] = {
        {"<NFe><infNFe versao=\"4.00\"><ide/></infNFe></NFe>", "Não encontrei o atributo: Id"},
        {"<NFe><infNFe versao=\"4.00\" Id=\"NFe\"></infNFe></NFe>", "Não encontrei o atributo: Id"},
        {"<NFe><infNFe versao=\"quatro\" Id=\"NFe123\"></infNFe></NFe>", "Não encontrei o atributo: versao"},
        {"<NFe><infNFe Id=\"NFe123\"></infNFe></NFe>", "Não encontrei o atributo: versao"},
        {"texto que não é XML", "Não encontrei o atributo: Id"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.xml);
        TNFe n;
        TNFeR r(n);
        // Every case must raise ERIRiException; reaching ADD_FAILURE means nothing was raised.
        try {
            r.LerXml(c.xml);
            ADD_FAILURE() << "sem erro";
        } catch (const ERIRiException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
    }
}

TEST(NFeRTest, CabecalhoPorVersaoEValoresPadrao)
{
    // The header holds an environment code 7, which is unknown, and indIntermed, which layout 3.10
    // does not read.
    const std::string ide310 = "<ide><cUF>35</cUF><mod>55</mod><dhEmi>2024-05-31T14:07:09-03:00</dhEmi>"
                               "<tpAmb>7</tpAmb><indIntermed>1</indIntermed></ide>";
    TNFe n = Ler(Doc(ide310 + "<emit><xNome>A &amp; B</xNome><enderEmit><xLgr>Rua</xLgr></enderEmit></emit>"
                                  "<entrega><xLgr>Rua B</xLgr></entrega>",
                     "3.10"));
    // The version text "3.10" is parsed as the number 3.1.
    EXPECT_DOUBLE_EQ(n.infNFe.Versao, 3.1);
    EXPECT_EQ(n.infNFe.ID, QString::fromLatin1(kId));
    // The time-zone suffix is dropped; the clock time is kept as written.
    EXPECT_EQ(n.Ide.dEmi, QDateTime(QDate(2024, 5, 31), QTime(14, 7, 9)));
    EXPECT_EQ(n.Ide.cNF, -2) << "absent code";
    EXPECT_EQ(n.Ide.tpAmb, taProducao) << "unknown environment";
    EXPECT_EQ(n.Ide.indIntermed, iiSemOperacao) << "not read before 4.00";
    EXPECT_EQ(n.Emit.xNome, QStringLiteral("A & B"));
    // An issuer address without a country gets code 1058 and "BRASIL", while the delivery address
    // gets 0 and an empty name, so that default applies only to the issuer address.
    EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(n.Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(n.Entrega.cPais, 0);
    EXPECT_EQ(n.Entrega.xPais, QString());
    EXPECT_EQ(n.Dest.indIEDest, inNaoContribuinte) << "a note without dest";

    // Layout 2.00 uses a plain date for dEmi, which becomes midnight, and a separate time in
    // hSaiEnt.
    n = Ler(Doc("<ide><dEmi>2010-02-03</dEmi><dSaiEnt>2010-02-04</dSaiEnt><hSaiEnt>08:09:10</hSaiEnt></ide>", "2.00"));
    EXPECT_EQ(n.Ide.dEmi, QDateTime(QDate(2010, 2, 3), QTime(0, 0)));
    EXPECT_EQ(n.Ide.hSaiEnt.time(), QTime(8, 9, 10));

    // Month 13 raises EConvertError instead of storing an invalid date.
    EXPECT_THROW(Ler(Doc("<ide><dhEmi>2024-13-31T14:07:09</dhEmi></ide>")), EConvertError);
}

TEST(NFeRTest, DocumentosReferenciados)
{
    const std::string ide = "<ide><NFref><refNFP><cUF>35</cUF><AAMM>2402</AAMM><CPF>52998224725</CPF><IE>ISENTO</IE>"
                            "<mod>04</mod><serie>1</serie><nNF>88</nNF></refNFP></NFref>"
                            "<NFref><refNF><cUF>35</cUF><AAMM>2403</AAMM><CNPJ>11444777000161</CNPJ><mod>01</mod>"
                            "<serie>2</serie><nNF>4567</nNF></refNF></NFref></ide>";
    TNFe n;
    TNFeR r(n);
    r.LerXml(Doc(ide));
    r.LerXml(Doc(ide));  // read twice: the lists are emptied first
    ASSERT_EQ(n.Ide.NFref.Count(), 2);
    // The producer's note model "04" is read as the text "4", while the paper note's "01" is read
    // as the integer 1; the CPF lands in CNPJCPF.
    EXPECT_EQ(n.Ide.NFref[0].RefNFP.modelo, QStringLiteral("4"));
    EXPECT_EQ(n.Ide.NFref[0].RefNFP.CNPJCPF, QStringLiteral("52998224725"));
    EXPECT_EQ(n.Ide.NFref[1].RefNF.modelo, 1);
    EXPECT_EQ(n.Ide.NFref[1].RefNF.nNF, 4567);
    // The unused ECF reference of the second entry stays empty.
    EXPECT_EQ(n.Ide.NFref[1].RefECF.modelo, ECFModRefVazio);
}

TEST(NFeRTest, ItensEProdutos)
{
    // The CRLF inside xProd is removed, so "Linha um" and "linha dois" join with nothing between
    // them.
    const std::string prod5 = "<cProd>A</cProd><xProd>Linha um\r\nlinha dois</xProd><indTot>1</indTot>"
                              "<gCred><cCredPresumido>SP1</cCredPresumido><pCredPresumido>1.50</pCredPresumido>"
                              "<vCredPresumido>0.90</vCredPresumido></gCred>"
                              "<gCred><cCredPresumido>SP2</cCredPresumido><pCredPresumido>2.00</pCredPresumido>"
                              "<vCredPresumido>1.20</vCredPresumido></gCred>"
                              "<DI><nDI>1</nDI><adi><nAdicao>1</nAdicao></adi><adi><nAdicao>2</nAdicao></adi>"
                              "<adi><nAdicao>3</nAdicao></adi></DI><DI><nDI>2</nDI><adi><nAdicao>1</nAdicao></adi></DI>"
                              "<detExport><nDraw>123</nDraw></detExport>"
                              "<comb><cProdANP>210203001</cProdANP><UFCons>SP</UFCons></comb>";
    const std::string prod2 = "<cProd>B</cProd><indEscala>S</indEscala>";
    // Items come in the order 5 then 2; the reader keeps document order and the nItem values as
    // written.
    TNFe n = Ler(Doc("<ide/>" + Item(5, prod5) + Item(2, prod2) + "<total/>"));
    ASSERT_EQ(n.Det.Count(), 2);
    const TProd& p = n.Det[0].Prod;
    EXPECT_EQ(p.nItem, 5);
    EXPECT_EQ(n.Det[1].Prod.nItem, 2);
    EXPECT_EQ(p.xProd, QStringLiteral("Linha umlinha dois"));
    // indTot 1 reads as summing to the total, and a missing indTot gives itNaoSomaTotalNFe.
    // indEscala "S" gives ieRelevante, and a missing one gives ieNenhum.
    EXPECT_EQ(p.IndTot, itSomaTotalNFe);
    EXPECT_EQ(n.Det[1].Prod.IndTot, itNaoSomaTotalNFe);
    EXPECT_EQ(p.indEscala, ieNenhum);
    EXPECT_EQ(n.Det[1].Prod.indEscala, ieRelevante);
    ASSERT_EQ(p.CredPresumido.Count(), 2);
    EXPECT_DOUBLE_EQ(p.CredPresumido[1].pCredPresumido, 2.0);
    EXPECT_DOUBLE_EQ(p.CredPresumido[1].vCredPresumido, 1.2);
    ASSERT_EQ(p.DI.Count(), 2);
    // Additions belong to the DI that holds them: 3 for the first DI and 1 for the second.
    EXPECT_EQ(p.DI[0].adi.Count(), 3);
    EXPECT_EQ(p.DI[1].adi.Count(), 1);
    // A DI without tpViaTransp reads as tvMaritima.
    EXPECT_EQ(p.DI[0].tpViaTransp, tvMaritima);
    ASSERT_EQ(p.detExport.Count(), 1);
    EXPECT_EQ(p.detExport[0].nDraw, QStringLiteral("123"));
    EXPECT_TRUE(p.detExport[0].nRE.isEmpty());
    EXPECT_EQ(p.comb.UFcons, QStringLiteral("SP"));
    // UFCons is stored both in comb and in its ICMSCons group.
    EXPECT_EQ(p.comb.ICMSCons.UFcons, QStringLiteral("SP"));

    EXPECT_EQ(Ler(Doc("<ide/>" + Item(1, "<cProd>A</cProd>"))).Det.Count(), 0) << "no totals, no items";
    // A non-numeric nItem raises EConvertError.
    EXPECT_THROW(Ler(Doc(Item(1, "") + "<det nItem=\"x\"><prod/></det><total/>")), EConvertError);
}

TEST(NFeRTest, ImpostosDoItem)
{
    struct Caso { const char* imposto; const char* tpNF; TfscCSTIcms cst; TfscCstIpi ipi; };
    // Without an inner IPI group, the IPI CST follows tpNF: cEnq alone gives ipi53 for tpNF 0 and
    // ipi03 for tpNF 1, and no IPI group gives ipi00. CST 10 and 90 inside ICMSPart, and 41 and 60
    // inside ICMSST, map to their own values, while 41 inside ICMS40 stays cst41.
    const Caso casos[] = {
        {"<ICMS><ICMSPart><orig>0</orig><CST>10</CST></ICMSPart></ICMS><IPI><cEnq>999</cEnq></IPI>", "0", cstPart10, ipi53},
        {"<ICMS><ICMSPart><CST>90</CST></ICMSPart></ICMS><IPI><cEnq>999</cEnq></IPI>", "1", cstPart90, ipi03},
        {"<ICMS><ICMSST><CST>41</CST></ICMSST></ICMS><IPI><IPINT><CST>53</CST></IPINT></IPI>", "1", cstRep41, ipi53},
        {"<ICMS><ICMSST><CST>60</CST></ICMSST></ICMS>", "1", cstRep60, ipi00},
        {"<ICMS><ICMS40><CST>41</CST></ICMS40></ICMS>", "1", cst41, ipi00},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.imposto);
        const std::string ide = std::string("<ide><tpNF>") + c.tpNF + "</tpNF></ide>";
        TNFe n = Ler(Doc(ide + Item(1, "", std::string("<imposto>") + c.imposto + "</imposto>") + "<total/>"));
        ASSERT_EQ(n.Det.Count(), 1);
        EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, c.cst);
        EXPECT_EQ(n.Det[0].Imposto.IPI.CST, c.ipi);
    }

    const std::string imposto =
        "<imposto><vTotTrib>1.47</vTotTrib><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN>"
        "<pRedAdRem>0</pRedAdRem><motRedAdRem>9</motRedAdRem><indDeduzDeson>1</indDeduzDeson></ICMSSN102></ICMS>"
        "<PISST><vBC>1</vBC></PISST></imposto>"
        "<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>12.34</vIPIDevol></IPI></impostoDevol>"
        "<obsItem><obsCont xCampo=\"Lote &amp; serie\"><xTexto>L1</xTexto></obsCont></obsItem>";
    TNFe n;
    // The note already holds one item. The expected values on Det[0] show that reading replaces
    // the list rather than appending to it.
    n.Det.Add();
    TNFeR r(n);
    r.LerXml(Doc("<ide/>" + Item(1, "", imposto) + "<total/>"));
    const TDetCollectionItem& d = n.Det[0];
    // Raw units are ten-thousandths: 1.47 is raw 14700, 12.34 is 123400 and 7.90 is 79000.
    EXPECT_EQ(d.Imposto.vTotTrib, zc::Money::fromRaw(14700));
    EXPECT_EQ(d.Imposto.ICMS.CST, cstVazio);
    EXPECT_EQ(d.Imposto.ICMS.CSOSN, csosn102);
    EXPECT_EQ(d.Imposto.ICMS.motRedAdRem, motTranspColetivo) << "no reduction, reason not read";
    EXPECT_EQ(d.Imposto.ICMS.indDeduzDeson, tieSim);
    EXPECT_EQ(d.Imposto.ICMS.modBCST, dbisNenhum);
    // PISST without indSomaPISST stays ispNenhum.
    EXPECT_EQ(d.Imposto.PISST.indSomaPISST, ispNenhum);
    EXPECT_EQ(d.pDevol, zc::Money::fromUnits(100));
    EXPECT_EQ(d.vIPIDevol, zc::Money::fromRaw(123400));
    // The entity in the xCampo attribute is decoded.
    EXPECT_EQ(d.obsCont.xCampo, QStringLiteral("Lote & serie"));
    EXPECT_EQ(d.obsCont.xTexto, QStringLiteral("L1"));
}

TEST(NFeRTest, TotaisPagamentosEProtocolo)
{
    const std::string fecho =
        "<total><ISSQNtot><vServ>1</vServ><cRegTrib>5</cRegTrib></ISSQNtot></total>"
        "<transp><modFrete>9</modFrete><vol><qVol>1</qVol></vol><vol><qVol>2</qVol><lacres><nLacre>A</nLacre></lacres>"
        "<lacres><nLacre>B</nLacre></lacres><lacres><nLacre>C</nLacre></lacres></vol></transp>"
        "<cobr><fat><nFat>1</nFat><vLiq>30.00</vLiq></fat><dup><nDup>001</nDup><dVenc>2024-06-10</dVenc>"
        "<vDup>10.00</vDup></dup><dup><nDup>002</nDup><dVenc>2024-07-10</dVenc><vDup>20,00</vDup></dup></cobr>"
        "<pag><detPag><tPag>03</tPag><vPag>50.00</vPag><card><tpIntegra>2</tpIntegra></card></detPag>"
        "<detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><vTroco>7.90</vTroco></pag>"
        "<infNFeSupl><qrCode><![CDATA[https://x/qrcode?p=1|2&a=b]]></qrCode><urlChave>u&amp;v</urlChave></infNFeSupl>";
    // The note wrapped in nfeProc with a protNFe; a single read fills both the note and procNFe.
    const std::string proc = "<nfeProc versao=\"4.00\">" + Doc("<ide/>" + fecho)
                             + "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>35</chNFe>"
                               "<dhRecbto>2024-05-31T14:07:09-03:00</dhRecbto><nProt>135240000000001</nProt>"
                               "<cStat>100</cStat><xMotivo>Autorizado &lt;ok&gt;</xMotivo></infProt></protNFe></nfeProc>";
    TNFe n = Ler(proc);
    // cRegTrib 5 gives RTISSMEI and modFrete 9 gives mfSemFrete.
    EXPECT_EQ(n.Total.ISSQNtot.cRegTrib, RTISSMEI);
    EXPECT_EQ(n.Transp.modFrete, mfSemFrete);
    ASSERT_EQ(n.Transp.Vol.Count(), 2);
    // Seals belong to the volume that holds them: none for the first and three for the second.
    EXPECT_EQ(n.Transp.Vol[0].Lacres.Count(), 0);
    EXPECT_EQ(n.Transp.Vol[1].Lacres.Count(), 3);
    EXPECT_EQ(n.Cobr.Fat.vLiq, zc::Money::fromUnits(30));
    ASSERT_EQ(n.Cobr.Dup.Count(), 2);
    EXPECT_EQ(n.Cobr.Dup[1].dVenc.date(), QDate(2024, 7, 10));
    EXPECT_EQ(n.Cobr.Dup[1].vDup, zc::Money::fromUnits(20)) << "a decimal comma is read as well";
    ASSERT_EQ(n.pag.Count(), 2);
    EXPECT_EQ(n.pag[0].tPag, fpCartaoCredito);
    // tpIntegra 2 gives tiPagNaoIntegrado.
    EXPECT_EQ(n.pag[0].tpIntegra, tiPagNaoIntegrado);
    EXPECT_EQ(n.pag[0].tBand, bcNenhum) << "card without a brand";
    EXPECT_EQ(n.pag.vTroco, zc::Money::fromRaw(79000));
    // CDATA content is taken as it stands, while the entity in urlChave is decoded.
    EXPECT_EQ(n.infNFeSupl.qrCode, QStringLiteral("https://x/qrcode?p=1|2&a=b"));
    EXPECT_EQ(n.infNFeSupl.urlChave, QStringLiteral("u&v"));
    EXPECT_EQ(n.procNFe.cStat, 100);
    // The protocol's tpAmb 2 gives taHomologacao, read separately from the header.
    EXPECT_EQ(n.procNFe.tpAmb, taHomologacao);
    EXPECT_EQ(n.procNFe.nProt, QStringLiteral("135240000000001"));
    EXPECT_EQ(n.procNFe.dhRecbto, QDateTime(QDate(2024, 5, 31), QTime(14, 7, 9)));
    EXPECT_EQ(n.procNFe.xMotivo, QStringLiteral("Autorizado <ok>"));

    // Layout 3.10 repeats pag itself and has no change value.
    n = Ler(Doc("<ide/><pag><tPag>01</tPag><vPag>1</vPag></pag><pag><tPag>02</tPag><vPag>2</vPag></pag>", "3.10"));
    EXPECT_EQ(n.pag.Count(), 2);
    EXPECT_EQ(n.pag[1].tPag, fpCheque);

    // An empty cMunFG, like the non-numeric dia attribute below, raises EConvertError.
    EXPECT_THROW(Ler(Doc("<ide/><transp><retTransp><cMunFG></cMunFG></retTransp></transp>")), EConvertError);
    EXPECT_THROW(Ler(Doc("<ide/><cana><forDia dia=\"x\"><qtde>1</qtde></forDia></cana>")), EConvertError);
}

// Text from outside is read as it stands: no entity is expanded and nothing is fetched.
TEST(NFeRTest, DocumentoHostilNaoExpandeEntidades)
{
    // The DOCTYPE declares an external entity and nested internal ones; references to them in
    // natOp must stay literal text.
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">"
                            "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                            + Doc("<ide><natOp>&x;&b;</natOp></ide><emit><xNome>Nome <!-- <xNome>falso</xNome> --></xNome>"
                                  "</emit>");
    TNFe n = Ler(xml);
    EXPECT_EQ(n.Ide.natOp, QStringLiteral("&x;&b;"));
    // The commented-out element must not replace the name, so the name still starts with "Nome".
    EXPECT_TRUE(n.Emit.xNome.startsWith(QStringLiteral("Nome")));

    // A cut text reads what it holds and loses nothing of the rest of the model.
    TNFe cortada;
    cortada.Emit.xFant = QStringLiteral("mantido");
    TNFeR r(cortada);
    const std::string inteira = Doc("<ide><nNF>77</nNF></ide><emit><xNome>Livraria</xNome>");
    // Cutting 10 characters leaves the text ending inside the closing infNFe tag, with emit never
    // closed. The header's nNF is still read, and xFant, which the text never reaches, keeps its
    // earlier value.
    r.LerXml(inteira.substr(0, inteira.size() - 10));
    EXPECT_EQ(cortada.Ide.nNF, 77);
    EXPECT_EQ(cortada.Emit.xFant, QStringLiteral("mantido"));

    // A text larger than any fiscal document is refused before it is read, the model untouched.
    std::string enorme = Doc("<ide><nNF>5</nNF></ide>");
    // Appending kMaxXmlBytes spaces pushes the length past the limit; the throw comes before any
    // reading, so nNF keeps 77 rather than 5.
    enorme.append(size_t(kMaxXmlBytes), ' ');
    EXPECT_THROW(r.LerXml(enorme), ERIRiException);
    EXPECT_EQ(cortada.Ide.nNF, 77);
}

// Signature values are written back as they are; markup decoded from an entity in one broke the next
// document.
TEST(NFeRTest, MarcacaoNaAssinaturaERecusada)
{
    struct Caso { std::string xml; const char* mensagem; };
    // An entity decoded inside a signature value would yield "<" or "&"; the reader refuses this
    // with EConvertError naming the tag.
    const Caso casos[] = {
        {Doc("<ide/>") + "<Signature><SignedInfo/><SignatureValue>c3Nz&lt;c3Nz</SignatureValue></Signature>",
         "Tag <SignatureValue> com conteúdo inválido"},
        {Doc("<ide/>") + "<Signature><X509Certificate>Y2Nj&amp;Y2Nj</X509Certificate></Signature>",
         "Tag <X509Certificate> com conteúdo inválido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.xml);
        try {
            Ler(c.xml);
            ADD_FAILURE() << "sem erro";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
    }
    // Base64 values as the signer writes them still read.
    const TNFe n = Ler(Doc("<ide/>") + "<Signature><DigestValue>AAAA+/8=</DigestValue></Signature>");
    EXPECT_EQ(n.signature.DigestValue, QStringLiteral("AAAA+/8="));
}
