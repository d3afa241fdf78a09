// The sales panel's daily file: its lines, the screen of the menu entry and the run at start-up.
#include "shell/ShellFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "integration/SalesPanelFile.h"
#include "integration/forms/FrmEsphera.h"
#include "platform/db/Query.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;

// Each case pairs an op and bx code with a value and the expected line. Op "2" and "I" are written
// as VENDA with the value as given. Op "4" is DEV with the value negated. Op "0" with bx "2" is
// CANC VENDA, negated, and op "0" with bx "4" is CANC DEV, kept positive. Values use a decimal
// comma, no trailing zeros and no thousands separator: 12.5 gives "12,5", 50.0 gives "50" and
// 1234567.89 gives "1234567,89".
TEST(SalesPanelLineTest, KindSignAndDecimalComma) {
    struct Case { const char* op; const char* bx; double v; const char* line; };
    const Case cases[] = {
        {"2", "", 50.0, "1234;2025-03-03 14:35:00;50;VENDA"},
        {"4", "", 12.5, "1234;2025-03-03 14:35:00;-12,5;DEV"},
        {"0", "2", 7.05, "1234;2025-03-03 14:35:00;-7,05;CANC VENDA"},
        {"0", "4", 30.1, "1234;2025-03-03 14:35:00;30,1;CANC DEV"},
        {"I", "", 1234567.89, "1234;2025-03-03 14:35:00;1234567,89;VENDA"},
    };
    // Number, date and time are the same in every case, so only kind, sign and number format vary.
    // The hour "14:35" always comes out as "14:35:00", and op and bx are streamed so a failure
    // names its case.
    for (const Case& c : cases) {
        integration::SalesPanelRow r;
        r.nped = 1234;
        r.op = QString::fromLatin1(c.op);
        r.bx = QString::fromLatin1(c.bx);
        r.dtped = QDate(2025, 3, 3);
        r.hora = QStringLiteral("14:35");
        r.vlped = c.v;
        EXPECT_EQ(integration::SalesPanelLine(r), QString::fromLatin1(c.line)) << c.op << c.bx;
    }
}

// Each test starts from one cfg row with the panel switched on. lastReported reads that same row
// by its nrohd, so SetUp and lastReported must use the same key. The early return leaves the
// insert out when the base fixture skipped or failed.
class SalesPanelFileTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu, esphera) VALUES ('4242', '01', '1', 0, 1)");
    }
    // An empty bx is stored as SQL NULL, not as an empty string, so op "0" rows without a bx carry
    // a null. The branch defaults to "01", the one set in cfg.
    void doc(int nped, const char* op, const char* bx, const QDate& d, const char* hora, double v, const char* filial = "01") {
        conn().execute("INSERT INTO ctr (nped, op, bx, dtped, hora, vlped, filial) VALUES (:n, :o, :b, :d, :h, :v, :f)",
                       {{":n", nped}, {":o", op}, {":b", bx[0] ? QVariant(bx) : QVariant()}, {":d", d}, {":h", hora}, {":v", v}, {":f", filial}});
    }
    // The name is stamped with the real current date, not with the period reported. A run on any
    // day therefore writes VENDAS_<that day>.txt under ESPHERA in the temp folder.
    QString fileOfToday() const {
        return QDir(tempPath()).filePath("ESPHERA/VENDAS_" + QDate::currentDate().toString("yyyyMMdd") + ".txt");
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        // A missing or unreadable file gives an empty array, so it fails the content comparison
        // instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The tests expect an invalid date here while nothing has been recorded.
    QDate lastReported() { return db::Query::toDate(conn().scalar("SELECT dtesphera FROM cfg WHERE nrohd = '4242'")); }
    // Types day, month and two-digit year as keystrokes, then leaves the field with Tab.
    // editingFinished is emitted directly so handlers tied to it run before the date is checked.
    // The ASSERT only ends this helper, not the calling test.
    static void typeDate(core::DateEdit* e, const QDate& d) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, d.toString("ddMMyy"));
        QTest::keyClick(e, Qt::Key_Tab);
        emit e->editingFinished();
        ASSERT_EQ(e->date(), d);
    }
};

// Of the seven documents, only 1234, 1235, 1236 and 1237 belong to the period 3 to 4 March.
// Zero-value rows, op "E" and later days are left out. The 02 row shows the branch does not
// filter. trigger() blocks inside the modal form's loop, so the zero-delay timer drives the form
// from inside it. driven proves the form was found.
TEST_P(SalesPanelFileTest, MenuEntryWritesThePeriodAndRecordsItsEnd) {
    const QDate day(2025, 3, 3);
    doc(1234, "2", "", day, "14:35", 50);
    doc(1236, "4", "", day, "15:00", 12.5, "02");        // another branch's return
    doc(1235, "0", "L", day.addDays(1), "09:05", 8);     // a cancelled sale, next day
    doc(1237, "0", "4", day, "16:10", 20);               // a cancelled return
    doc(1238, "2", "", day, "17:00", 0);                 // no value: left out
    doc(1239, "E", "", day, "17:00", 40);                // a shipment: left out
    doc(1240, "2", "", day.addDays(2), "10:00", 99);     // after the period
    addBranch("01", "Matriz");
    addUser("ANA", "pw", {});
    shell::TFrmPrincipal main(context());
    shell::Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, shell::Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    QAction* a = main.menus()->action(QStringLiteral("aUtil_Esphera"));
    ASSERT_TRUE(a);
    core::MessageCapture messages;
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<integration::TFrmEsphera*>(QApplication::activeModalWidget());
        if (!f) return;
        driven = true;
        // The end date opens on yesterday by the application clock.
        EXPECT_EQ(f->DtFim->date(), main.context().clock().pegaData().addDays(-1));
        typeDate(f->DtInicio, day);
        typeDate(f->DtFim, day.addDays(1));
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Arquivo de vendas ESPHERA criado"));
        // A period without sales: a message, no new file and the last reported day kept.
        QFile::remove(fileOfToday());
        messages.clear();
        typeDate(f->DtInicio, day.addDays(10));
        typeDate(f->DtFim, day.addDays(11));
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem vendas nessa data"));
        // After a period without sales the OK button is usable again, so the user can pick another
        // period.
        EXPECT_TRUE(f->BtnOK->isEnabled());
        f->close();
    });
    a->trigger();
    ASSERT_TRUE(driven);
    // The file was removed before the empty run, and its absence shows that run wrote nothing. The
    // recorded date stays at the first period's end, 4 March, not the empty period's end.
    EXPECT_FALSE(QFile::exists(fileOfToday()));
    EXPECT_EQ(lastReported(), day.addDays(1));
}

