// The remittance screens as a user drives them from the main window: the issued slips of an account
// found, written into the bank's file through the remittance dialog, and recorded as sent. The file
// is checked field by field and the receivables row by row afterwards.
#include "SlipFixture.h"

#include "boletos/SlipRemittance.h"
#include "boletos/forms/FrmGravaRemessa.h"
#include "boletos/forms/FrmRemAvulsa.h"
#include "boletos/forms/FrmRemessa.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zc;
using namespace zc::boletos;

namespace {

class RemittanceScreensTest : public test::SlipScreenTest {
protected:
    // Base setup may skip the test or fail fatally, for example when no database is available. The
    // early return keeps the INSERT off a connection that is not there. `today` is read once, so
    // every relative date in a test comes from the same day.
    void SetUp() override {
        SlipScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The code '341/109' inserted here is the value issue() writes into movfin.banco, the one
        // chooseAccount() selects, and the row fileNumber() reads.
        conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, localpg, seq) "
                       "VALUES ('001', '341/109', 'Itaú', '12345', '123456', '', '109', 'Pagável em qualquer banco', 0)");
        today = QDate::currentDate();
    }
    // Marks a receivable as a slip issued on the Itaú account.
    void issue(int nreg, const QString& nrobanco, const QDate& issued, const QDate& due = {}) {
        // Each slip gets the document number "DOC<nreg>" and its issue date in dt_docto. The
        // period search compares against dt_docto: b[2], issued ten days back, falls outside the
        // default seven-day window.
        conn().execute("UPDATE movfin SET banco = '341/109', nrobanco = :n, ndocto = :d, dt_docto = :i WHERE nreg = :r",
                       {{":n", nrobanco}, {":d", "DOC" + QString::number(nreg)}, {":i", issued}, {":r", nreg}});
        // A default-constructed QDate is invalid, so without a `due` argument the sale's own
        // dtpgto is left as it was.
        if (due.isValid()) conn().execute("UPDATE movfin SET dtpgto = :d WHERE nreg = :r", {{":d", due}, {":r", nreg}});
    }
    // Returns the order's slip receivables (fpg 'BR') in nreg order, so indexes 0 to 2 are the
    // instalments in the order they were created. The tests assert three per sale before using
    // them.
    QList<int> receivables(int nped) {
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
        q.bind(":n", nped).exec();
        QList<int> out;
        while (q.next()) out << q.toInt("nreg");
        return out;
    }
    // Reads every movfin row with rem_banco = 1 across all orders, ascending by nreg. Expected
    // lists must therefore be written in nreg order.
    QList<int> sent() {
        QList<int> out;
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE rem_banco = 1 ORDER BY nreg");
        q.exec();
        while (q.next()) out << q.toInt("nreg");
        return out;
    }
    // COALESCE turns a null ultarq into 0, so an account that never stored a file number compares
    // equal to 0.
    int fileNumber() { return conn().scalar("SELECT COALESCE(ultarq, 0) FROM configbol WHERE codigo = '341/109'").toInt(); }
    // Returns an empty list when the file cannot be opened. A missing file then fails the size
    // assertion instead of crashing on an index.
    static QStringList records(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray all = f.readAll();
        // The file must end with CRLF. Splitting then leaves one empty trailing piece, which
        // removeLast() drops. Example: "A\r\nB\r\n" splits to ["A","B",""] and ends as ["A","B"].
        EXPECT_TRUE(all.endsWith("\r\n"));
        // Latin-1 maps each byte to one character, so positions passed to at() are byte positions
        // in the file.
        QStringList out = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
        out.removeLast();
        return out;
    }
    // Characters from..to (1-based, inclusive) of a record.
    static QString at(const QString& record, int from, int to) { return record.mid(from - 1, to - from + 1); }

    QDate today;
};

