// The workstation's receipt printer as the cfg row names it, read on both databases and used for a
// sale receipt.

#include "CupomTestSupport.h"
#include "common/DbFixture.h"
#include "fiscal/danfe/ImprimirCupom.h"

using namespace zc::fiscal::danfe;
using namespace zc::fiscal::danfe::teste;

class CupomConfigTest : public zc::test::DbTest {};

TEST_P(CupomConfigTest, LeImpressoraDaMaquinaEImprimeNelaComOsAjustes) {
    const QString porta = tempPath() + QStringLiteral("/cupom.prn");
    QFile(porta).open(QIODevice::WriteOnly);
    conn().execute("INSERT INTO cfg (nrohd, filial, mcupom, portac, salto_cupom, imprime1linha) "
                   "VALUES (:h, :f, :m, :p, 3, 1)",
                   {{":h", "4242"}, {":f", "001"}, {":m", "Bematech"}, {":p", porta}});
    conn().execute("INSERT INTO cfg (nrohd, filial, mcupom) VALUES ('4242', '002', '')");

    EXPECT_FALSE(LerCupomConfig(conn(), QStringLiteral("4242"), QStringLiteral("002")).TemImpressora());
    EXPECT_FALSE(LerCupomConfig(conn(), QStringLiteral("9999"), QStringLiteral("001")).TemImpressora());
    const CupomConfig cfg = LerCupomConfig(conn(), QStringLiteral("4242"), QStringLiteral("001"));
    ASSERT_TRUE(cfg.TemImpressora());
    EXPECT_EQ(cfg.MCUPOM, QStringLiteral("Bematech"));
    EXPECT_EQ(cfg.PORTAC, porta);
    EXPECT_EQ(cfg.SALTO_CUPOM, 3);
    EXPECT_TRUE(cfg.IMPRIME1LINHA);

    ImprimirCupomNFCe(NotaNFCe(), CupomOpcoes{cfg});
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // One line per item, the Bematech's condensed mode and partial cut after the three lines.
    EXPECT_TRUE(bytes.contains("\x0F" "001 000123 DOM CASMURRO - MACHADO DE ASSIS"));
    EXPECT_TRUE(bytes.contains("2 UN X 34,90 69,80\n"));
    EXPECT_TRUE(bytes.endsWith("\n\n\n\x1Bm"));
}

ZC_DB_TEST_SUITE(CupomConfigTest);
