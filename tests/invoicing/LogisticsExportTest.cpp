// A stored sale handed to the logistics operator from the monitor's synchronisation: the product file
// and the order file (the order's NF-e with note number 0 and the logistics block) go up to a real
// FTP server as a pair and the order waits for the reply; without item rows the order stays with the
// message.
#include "InvoicingFixture.h"

#include "catalog_register/FtpServer.h"
#include "core/widgets/Messages.h"
#include "platform/crypto/SecretBox.h"
#include "shipping/logistics/forms/FrmExpedLog.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

using namespace zc;

class LogisticsExportTest : public test::InvoicingTest {};

TEST_P(LogisticsExportTest, SynchronisingSendsTheOrderAndProductFiles) {
    test::SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    test::PedidoTeste p = venda(QStringLiteral("000100"));
    orders::AuxPed& l = p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
    l.BASEICMS = l.VALOR;
    l.ALIQICMS = Money::fromDouble(18);
    l.VICMS = l.VALOR.mulRate(Money::fromDouble(18)).divBy(100).rounded(2);
    p.totalizar();
    int nped = 0;
    ASSERT_FALSE(gravarVenda(p, nped).isEmpty());

    const QString remoto = tempPath() + "/ftp";
    QDir().mkpath(remoto + "/Troca/Retornos");
    LocalFtpServer ftp(remoto, "ftp", "log", "s3nha", true);
    ASSERT_TRUE(ftp.ready());
    const QString selada = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(ctx().session().Dirdados)).encrypt("s3nha");
    conn().execute("UPDATE empresa SET ftp_log = 'Lumbrat', ftp_site = '127.0.0.1', porta_log = :p, userftp_site = 'log', "
                   "senhaftp_site = :s, ftppassivo_site = 1, dirftp_site = 'Troca', dir_log = :dl WHERE filial = '001'",
                   {{":p", ftp.port()}, {":s", selada}, {":dl", tempPath() + "/LOG"}});
    conn().execute("UPDATE ctr SET st_log = 0, npedcli = 'PC-7' WHERE nped = :n", {{":n", nped}});
    conn().execute("INSERT INTO ctr (nped, cliforn, tipo, filial, es, op, dtped, st_log) VALUES (9999, '000100', 'C', '001', 'S', '2', :d, 0)",
                   {{":d", ctx().clock().pegaData()}});
    ctx().session().vSNFisc = "1";
    // The product type carries what the tax check of the rebuilt note needs.
    conn().execute("UPDATE tipo_produto SET cstnac = '00' WHERE codigo = 'L'");

    core::MessageCapture messages;
    shipping::TFrmExpedLog f(ctx());
    f.show();
    QTest::mouseClick(f.BtnSinc, Qt::LeftButton);

    EXPECT_EQ(conn().scalar("SELECT st_log FROM ctr WHERE nped = :n", {{":n", nped}}).toInt(), 1);
    const QStringList arquivos = QDir(remoto + "/Troca").entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(arquivos.size(), 2) << arquivos.join(' ').toStdString();
    EXPECT_EQ(arquivos[0].left(44), arquivos[1].left(44));   // one key joins the pair
    EXPECT_TRUE(arquivos[0].endsWith("-ped.xml"));
    EXPECT_TRUE(arquivos[1].endsWith("-pro.xml"));
    QFile ped(remoto + "/Troca/" + arquivos[0]);
    ASSERT_TRUE(ped.open(QIODevice::ReadOnly));
    const QByteArray texto = ped.readAll();
    EXPECT_TRUE(texto.contains("<nNF>0</nNF>"));
    EXPECT_TRUE(texto.contains("<infLogistica><cNomeFantasia>"));
    EXPECT_TRUE(texto.contains("<cIdPedidoERP>" + QByteArray::number(nped) + "</cIdPedidoERP>"));
    EXPECT_TRUE(texto.contains("<cNumeroPedidoCliente>PC-7</cNumeroPedidoCliente>"));
    EXPECT_TRUE(texto.contains("<cCepEntrega>01310-100</cCepEntrega>"));
    EXPECT_TRUE(texto.endsWith("</infLogistica></infNFe></NFe>"));
    EXPECT_EQ(texto.count("</infNFe>"), 1);

    // The order without item rows stays at 0 with the products message.
    EXPECT_EQ(conn().scalar("SELECT st_log FROM ctr WHERE nped = 9999").toInt(), 0);
    bool avisou = false;
    for (const auto& m : messages.shown)
        avisou |= m.text.startsWith("Ocorreu um erro ao criar o arquivo de produtos para a logística");
    EXPECT_TRUE(avisou);
}

ZC_DB_TEST_SUITE(LogisticsExportTest);