// Of the six receivables over two sales, only a[0] and a[1] are expected in the file. a[2] is past
// due, b[0] was sent before, b[1] carries another wallet, and b[2] was issued before the period.
TEST_P(RemittanceScreensTest, PeriodRemittanceWritesTheItauFileAndRecordsTheSlipsAsSent) {
    const QList<int> a = receivables(saveSlipSale());
    const QList<int> b = receivables(saveSlipSale());
    ASSERT_EQ(a.size(), 3);
    ASSERT_EQ(b.size(), 3);
    issue(a[0], "109000001016", today.addDays(-2));                    // sent by this run
    issue(a[1], "109000001024", today);                                // sent by this run
    issue(a[2], "109000001032", today, today.addDays(-1));             // already due
    issue(b[0], "109000001040", today);
    conn().execute("UPDATE movfin SET rem_banco = 1 WHERE nreg = :r", {{":r", b[0]}});   // sent before
    issue(b[1], "175000001059", today);                                // another wallet
    issue(b[2], "109000001067", today.addDays(-10));                   // issued before the period
    const QString path = tempPath() + "/itau.rem";
    auto main = mainWindow();
    core::MessageCapture messages;

    // The first search runs before any account is chosen, so it must only show the select-account
    // message and find nothing.
    withScreen<TFrmRemessa>(*main, "aBol_Remessa", [&](TFrmRemessa& f) {
        EXPECT_EQ(f.DtIni->date(), today.addDays(-7));
        EXPECT_EQ(f.DtFim->date(), today);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), kMsgSelecioneBancoCarteira);
        chooseAccount(f.CbBanco, "341/109");
        EXPECT_EQ(f.LblConta->text(), "Conta: 123456");
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        // Two slips totalling 55,00: 30,00 and 25,00, the same amounts the detail records carry in
        // cents.
        ASSERT_EQ(f.slips().size(), 2);
        EXPECT_EQ(f.LblQtde->text(), "Boletos:   2");
        EXPECT_EQ(f.LblTotal->text(), "Valor Total:   55,00");
        // The report button stays disabled until a file has been written from this screen.
        EXPECT_FALSE(f.BtnRelatorio->isEnabled());

        bool previewed = false;
        // The handler is registered before the BtnArquivo click that opens the dialog. The preview
        // handler nested inside is likewise registered before the second OK, which writes the file
        // and opens the preview. The first OK with an empty name only shows a message.
        onModal<TFrmGravaRemessa>([&](TFrmGravaRemessa& d) {
            EXPECT_EQ(d.LblBanco->text(), "Banco: 341/109 Itaú");
            EXPECT_EQ(d.LblValor->text(), "Boletos: 2         Total: 55,00");
            EXPECT_TRUE(d.NomeArq->text().isEmpty());
            QTest::mouseClick(d.BtnOK, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), kMsgDigiteArquivo);
            QTest::keyClicks(d.NomeArq, path);
            onModal<core::TFrmPreview>([&](core::TFrmPreview& p) {
                previewed = true;
                EXPECT_EQ(p.TituloRelatorio, "Remessa de Boletos impressos p/ Banco");
                p.close();
            });
            QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnArquivo, Qt::LeftButton);
        EXPECT_TRUE(previewed);
        EXPECT_TRUE(f.BtnRelatorio->isEnabled());
        // The screen keeps the absolute path of the file it last wrote.
        EXPECT_EQ(f.lastFile(), QFileInfo(path).absoluteFilePath());
    });

    // b[0] stays recorded from before. a[2], b[1] and b[2] were never offered, so they stay
    // unsent.
    EXPECT_EQ(sent(), (QList<int>{a[0], a[1], b[0]}));
    // The header's positions 395 to 400 below hold the record sequence number, not a file number.
    EXPECT_EQ(fileNumber(), 0);   // Itaú files carry no file number
    const QStringList rec = records(path);
    // Each record is 400 characters wide, and the sequence number at positions 395 to 400 counts
    // them: 000001 for the header, 000002 for the first slip.
    ASSERT_EQ(rec.size(), 4);   // header, two slips, trailer
    for (const QString& r : rec) EXPECT_EQ(r.size(), 400);
    EXPECT_EQ(at(rec[0], 1, 9), "01REMESSA");
    EXPECT_EQ(at(rec[0], 77, 79), "341");
    EXPECT_EQ(at(rec[0], 395, 400), "000001");
    // First slip: 30,00 due 10/01/2030, slip number 00000101 of wallet 109.
    EXPECT_EQ(at(rec[1], 63, 70), "00000101");
    EXPECT_EQ(at(rec[1], 84, 86), "109");
    // Due date in ddMMyy and value in cents at 13 digits: 0000000003000 is 30,00.
    EXPECT_EQ(at(rec[1], 121, 126), "100130");
    EXPECT_EQ(at(rec[1], 127, 139), "0000000003000");
    EXPECT_EQ(at(rec[1], 395, 400), "000002");
    EXPECT_EQ(at(rec[2], 63, 70), "00000102");
    EXPECT_EQ(at(rec[2], 127, 139), "0000000002500");
    // The trailer record starts with "9".
    EXPECT_EQ(at(rec[3], 1, 1), "9");

    // Sent slips are not offered again.
    withScreen<TFrmRemessa>(*main, "aBol_Remessa", [&](TFrmRemessa& f) {
        // A fresh screen instance searches the same account and period again. With rem_banco now
        // set on both slips, none remains to offer.
        chooseAccount(f.CbBanco, "341/109");
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        EXPECT_TRUE(f.slips().isEmpty());
        EXPECT_EQ(messages.lastText(), "Não há boletos emitidos para este banco, neste período");
    });
}

