// The thermal label screen as a user drives it: products searched and added, copies corrected, rows
// deleted, and the labels printed through each printer route into a file standing for the printer.
#include "SaveFixture.h"

#include "core/widgets/Messages.h"
#include "labels/forms/FrmEtiqCB.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace zc;

namespace {

// Finds a descendant widget by object name, recording a non-fatal failure that names it when
// absent.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Gives 000011 and 000012 ISBNs, creates the data folder, and points the session's data folder and
// thermal printer path into the temporary folder; 000013 is left as seeded, and the tests show it
// has no ISBN.
class FrmEtiqCBTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE livros SET isbn1 = '8535902775', title = 'Dom Casmurro' WHERE nbook = '000011'");
        conn().execute("UPDATE livros SET isbn1 = '9788500000001' WHERE nbook = '000012'");
        data = tempPath() + QStringLiteral("/dados/");
        QDir().mkpath(data);
        printer = tempPath() + QStringLiteral("/etiquetas.prn");
        ctx().session().Dirdados = data;
        ctx().session().vImpEtiq = printer;
    }
    // Returns and then truncates what the printer file holds, so each print in a test is read
    // alone; a file that cannot be opened yields an empty array.
    QByteArray printed() {
        QFile f(printer);
        if (!f.open(QIODevice::ReadWrite)) return {};
        const QByteArray b = f.readAll();
        f.resize(0);
        return b;
    }
    // Searches a code and includes it with the copies, as typed.
    void include(labels::TFrmEtiqCB& f, const char* code, const char* copies, const char* price = nullptr) {
        auto* cod = child<QLineEdit>(f, "EdtCod");
        cod->setFocus();
        QTest::keyClicks(cod, code);
        QTest::keyClick(cod, Qt::Key_Return);
        auto* qtde = child<QLineEdit>(f, "EdtQtde");
        qtde->selectAll();
        QTest::keyClicks(qtde, copies);
        if (price) {
            auto* pr = child<QLineEdit>(f, "EdtPrUnit");
            pr->selectAll();
            QTest::keyClicks(pr, price);
        }
        QTest::keyClick(qtde, Qt::Key_Return);
    }
    // Answers the next input box with the text.
    static void answerInput(const QString& text) {
        QTimer::singleShot(0, [text] {
            if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                d->setTextValue(text);
                d->accept();
            }
        });
    }
    // The temporary data folder and the file used as the thermal printer.
    QString data, printer;
};

TEST_P(FrmEtiqCBTest, EntryListCopiesAndDeletion) {
    core::MessageCapture msgs;
    labels::TFrmEtiqCB f(ctx());
    f.show();
    include(f, "000011", "4");
    ASSERT_EQ(f.entries().size(), 1);
    // A 10-character ISBN becomes its EAN-13; the author field carries the code and the supplier.
    EXPECT_EQ(f.entries()[0].ISBN1, "9788535902778");
    EXPECT_EQ(f.entries()[0].AUTOR, "000011 - Editora Um");
    EXPECT_EQ(f.entries()[0].SELLPR.toDisplay(), "50,00");
    // After an include the label shows total copies, the code field is cleared and the copies
    // field goes back to 1.
    EXPECT_EQ(child<QLabel>(f, "LblQtde")->text(), "4");
    EXPECT_TRUE(child<QLineEdit>(f, "EdtCod")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(f, "EdtQtde")->text(), "1");

    include(f, "000012", "3", "12,50");
    ASSERT_EQ(f.entries().size(), 2);
    EXPECT_EQ(f.entries()[1].SELLPR.toDisplay(), "12,50");
    // Total copies are 4 + 3 = 7.
    EXPECT_EQ(child<QLabel>(f, "LblQtde")->text(), "7");

    // 000013 has no ISBN, so it is refused and the list stays at two entries.
    include(f, "000013", "2");
    EXPECT_EQ(msgs.lastText(), "Não é possível criar etiquetas de produtos sem ISBN/código de barras");
    EXPECT_EQ(f.entries().size(), 2);

    auto* grid = child<QTableView>(f, "DBGrid1");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Return on a grid row asks for the copies in an input box; 2,5 is not a whole number, so
    // ESTMIN keeps 4, while 2 replaces it and the total becomes 2 + 3 = 5.
    answerInput("2,5");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(msgs.lastText(), "Valor inválido");
    EXPECT_EQ(f.entries()[0].ESTMIN, 4);
    answerInput("2");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(f.entries()[0].ESTMIN, 2);
    EXPECT_EQ(child<QLabel>(f, "LblQtde")->text(), "5");

    // Declining the confirmation keeps both entries; accepting deletes the current row, 000011,
    // leaving 3 copies.
    msgs.answers.push_back(false);
    QTest::mouseClick(child<QPushButton>(f, "BtnExcluir"), Qt::LeftButton);
    EXPECT_EQ(f.entries().size(), 2);
    msgs.answers.push_back(true);
    QTest::mouseClick(child<QPushButton>(f, "BtnExcluir"), Qt::LeftButton);
    ASSERT_EQ(f.entries().size(), 1);
    EXPECT_EQ(f.entries()[0].NBOOK, "000012");
    EXPECT_EQ(child<QLabel>(f, "LblQtde")->text(), "3");
}

