// The event batch written, signed and checked against the layout's schemas, read back, and the
// readers of the authority's replies (events, situation consult, batch receipt).

#include "TestCertificates.h"

#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/RetornosNFe.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/NFeSchemaFolder.h"
#include "platform/crypto/SecretBox.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zc::fiscal::nfe;
using namespace zc::fiscal::xml;

namespace {

// Builds one fixed access key, so every test compares against the same 44-digit key; the CNPJ
// passed here is the one the batch test later finds in the written XML.
QString ChaveDeTeste(int serie = 1)
{
    return BuildAccessKey(35, QDate(2024, 5, 10), QStringLiteral("11222333000181"), serie, 1234, 1, 12345678, 55);
}

}  // namespace

// For each event kind the test writes a one-event batch and signs its evento with the test
// certificate. It then validates the whole signed batch against that kind's schema, reads the
// signed evento back and compares the fields.
TEST(EventoNFeTest, EventosAssinadosValidamNoEsquemaELidosDeVolta)
{
    QTemporaryDir dir;
    const auto& certs = nfetest::CertificadosDeTeste();
    // The component is used here only for its signer; the SecretBox key file goes in the temporary
    // folder.
    TRIRiNFe nfe(std::make_shared<zc::crypto::SecretBox>(dir.filePath(QStringLiteral("k"))));
    nfe.Configuracoes().Certificados.ArquivoPFX = certs.valido;
    nfe.Configuracoes().Certificados.setSenha(certs.senha);

    struct Caso {
        TfscTpEvento tipo;
        int seq;
        const char* esquema;
    };
    // A correction letter with sequence 3 and a cancellation with sequence 1, each with the schema
    // file its signed batch must pass.
    for (const Caso& c : {Caso{teCCe, 3, "envCCe_v1.00.xsd"}, Caso{teCancelamento, 1, "envEventoCancNFe_v1.00.xsd"}}) {
        SCOPED_TRACE(TpEventoToStr(c.tipo).toStdString());
        TEventoNFe lote;
        lote.idLote = 42;
        // A manual fixed offset makes the written dhEvento deterministic: 09:00 local time is
        // written as 2024-05-11T09:00:00-03:00.
        lote.TimeZoneConf.ModoDeteccao = tzManual;
        lote.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
        TInfEventoCollectionItem item;
        TInfEvento& ev = item.InfEvento;
        ev.chNFe = ChaveDeTeste();
        ev.tpEvento = c.tipo;
        ev.nSeqEvento = c.seq;
        ev.dhEvento = QDateTime(QDate(2024, 5, 11), QTime(9, 0, 0));
        // The details of both kinds are filled every time, so the schema check also shows whether
        // fields of the other kind get into the XML.
        ev.detEvento.xCorrecao = QStringLiteral("Endereço de entrega: Rua das Flores, 100");
        ev.detEvento.setxCondUso(QString());
        ev.detEvento.nProt = QStringLiteral("135240000000001");
        ev.detEvento.xJust = QStringLiteral("Pedido cancelado pelo cliente");
        lote.Evento.push_back(item);
        ASSERT_TRUE(lote.GerarXml());
        EXPECT_TRUE(lote.ListaDeAlertas.isEmpty()) << lote.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
        const TInfEvento& escrito = lote.Evento.front().InfEvento;
        // The id is "ID", then the event code, the key and the sequence padded to two digits, so
        // sequence 3 ends in "03".
        EXPECT_EQ(escrito.id, QStringLiteral("ID") + TpEventoToStr(c.tipo) + ev.chNFe + QStringLiteral("%1").arg(c.seq, 2, 10, QLatin1Char('0')));
        // 54 = 2 for "ID" + 6 for the event code + 44 for the key + 2 for the sequence.
        EXPECT_EQ(escrito.id.size(), 54);
        EXPECT_FALSE(lote.XmlEnvio.contains(QLatin1Char('\n')));
        EXPECT_TRUE(lote.XmlEnvio.contains(QStringLiteral("<CNPJ>11222333000181</CNPJ>")));  // the issuer's, from the key
        EXPECT_TRUE(lote.XmlEnvio.contains(QStringLiteral("<dhEvento>2024-05-11T09:00:00-03:00</dhEvento>")));

        // Each evento is signed alone; the signed batch passes the layout's schema.
        const QByteArray envio = lote.XmlEnvio.toUtf8();
        // The batch holds one evento, so the first "<evento" and the first "</evento>" bound it;
        // adding 9, the length of "</evento>", puts fim just past the closing tag.
        const qsizetype ini = envio.indexOf("<evento");
        const qsizetype fim = envio.indexOf("</evento>") + 9;
        TSignature assinatura;
        // Signs only that slice, with "evento" as the element that receives the signature and
        // "infEvento" as the referenced element; the signature details come back in assinatura for
        // the digest check below.
        const QByteArray evento = nfe.SSL().Assinar(envio.mid(ini, fim - ini), QStringLiteral("evento"), QStringLiteral("infEvento"), assinatura);
        // Puts the signed evento back in place of the unsigned one and leaves the bytes of the
        // envelope unchanged.
        const QByteArray assinado = envio.left(ini) + evento + envio.mid(fim);
        QString erro;
        // Validation runs on the rebuilt batch, so both the envelope and the signed evento must
        // match the schema for that kind.
        EXPECT_TRUE(TDFeSSL::Validar(assinado, NFeSchemaFile(QLatin1String(c.esquema)), erro)) << erro.toStdString();

        TEventoNFe lido;
        // Reads the signed evento alone, not the batch, and the reader still gives a one-item
        // collection.
        EXPECT_TRUE(lido.LerXMLFromString(QString::fromUtf8(evento)));
        ASSERT_EQ(lido.Evento.size(), 1u);
        const TInfEventoCollectionItem& l = lido.Evento.front();
        EXPECT_EQ(l.InfEvento.id, escrito.id);
        EXPECT_EQ(l.InfEvento.tpEvento, c.tipo);
        EXPECT_EQ(l.InfEvento.nSeqEvento, c.seq);
        EXPECT_EQ(l.InfEvento.dhEvento, ev.dhEvento);
        // The digest read back must equal the one the signer produced, which shows the signature
        // block is parsed.
        EXPECT_EQ(l.signature.DigestValue, assinatura.DigestValue);
        // The condition of use comes back whatever the event (the setter's rule).
        EXPECT_EQ(l.InfEvento.detEvento.xCondUso(), QString::fromUtf8(kCondicaoUsoCCe));
        // Only the field of the event's kind is compared; the correction comes back with the ç of
        // "Endereço" as a plain c.
        if (c.tipo == teCancelamento) EXPECT_EQ(l.InfEvento.detEvento.nProt, ev.detEvento.nProt);
        else EXPECT_EQ(l.InfEvento.detEvento.xCorrecao, QStringLiteral("Endereco de entrega: Rua das Flores, 100"));
    }
}