TEST_P(RemittanceScreensTest, SingleSlipsChosenByHandAndAFileThatCannotBeWrittenRecordsNothing) {
    const int sale = saveSlipSale();
    const QList<int> a = receivables(sale);
    const QList<int> b = receivables(saveSlipSale());
    // Slip numbers 109000002010, 109000002020 and 109000002030, all issued 30 days back. The
    // single-slip screen still finds them, so it does not apply the period window that the other
    // screen uses.
    for (int i = 0; i < 3; ++i) issue(a[i], QStringLiteral("10900000%1").arg(201 + i) + "0", today.addDays(-30));
    issue(b[0], "109000003010", today);
    // b[0] gets fiscal document 777, the number typed below together with the order number.
    conn().execute("UPDATE movfin SET nf = 777 WHERE nreg = :r", {{":r", b[0]}});
    const QString path = tempPath() + "/avulsa.rem";
    auto main = mainWindow();
    core::MessageCapture messages;

    withScreen<TFrmRemAvulsa>(*main, "aBol_RemAvulsa", [&](TFrmRemAvulsa& f) {
        chooseAccount(f.CbBanco, "341/109");
        // With an order and a fiscal document both given, the order decides.
        QTest::keyClicks(f.Ped, QString::number(sale));
        QTest::keyClicks(f.NF, "777");
        QTest::keyClick(f.Ped, Qt::Key_Return);
        ASSERT_EQ(f.slips().size(), 3);
        // Double-clicking row 2 twice leaves it unchosen again. Rows 0 and 1 stay chosen: 30,00
        // plus 25,00 gives the 55,00 checked next.
        doubleClickRow(f.Grid, 0);
        doubleClickRow(f.Grid, 2);
        doubleClickRow(f.Grid, 2);
        doubleClickRow(f.Grid, 1);
        EXPECT_EQ(f.LblQtde->text(), "Qtde: 2");
        EXPECT_EQ(f.LblTotal->text(), "Total: 55,00");
        // With everything chosen the total is 80,00, the three instalments together, and the
        // button's label switches to unchoose. A second click clears every choice.
        QTest::mouseClick(f.BtnTodos, Qt::LeftButton);
        EXPECT_EQ(f.BtnTodos->text(), "&Desmarca");
        EXPECT_EQ(f.LblTotal->text(), "Total: 80,00");
        QTest::mouseClick(f.BtnTodos, Qt::LeftButton);
        EXPECT_EQ(f.LblQtde->text(), "Qtde: 0");
        // Only row 1 is chosen for the file, matching the single detail record and the single sent
        // slip checked at the end.
        doubleClickRow(f.Grid, 1);

        // A folder in place of the file: the dialog says so and stays open; nothing is recorded.
        onModal<TFrmGravaRemessa>([&](TFrmGravaRemessa& d) {
            // tempPath() is a folder, so the file cannot be created there.
            QTest::keyClicks(d.NomeArq, tempPath());
            QTest::mouseClick(d.BtnOK, Qt::LeftButton);
            EXPECT_TRUE(messages.lastText().startsWith(kMsgErroCriacaoArquivo)) << messages.lastText().toStdString();
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.BtnOK->isEnabled());
            d.NomeArq->clear();
            QTest::keyClicks(d.NomeArq, path);
            onModal<core::TFrmPreview>([](core::TFrmPreview& p) { p.close(); });
            QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnArquivo, Qt::LeftButton);

        // A new search starts with nothing chosen; the fiscal document alone finds its slip.
        f.Ped->clear();
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f.slips().size(), 1);
        EXPECT_EQ(f.slips().first().nreg, b[0]);
        EXPECT_EQ(f.LblQtde->text(), "Qtde: 0");
        EXPECT_EQ(f.LblTotal->text(), "Total: 0,00");
    });
    // Only a[1] is recorded as sent. The failed attempt on the folder recorded nothing.
    EXPECT_EQ(sent(), QList<int>{a[1]});
    EXPECT_EQ(fileNumber(), 0);
    const QStringList rec = records(path);
    // Header, one detail and trailer: three records.
    ASSERT_EQ(rec.size(), 3);
    EXPECT_EQ(at(rec[1], 63, 70), "00000202");
    EXPECT_EQ(at(rec[1], 127, 139), "0000000002500");
}

TEST_P(RemittanceScreensTest, BanksWithoutAWriterAreRefusedBeforeTheDialog) {
    // This account is left without a file writer, and the screen refuses it with kMsgSemDriver
    // before the write dialog opens.
    conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, carteira, seq) "
                   "VALUES ('001', '422/01', 'Safra', '1234', '12345', '01', 0)");
    const int sale = saveSlipSale();
    const QList<int> a = receivables(sale);
    conn().execute("UPDATE movfin SET banco = '422/01', nrobanco = '0000001', dt_docto = :t WHERE nreg = :r",
                   {{":t", today}, {":r", a[0]}});
    auto main = mainWindow();
    core::MessageCapture messages;
    withScreen<TFrmRemessa>(*main, "aBol_Remessa", [&](TFrmRemessa& f) {
        chooseAccount(f.CbBanco, "422/01");
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f.slips().size(), 1);
        QTest::mouseClick(f.BtnArquivo, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), kMsgSemDriver);
    });
    // After the refusal, no slip is recorded as sent.
    EXPECT_TRUE(sent().isEmpty());
}

ZC_DB_TEST_SUITE(RemittanceScreensTest);

}  // namespace