TEST_P(FrmEtiqCBTest, PrintsThreeAcrossThroughTheLabelAdapter) {
    core::MessageCapture msgs;
    labels::TFrmEtiqCB f(ctx());
    f.show();
    // An empty list prints nothing and asks nothing.
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    EXPECT_TRUE(msgs.shown.empty());

    include(f, "000011", "4");
    child<QComboBox>(f, "ModCB")->setCurrentIndex(1);
    // Cancel on the readiness question stops the job before anything is written.
    msgs.answers.push_back(core::MsgButton::Cancel);
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Verifique se a impressora de Código de Barras\nestá pronta para impressão.");
    EXPECT_TRUE(printed().isEmpty());

    msgs.answers.push_back(core::MsgButton::Ok);
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    // Four copies: a full row of three and a row with one label.
    const QByteArray start = "\x02L\r\x02V0\r\x02m\r\x02Q\rH10\rD11\r";
    const QByteArray end = "Q0001\rE\r\x02" "f820\r\x02Q";
    EXPECT_EQ(printed(), start + "121100001300010Dom Casmurro\r1F22070002000159788535902778\r"
                                 "121100001300360Dom Casmurro\r1F22070002003659788535902778\r"
                                 "121100001300710Dom Casmurro\r1F22070002007159788535902778\r" + end +
                             start + "121100001300010Dom Casmurro\r1F22070002000159788535902778\r" + end);
}

TEST_P(FrmEtiqCBTest, CommandFilesOfTheEpl2ModelsAreSentAndRemovedOnClose) {
    core::MessageCapture msgs;
    labels::TFrmEtiqCB f(ctx());
    f.show();
    // Seven copies make strips of 3, 3 and 1, one command file each, and the job sent equals those
    // files joined in name order.
    include(f, "000011", "7");
    child<QComboBox>(f, "ModCB")->setCurrentIndex(2);
    msgs.answers.push_back(core::MsgButton::Ok);
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    const QDir folder(f.PastaEtiquetas());
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), (QStringList{"ETIQ1.TXT", "ETIQ2.TXT", "ETIQ3.TXT"}));
    QByteArray all;
    for (const QString& n : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(n));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        all += file.readAll();
    }
    const QByteArray job = printed();
    EXPECT_EQ(job, all);
    // The last strip holds one label; its other columns are empty.
    EXPECT_TRUE(job.endsWith("A220,155,2,2,1,1,N,\"Dom Casmurro\"\r\nA500,155,2,2,1,1,N,\"\"\r\n"
                             "A790,155,2,2,1,1,N,\"\"\r\nP1\r\n"));
    // This exact barcode text occurs once per strip, three times in all.
    EXPECT_EQ(job.count("B0,40,0,E30,2,4,72,N,\"9788535902778\""), 3);

    // Title and price strip.
    child<QComboBox>(f, "ModCB")->setCurrentIndex(3);
    msgs.answers.push_back(core::MsgButton::Ok);
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    EXPECT_TRUE(printed().contains("A250,20,2,2,1,1,N,\"000011    50,00\""));
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 6);

    f.close();
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());
}

TEST_P(FrmEtiqCBTest, UnreachablePrinterIsReported) {
    core::MessageCapture msgs;
    // The printer path lies in a folder that does not exist, so opening the port fails on model 4
    // and the entry stays for another try.
    ctx().session().vImpEtiq = tempPath() + QStringLiteral("/missing/folder/printer");
    labels::TFrmEtiqCB f(ctx());
    f.show();
    include(f, "000011", "1");
    child<QComboBox>(f, "ModCB")->setCurrentIndex(4);
    msgs.answers.push_back(core::MsgButton::Ok);
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    EXPECT_TRUE(msgs.lastText().startsWith("Não foi possível abrir a porta")) << msgs.lastText();
    EXPECT_EQ(f.entries().size(), 1);
}

ZC_DB_TEST_SUITE(FrmEtiqCBTest);

}  // namespace