// Lines end in CRLF and follow document number, not date: 1235 of 4 March comes between 1234 and
// 1236 of 3 March. The progress bar ends at 4, the number of documents written.
TEST_P(SalesPanelFileTest, FileContents) {
    const QDate day(2025, 3, 3);
    doc(1234, "2", "", day, "14:35", 50);
    doc(1236, "4", "", day, "15:00", 12.5, "02");
    doc(1235, "0", "L", day.addDays(1), "09:05", 8);
    doc(1237, "0", "4", day, "16:10", 20);
    doc(1238, "2", "", day, "17:00", 0);
    doc(1239, "E", "", day, "17:00", 40);
    // The form is built directly rather than through the menu, so the clicks run without a modal
    // loop.
    auto ctx = context();
    core::MessageCapture messages;
    integration::TFrmEsphera f(*ctx);
    f.show();
    typeDate(f.DtInicio, day);
    typeDate(f.DtFim, day.addDays(1));
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(readAll(fileOfToday()),
              "ID;DATA;VALOR;TIPO\r\n"
              "1234;2025-03-03 14:35:00;50;VENDA\r\n"
              "1235;2025-03-04 09:05:00;-8;CANC VENDA\r\n"
              "1236;2025-03-03 15:00:00;-12,5;DEV\r\n"
              "1237;2025-03-03 16:10:00;20;CANC DEV\r\n");
    EXPECT_EQ(f.Barra1->value(), 4);
}

// The last reported day is 5 days ago, both in cfg and in the session. Only days after it and
// before today are sent, so documents 11 (3 days ago) and 12 (yesterday) are written. 10 is
// already reported and 13 is today's. The recorded date becomes yesterday, and nothing is shown to
// the user.
TEST_P(SalesPanelFileTest, StartUpReportsEveryPendingDayUpToYesterday) {
    auto ctx = context();
    const QDate today = ctx->clock().pegaData();
    conn().execute("UPDATE cfg SET dtesphera = :d", {{":d", today.addDays(-5)}});
    doc(10, "2", "", today.addDays(-5), "10:00", 1);   // already reported
    doc(11, "2", "", today.addDays(-3), "10:00", 2);
    doc(12, "4", "", today.addDays(-1), "11:00", 3);   // a return on a day without sales
    doc(13, "2", "", today, "12:00", 4);               // today: the next run's
    auto& s = ctx->session();
    core::MessageCapture messages;
    // Switched off: nothing.
    s.vEsphera = false;
    s.vDtEsphera = today.addDays(-5);
    integration::ArqEsphera(*ctx, nullptr);
    EXPECT_FALSE(QFile::exists(fileOfToday()));

    s.vEsphera = true;
    integration::ArqEsphera(*ctx, nullptr);
    const QByteArray want = "ID;DATA;VALOR;TIPO\r\n11;" + today.addDays(-3).toString("yyyy-MM-dd").toLatin1() +
                            " 10:00:00;2;VENDA\r\n12;" + today.addDays(-1).toString("yyyy-MM-dd").toLatin1() + " 11:00:00;-3;DEV\r\n";
    EXPECT_EQ(readAll(fileOfToday()), want);
    EXPECT_EQ(lastReported(), today.addDays(-1));
    EXPECT_TRUE(messages.shown.empty());

    // Run again the same day: nothing pending, the file stays as it was.
    QFile::remove(fileOfToday());
    // The recorded date is now yesterday, so nothing is pending; removing the file first proves
    // that no file is written.
    integration::ArqEsphera(*ctx, nullptr);
    EXPECT_FALSE(QFile::exists(fileOfToday()));
}

// A plain file named ESPHERA takes the folder's place, so the sales file cannot be written. The
// user sees a critical message, and dtesphera stays unset.
TEST_P(SalesPanelFileTest, UnwritableFolderIsReportedAndNothingRecorded) {
    doc(1, "2", "", QDate(2025, 3, 3), "10:00", 5);
    // A plain file where the folder should be.
    QFile block(QDir(tempPath()).filePath("ESPHERA"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    auto ctx = context();
    core::MessageCapture messages;
    integration::TFrmEsphera f(*ctx);
    f.show();
    typeDate(f.DtInicio, QDate(2025, 3, 3));
    typeDate(f.DtFim, QDate(2025, 3, 3));
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().icon, core::MsgIcon::Critical);
    EXPECT_FALSE(lastReported().isValid());
}

ZC_DB_TEST_SUITE(SalesPanelFileTest);