// Writing goes on despite problems: 21 events, each with a three-digit key and no id, still give a
// batch of 21, and every problem lands in ListaDeAlertas.
TEST(EventoNFeTest, AlertasNaoImpedemAEscrita)
{
    TEventoNFe lote;
    for (int i = 0; i < 21; ++i) {
        TInfEventoCollectionItem item;
        item.InfEvento.chNFe = QStringLiteral("123");
        item.InfEvento.tpEvento = teCCe;
        lote.Evento.push_back(item);
    }
    ASSERT_TRUE(lote.GerarXml());
    // The trailing space makes the count match only opening evento tags, not other tags that begin
    // with the same letters.
    EXPECT_EQ(lote.XmlEnvio.count(QStringLiteral("<evento ")), 21);
    const QString alertas = lote.ListaDeAlertas.join(QLatin1Char('\n'));
    // One alert for each kind of problem: invalid id, invalid key, more than 20 events, and a
    // missing value.
    for (const char* m : {"ID de Evento inválido", "Chave de NFe inválida", "Máximo 20", "Nenhum valor informado"})
        EXPECT_TRUE(alertas.contains(QString::fromUtf8(m))) << m;
    // An event kind with no mapping has no file name and throws ERIRiException; the correction
    // letter's name is "0-cce.xml" here, with idLote left unset.
    EXPECT_THROW(lote.ObterNomeArquivo(teNaoMapeado), ERIRiException);
    EXPECT_EQ(lote.ObterNomeArquivo(teCCe), QStringLiteral("0-cce.xml"));
}

