// The stock position and status log files that go back to the web shop, and the integration screen
// run over a real FTP server on 127.0.0.1.
#include "FtpServer.h"
#include "ShellFixture.h"
#include "SiteFileBuilder.h"

#include "core/widgets/Messages.h"
#include "platform/crypto/SecretBox.h"
#include "web/FrmIntSite.h"
#include "web/SiteStatusFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::web;

// Each test starts with branches 01 and 02, three books, four stock rows, two site orders and
// three order items, plus a fresh context and an empty output folder named saida.
class SiteStatusFilesTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        // When the base fixture skipped the test or failed, no rows are seeded and the rest of
        // SetUp is not run.
        if (IsSkipped() || HasFatalFailure()) return;
        addBranch("01", "Matriz");
        addBranch("02", "Filial");
        // Book 123 has a NULL ISBN, 000200 is reserved and in site orders, and 000300 has a stock
        // row without an atualizar mark.
        conn().execute("INSERT INTO livros (nbook, isbn1, title) VALUES ('123', NULL, 'SEM ISBN'), "
                       "('000200', '9788500000200', 'RESERVADO'), ('000300', '9788500000300', 'SEM MARCA')");
        // Only rows with atualizar 'S' are candidates. Branch 02's row for 123 is marked too, so
        // the tests can check that only the context's branch is exported and cleared.
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, reserva, disp_ff, atualizar) VALUES "
                       "('123', '01', 5, 0, 0, NULL, 'S'), ('000200', '01', 5, 0, 2, NULL, 'S'), "
                       "('000300', '01', 9, 0, 0, NULL, NULL), ('123', '02', 7, 0, 0, NULL, 'S')");
        // 4 units of 000200 in an open site order; a finished one does not count.
        conn().execute("INSERT INTO ctrped (nped, op, nsite, env, filial) VALUES (10, 'O', 4567, NULL, '01'), (11, 'O', 4568, 'F', '01')");
        // Order 11 has env 'F', so its 9 units of 000200 are not subtracted. The 000123 item of
        // order 10 is the one whose logsite column the log tests check.
        conn().execute("INSERT INTO orc (nped, nbook, qtde, qtbaixa, baixa) VALUES (10, '000200', 4, 0, 'R'), "
                       "(11, '000200', 9, 0, 'R'), (10, '000123', 3, 0, 'E')");
        ctx = context();
        folder = tempPath() + QStringLiteral("/saida");
        QDir().mkpath(folder);
    }
    void TearDown() override {
        // Releases the context before the base teardown runs.
        ctx.reset();
        ShellDbTest::TearDown();
    }
    // Reads the file as Latin-1 and requires a final CRLF, which it drops before splitting. For
    // example, "a\r\nb\r\n" yields {"a","b"}. Without a final CRLF the expectation fails, but two
    // characters are still chopped.
    QStringList lines(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        QString text = QString::fromLatin1(f.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    // The defaults make a site (vendedor SITE) log for branch 01 with invoice 0. The arq column is
    // left NULL, and that NULL marks the row as not yet sent.
    void addLog(int st, qint64 nsite, int nped, int nf = 0, const QString& vendedor = "SITE", const QString& filial = "01") {
        conn().execute("INSERT INTO logsite (nsite, stsite, nped, nf, serie, tpnf, vendedor, filial) VALUES (:s, :st, :p, :nf, '1', 'NE', :v, :f)",
                       {{":s", nsite}, {":st", st}, {":p", nped}, {":nf", nf}, {":v", vendedor}, {":f", filial}});
    }
    QString one(const QString& sql) { return conn().scalar(sql).toString(); }

    std::unique_ptr<core::AppContext> ctx;
    QString folder;
    core::MessageCapture messages;
};

TEST_P(SiteStatusFilesTest, StockFileOfTheMarkedProducts) {
    SiteStatusFiles files(*ctx);
    // The given moment is written into the file name after EST_ as year, month, day, hour, minute
    // and second digits.
    const QString name = files.GeraExportEstoque(folder, QDateTime(QDate(2025, 7, 15), QTime(14, 30, 5)));
    EXPECT_EQ(name, QStringLiteral("EST_20250715143005.TXT"));
    // 5 - 2 reserved - 4 in open site orders is written as 0, not -1; a product without ISBN ends
    // after the second comma; an unmarked product and another branch's row are left out.
    EXPECT_EQ(lines(QDir(folder).filePath(name)), (QStringList{"'000200',0,9788500000200", "'123   ',5,"}));
    // Writing the file clears branch 01's marks and leaves branch 02's mark in place.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM estoque WHERE filial = '01' AND atualizar IS NOT NULL").toInt(), 0);
    EXPECT_EQ(one("SELECT atualizar FROM estoque WHERE filial = '02'"), QStringLiteral("S"));
    // Nothing marked any more: no file.
    EXPECT_TRUE(files.GeraExportEstoque(folder).isEmpty());
}

TEST_P(SiteStatusFilesTest, StockFileThatCannotBeSavedKeepsTheMarks) {
    SiteStatusFiles files(*ctx);
    // The target folder does not exist, so saving throws. Both marked branch-01 rows keep 'S', so
    // marks are cleared only after the file is written.
    EXPECT_THROW(files.GeraExportEstoque(tempPath() + QStringLiteral("/nao/existe")), std::runtime_error);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM estoque WHERE filial = '01' AND atualizar = 'S'").toInt(), 2);
}

TEST_P(SiteStatusFilesTest, StatusLogLinesAndStamps) {
    // Another branch's log numbers count: text values are compared as numbers (9 < 10).
    addLog(3, 1, 1, 0, "SITE", "02");
    // The two earlier logs carry arq 9 and 10, so the next file number is one above 10.
    conn().execute("UPDATE logsite SET arq = '9'");
    addLog(3, 2, 2, 0, "SITE", "02");
    conn().execute("UPDATE logsite SET arq = '10' WHERE arq IS NULL");
    addLog(7, 4567, 10);                 // one sold-out item
    addLog(9, 4567, 10);                 // no cancelled item: no line, still stamped
    addLog(97, 4567, 10, 0);             // no invoice yet: no line, waits
    addLog(5, 77, 10);                   // plain status
    addLog(5, 77, 10, 0, "ANA");         // not from the site
    // Invoice 321 of order 50 supplies the carrier, the tracking code and the xml text for the
    // status-99 line.
    conn().execute("INSERT INTO ctr (nped, op, nf, serie, tpnf, transp, rastreamento) VALUES (50, '2', 321, '1', 'NE', 'COR', 'BR123456789BR')");
    conn().execute("INSERT INTO nfiscal (nped, xml) VALUES (50, '35250712345678000199550010000003211000003210')");
    // The orc row 900 is linked from movcli by nregant, which ties invoiced order 50 back to site
    // order 10's item.
    conn().execute("INSERT INTO orc (nreg, nped, nbook, qtde, baixa) VALUES (900, 10, '000200', 2, '2')");
    conn().execute("INSERT INTO movcli (nped, nbook, qtde, nregant) VALUES (50, '000200', 2, 900)");
    addLog(99, 4567, 10, 321);

    SiteStatusFiles files(*ctx);
    const QString name = files.GeraLogSite(folder);
    ASSERT_EQ(name, QStringLiteral("LOG11.TXT"));
    EXPECT_EQ(lines(QDir(folder).filePath(name)),
              (QStringList{"007" + QStringLiteral("00004567") + QString(24, ' '), "00012303", "00500000077" + QString(24, ' '),
                           "09900004567000000321COR   BR123456789B35250712345678000199550010000003211000003210", "000"}));
    // The reported item is stamped with the file number as soon as the file is generated.
    EXPECT_EQ(conn().scalar("SELECT logsite FROM orc WHERE nbook = '000123'").toInt(), 11);
    // The logs just written stay unstamped until GravaLogSite.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM logsite WHERE arq IS NOT NULL").toInt(), 2);  // not before the upload
    // GravaLogSite stamps the four logs taken by the last GeraLogSite (statuses 7, 9, 5 and 99)
    // with arq 11. The status-97 log and ANA's log stay NULL.
    files.GravaLogSite();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM logsite WHERE arq = '11'").toInt(), 4);
    EXPECT_TRUE(conn().scalar("SELECT arq FROM logsite WHERE stsite = 97").isNull());
    EXPECT_TRUE(conn().scalar("SELECT arq FROM logsite WHERE vendedor = 'ANA'").isNull());
    // The item already reported and the waiting invoice give no new file.
    EXPECT_TRUE(SiteStatusFiles(*ctx).GeraLogSite(folder).isEmpty());
}

// The FTP server serves the servidor folder to user loja01. The branch's dirftp 'loja' is the
// subfolder used for both uploads and downloads.
TEST_P(SiteStatusFilesTest, ScreenIntegratesOverFtp) {
    const QString served = tempPath() + QStringLiteral("/servidor");
    QDir().mkpath(served + QStringLiteral("/loja"));
    LocalFtpServer server(served, "ftp", QStringLiteral("loja01"), QStringLiteral("s3nha"), true);
    ASSERT_TRUE(server.ready());
    // The password is sealed with the default key file of the session's data folder before it is
    // stored in empresa.
    const QString sealed = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(ctx->session().Dirdados)).encrypt(QStringLiteral("s3nha"));
    conn().execute("UPDATE empresa SET userftp = 'loja01', senhaftp = :s, dirftp = 'loja' WHERE filial = '01'",
                   {{":s", sealed}});
    addLog(7, 4567, 10);
    // A stale log of the same name on the server is replaced, not appended to.
    QFile stale(served + QStringLiteral("/loja/LOG1.TXT"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("velho\r\n");
    stale.close();

    // The branch's next order file waits on the server.
    QFile swz(served + QStringLiteral("/loja/SWZ1.TXT"));
    ASSERT_TRUE(swz.open(QIODevice::WriteOnly));
    // The order file holds the header from swzHeader(0), then STATUS and FIM lines, each ending in
    // CRLF.
    swz.write((QStringList{zc::test::swzHeader(0), QStringLiteral("STATUS"), QStringLiteral("FIM")}.join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n")).toLatin1());
    swz.close();
    // The test server's port goes with the host name.
    conn().execute("UPDATE empresa SET ftp = :h WHERE filial = '01'", {{":h", QStringLiteral("127.0.0.1:%1").arg(server.port())}});
    TFrmIntSite form(*ctx);
    form.show();
    // The click lands 6 pixels in, at mid-height, so it hits the radio button's indicator.
    QTest::mouseClick(form.RBFtp, Qt::LeftButton, {}, QPoint(6, form.RBFtp->height() / 2));
    ASSERT_TRUE(form.RBFtp->isChecked());
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    // On failure, the first captured message is printed.
    EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown.front().text.toStdString());
    EXPECT_TRUE(form.LblOK->isVisible());
    const QStringList est = QDir(served + QStringLiteral("/loja")).entryList({QStringLiteral("EST_*.TXT")});
    ASSERT_EQ(est.size(), 1);
    EXPECT_EQ(lines(served + QStringLiteral("/loja/") + est.front()), (QStringList{"'000200',0,9788500000200", "'123   ',5,"}));
    // The number is 1 because no log had an arq yet. The stale "velho" content is gone.
    EXPECT_EQ(lines(served + QStringLiteral("/loja/LOG1.TXT")), (QStringList{"00700004567" + QString(24, ' '), "00012303", "000"}));
    EXPECT_EQ(one("SELECT arq FROM logsite"), QStringLiteral("1"));
    // The downloaded order file is recorded as swz 1 and saved into the form's integration folder.
    EXPECT_EQ(conn().scalar("SELECT swz FROM empresa WHERE filial = '01'").toInt(), 1);
    EXPECT_TRUE(QFile::exists(QDir(form.IntegrationFolder()).filePath(QStringLiteral("SWZ1.TXT"))));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM estoque WHERE filial = '01' AND atualizar IS NOT NULL").toInt(), 0);
}

TEST_P(SiteStatusFilesTest, ScreenWithAnUnreachableServerChangesNothing) {
    // This server is set up in "drop" mode.
    LocalFtpServer server(tempPath(), "drop");
    ASSERT_TRUE(server.ready());
    conn().execute("UPDATE empresa SET ftp = :h WHERE filial = '01'", {{":h", QStringLiteral("127.0.0.1:%1").arg(server.port())}});
    addLog(7, 4567, 10);
    TFrmIntSite form(*ctx);
    form.show();
    QTest::mouseClick(form.RBFtp, Qt::LeftButton, {}, QPoint(6, form.RBFtp->height() / 2));
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.front().text, QStringLiteral("Não foi possivel conectar ao servidor.\n Tente novamente mais tarde"));
    EXPECT_FALSE(form.LblOK->isVisible());
    // All three marks remain: branch 01's two and branch 02's one.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM estoque WHERE atualizar = 'S'").toInt(), 3);
    EXPECT_TRUE(conn().scalar("SELECT arq FROM logsite").isNull());
    // GeraLogSite alone stamps this item, as the earlier test shows. After the failed connection
    // it is still NULL.
    EXPECT_TRUE(conn().scalar("SELECT logsite FROM orc WHERE nbook = '000123'").isNull());
}

ZC_DB_TEST_SUITE(SiteStatusFilesTest);
