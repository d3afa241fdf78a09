/*
 * Feeds reply texts to TretEnvNFe through its reader and checks what LerXml fills in: a receipt
 * wrapped in a SOAP envelope, a reply without the receipt group, inputs that must be refused, and
 * a reply that fails part-way. Each case goes through Ler, which loads the text before parsing.
 */
#include "fiscal/xml/RetEnvNFe.h"

#include <gtest/gtest.h>

using namespace zc::fiscal::xml;

namespace {

// The text must be in Leitor.Arquivo before LerXml runs; the helper hands back LerXml's own result
// so callers can assert success or failure.
bool Ler(TretEnvNFe& r, const char* xml)
{
    r.Leitor.Arquivo = QString::fromUtf8(xml);
    return r.LerXml();
}

}  // namespace

TEST(RetEnvNFeTest, LoteRecebidoComRecibo)
{
    TretEnvNFe r;
    ASSERT_TRUE(Ler(r, "<soap:Envelope><soap:Body><nfeResultMsg>"
                       "<retEnviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo>"
                       "<cUF>35</cUF><dhRecbto>2024-05-31T14:07:09-03:00</dhRecbto><infRec><nRec>351000000012345</nRec>"
                       "<tMed>1</tMed></infRec></retEnviNFe></nfeResultMsg></soap:Body></soap:Envelope>"));
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.verAplic, QStringLiteral("SP_NFE_PL009_V4"));
    EXPECT_EQ(r.cStat, 103);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Lote recebido com sucesso"));
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.infRec.nRec, QStringLiteral("351000000012345"));
    EXPECT_EQ(r.infRec.dhRecbto, QDateTime(QDate(2024, 5, 31), QTime(14, 7, 9)));
    EXPECT_EQ(r.infRec.tMed, 1);
}

TEST(RetEnvNFeTest, RespostasSemReciboOuSemGrupo)
{
    TretEnvNFe sincrono;
    ASSERT_TRUE(Ler(sincrono, "<retEnviNFe versao=\"4.00\"><tpAmb>9</tpAmb><cStat>104</cStat></retEnviNFe>"));
    EXPECT_EQ(sincrono.tpAmb, taProducao) << "an unknown environment reads as production";
    EXPECT_TRUE(sincrono.infRec.nRec.isEmpty());
    EXPECT_EQ(sincrono.infRec.tMed, 0);
    EXPECT_FALSE(sincrono.infRec.dhRecbto.isValid());

    // Empty text, a SOAP fault with no retEnviNFe and a cut-off element each make LerXml return
    // false with cStat still zero.
    for (const char* xml : {"", "<soap:Fault><faultstring>erro</faultstring></soap:Fault>", "<retEnviNFe><cStat>1"}) {
        SCOPED_TRACE(xml);
        TretEnvNFe r;
        EXPECT_FALSE(Ler(r, xml));
        EXPECT_EQ(r.cStat, 0);
    }
    TretEnvNFe malFormado;
    // Month 99 cannot be parsed, so reading stops at dhRecbto after cStat 103 was stored; the
    // object is not reset on failure.
    EXPECT_FALSE(Ler(malFormado, "<retEnviNFe><cStat>103</cStat><dhRecbto>2024-99-99T00:00:00</dhRecbto></retEnviNFe>"));
    EXPECT_EQ(malFormado.cStat, 103) << "values read before the failure stay";
}