TEST(RetornosNFeTest, LeituraDasRespostas)
{
    const QString chave = ChaveDeTeste();
    // The first arg fills %1 (the protocol inside the Id) and the second fills %2 (cStat). The
    // four-argument arg then fills %3 to %6 with the key, the event code, the optional recipient
    // element and the protocol.
    auto retEvento = [&](const char* tp, int cStat, const char* nProt, const char* dest) {
        return QStringLiteral("<retEvento versao=\"1.00\"><infEvento Id=\"ID%1\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>"
                              "<cStat>%2</cStat><xMotivo>Evento registrado</xMotivo><chNFe>%3</chNFe><tpEvento>%4</tpEvento>"
                              "<nSeqEvento>1</nSeqEvento>%5<dhRegEvento>2024-05-11T10:00:00-03:00</dhRegEvento><nProt>%6</nProt>"
                              "</infEvento></retEvento>")
            .arg(QLatin1String(nProt)).arg(cStat).arg(chave, QLatin1String(tp), QLatin1String(dest), QLatin1String(nProt));
    };
    // Three answers in document order; a CPF recipient fills CNPJDest.
    TRetEventoNFe r;
    // A batch reply with cStat 128 that wraps three retEvento blocks: two for code 110110 and one
    // for 110111 with cStat 155.
    r.XmlRetorno = QStringLiteral("<retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>42</idLote>"
                                  "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>128</cStat>"
                                  "<xMotivo>Lote de evento processado</xMotivo>")
                   + retEvento("110110", 135, "135240000000001", "<CPFDest>12345678909</CPFDest>")
                   + retEvento("110110", 135, "135240000000002", "")
                   + retEvento("110111", 155, "135240000000003", "") + QStringLiteral("</retEnvEvento>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.idLote, 42);
    EXPECT_EQ(r.cStat, 128);
    ASSERT_EQ(r.retEvento.size(), 3u);
    // The CPF recipient element is read into the field named CNPJDest.
    EXPECT_EQ(r.retEvento[0].CNPJDest, QStringLiteral("12345678909"));
    EXPECT_EQ(r.retEvento[2].tpEvento, teCancelamento);
    EXPECT_EQ(r.retEvento[1].nProt, QStringLiteral("135240000000002"));
    // Each parsed reply keeps its own infEvento text in XML.
    EXPECT_TRUE(r.retEvento[1].XML.startsWith(QStringLiteral("<infEvento")));

    // A consult reply of a cancelled note: protocol, and the events of the key in order.
    auto procEvento = [&](const char* tp, const char* nProt) {
        return QStringLiteral("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID%1%201\"><cOrgao>35</cOrgao>"
                              "<tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>%2</chNFe><dhEvento>2024-05-11T09:00:00-03:00</dhEvento>"
                              "<tpEvento>%1</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento></infEvento></evento>")
                   .arg(QLatin1String(tp), chave)
               + retEvento(tp, 135, nProt, "") + QStringLiteral("</procEventoNFe>");
    };
    // A consult reply carries the authorisation protocol, then one procEventoNFe per event, each
    // an evento followed by its retEvento.
    TRetConsSitNFe s;
    s.XmlRetorno = QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                  "<verAplic>SP</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>"
                                  "<cUF>35</cUF><dhRecbto>2024-05-11T10:00:00-03:00</dhRecbto><chNFe>")
                   + chave + QStringLiteral("</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>")
                   + chave + QStringLiteral("</chNFe><dhRecbto>2024-05-10T10:31:00-03:00</dhRecbto><nProt>135240000000009</nProt>"
                                            "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                                            "</infProt></protNFe>")
                   + procEvento("110110", "135240000000001") + procEvento("110111", "135240000000003")
                   + QStringLiteral("</retConsSitNFe>");
    ASSERT_TRUE(s.LerXml());
    EXPECT_EQ(s.cStat, 101);
    EXPECT_EQ(s.protNFe.nProt, QStringLiteral("135240000000009"));
    // Besides the parsed fields, the raw protNFe element text is kept in XMLprotNFe.
    EXPECT_TRUE(s.XMLprotNFe.startsWith(QStringLiteral("<protNFe")));
    ASSERT_EQ(s.procEventoNFe.size(), 2u);
    EXPECT_EQ(s.procEventoNFe[1].InfEvento.tpEvento, teCancelamento);
    // Each procEventoNFe keeps the authority's answer in its retEvento list; the second one holds
    // the cancellation's protocol.
    EXPECT_EQ(s.procEventoNFe[1].retEvento.at(0).nProt, QStringLiteral("135240000000003"));

    // Receipt replies: protocols only for 104; another group tag is not the reply.
    TRetConsReciDFe em105(QStringLiteral("NFe"));
    em105.Leitor.Arquivo = QStringLiteral("<retConsReciNFe><cStat>105</cStat><protNFe><infProt><chNFe>1</chNFe></infProt></protNFe></retConsReciNFe>");
    EXPECT_TRUE(em105.LerXML());
    EXPECT_TRUE(em105.ProtDFe.empty());
    // The same text read as "CTe" fails, because retConsReciNFe is not that group's root.
    TRetConsReciDFe cte(QStringLiteral("CTe"));
    cte.Leitor.Arquivo = em105.Leitor.Arquivo;
    EXPECT_FALSE(cte.LerXML());

    // Broken texts are refused, not read as an empty success.
    for (const char* ruim : {"", "<retConsSitNFe><cStat>100</cSt", "<!DOCTYPE x [<!ENTITY e \"x\">]><retConsSitNFe>&e;</retConsSitNFe>"}) {
        // A fresh reader for each case, so nothing left from an earlier read can make a case pass.
        TRetConsSitNFe x;
        x.XmlRetorno = QString::fromUtf8(ruim);
        EXPECT_FALSE(x.LerXml()) << ruim;
    }
}
