// The received-documents label screen as a user drives it: documents listed from a date, marked, and
// one label printed per unit of their items, on a thermal printer or a matrix printer (files standing
// for the printers).
#include "SaveFixture.h"

#include "core/widgets/Messages.h"
#include "common/PdfText.h"
#include "labels/forms/FrmCEtiqf.h"

#include <QPrinter>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zc;

namespace {

// Looks up a descendant widget by object name; when none exists it records a non-fatal failure
// naming the widget and returns the null that findChild gave.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Seeds entry documents with their items, then points the session's data folder and both printer
// paths into the test's temporary folder, so every print route writes a plain file the tests read
// back.
class FrmCEtiqfTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // When the base fixture skipped the test or failed, the inserts below would run without a
        // usable connection, so seeding stops here.
        if (IsSkipped() || HasFatalFailure()) return;
        // A ten-character ISBN on 000011 lets the labels show its 13-digit form, which the tests
        // count as 9788535902778.
        conn().execute("UPDATE livros SET isbn1 = '8535902775', title = 'Dom Casmurro' WHERE nbook = '000011'");
        conn().execute("UPDATE livros SET isbn1 = '9788500000001' WHERE nbook = '000012'");
        // Inserts one entry header per document, its nf set to 500 plus the number (document 2
        // gets "502"), and one item row per code and quantity pair, each with nothing written off
        // yet.
        auto doc = [&](int n, const char* op, const char* filial, QDate d, QList<std::pair<const char*, int>> items) {
            conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, nf, vlped) "
                           "VALUES (:n, :op, 'E', 'ED0001', 'F', :f, :d, :nf, 100)",
                           {{":n", n}, {":op", op}, {":f", filial}, {":d", d}, {":nf", QString::number(500 + n)}});
            for (const auto& [nbook, q] : items)
                conn().execute("INSERT INTO movfor (nped, nbook, filial, qtde, qtbaixa) VALUES (:n, :b, :f, :q, 0)",
                               {{":n", n}, {":b", nbook}, {":f", filial}, {":q", q}});
        };
        // From 1 March only documents 1 and 2 qualify, holding 3 + 0 and 4 units; item 000013 with
        // quantity 0 shows that such an item yields no label.
        doc(1, "6", "001", QDate(2026, 3, 1), {{"000011", 3}, {"000013", 0}});
        doc(2, "5", "001", QDate(2026, 3, 2), {{"000012", 4}});
        doc(3, "2", "001", QDate(2026, 3, 2), {{"000011", 9}});   // a sale: not listed
        doc(4, "6", "001", QDate(2026, 2, 1), {{"000011", 9}});   // before the date
        doc(5, "6", "002", QDate(2026, 3, 5), {{"000011", 9}});   // another branch
        ctx().session().Dirdados = tempPath() + QStringLiteral("/dados/");
        ctx().session().vImpEtiq = tempPath() + QStringLiteral("/etiquetas.prn");
        ctx().session().vImpPed = tempPath() + QStringLiteral("/matricial.prn");
    }
    // Returns everything written to the printer file and then truncates it, so a second print in
    // the same test is read on its own; a file that cannot be opened gives an empty array.
    QByteArray printed(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite)) return {};
        const QByteArray b = f.readAll();
        f.resize(0);
        return b;
    }
    void filter(labels::TFrmCEtiqf& f, QDate from) {
        child<QDateEdit>(f, "EdtData")->setDate(from);
        QTest::mouseClick(child<QPushButton>(f, "BtnFiltrar"), Qt::LeftButton);
    }
    // Return on the current row toggles its mark, so marking the same row twice leaves it
    // unmarked.
    void mark(labels::TFrmCEtiqf& f, int row) {
        auto* grid = child<QTableView>(f, "DBGrid1");
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::keyClick(grid, Qt::Key_Return);
    }
    // The Ok answer is queued before the click because the printer-ready question is asked while
    // the click is handled; model is the index chosen in ModCB.
    void print(labels::TFrmCEtiqf& f, int model, core::MessageCapture& msgs) {
        child<QComboBox>(f, "ModCB")->setCurrentIndex(model);
        msgs.answers.push_back(core::MsgButton::Ok);
        QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    }
};

TEST_P(FrmCEtiqfTest, MarkedDocumentsGiveOneLabelPerUnit) {
    core::MessageCapture msgs;
    labels::TFrmCEtiqf f(ctx());
    f.show();
    // No document is dated on or after 1 April, so the screen only reports that none match.
    filter(f, QDate(2026, 4, 1));
    EXPECT_EQ(msgs.lastText(), "Não existem notas/pedidos com estes critérios");
    filter(f, QDate(2026, 3, 1));
    auto* grid = child<QTableView>(f, "DBGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "Editora Um");
    EXPECT_EQ(grid->model()->index(1, 2).data().toInt(), 2);

    // Nothing marked: nothing is asked or printed.
    msgs.clear();
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    EXPECT_TRUE(msgs.shown.empty());

    mark(f, 0);
    mark(f, 1);
    mark(f, 1);  // unmarked again
    // Row 0 stays marked and row 1 was toggled on and off, so one document counts.
    EXPECT_EQ(f.Marcados(), 1);
    print(f, 0, msgs);
    EXPECT_EQ(msgs.lastText(), "Verifique se a impressora\nestá pronta para impressão.");
    // Three units of the first item, none of the item with quantity 0: one full strip.
    const QByteArray job = printed(ctx().session().vImpEtiq);
    // Model 0 sends one barcode command per unit of 000011, three in all, and one strip
    // terminator, since three labels fill a single strip.
    EXPECT_EQ(job.count("1F22070002"), 3) << job.constData();
    EXPECT_EQ(job.count("9788535902778"), 3);
    EXPECT_EQ(job.count("Q0001\rE"), 1);
}

TEST_P(FrmCEtiqfTest, CommandFilesAndMatrixText) {
    core::MessageCapture msgs;
    labels::TFrmCEtiqf f(ctx());
    f.show();
    filter(f, QDate(2026, 3, 1));
    mark(f, 0);
    mark(f, 1);
    // Model 1 writes each strip as a numbered command file in PastaEtiquetas and sends them to the
    // thermal printer file.
    print(f, 1, msgs);
    // Seven labels: two full strips and one with a single label.
    const QDir folder(f.PastaEtiquetas());
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), (QStringList{"ETIQ1.TXT", "ETIQ2.TXT", "ETIQ3.TXT"}));
    const QByteArray job = printed(ctx().session().vImpEtiq);
    // One print command per strip: 3 + 4 = 7 labels make three strips.
    EXPECT_EQ(job.count("P1\r\n"), 3);
    EXPECT_EQ(job.count("E30,2,4,72,N,\"9788500000001\""), 4);
    // The third strip holds the last Livro B only, so its other two columns get empty text fields.
    EXPECT_TRUE(job.endsWith("A220,155,2,2,1,1,N,\"Livro B\"\r\nA500,155,2,2,1,1,N,\"\"\r\nA790,155,2,2,1,1,N,\"\"\r\nP1\r\n"));

    // Model 4 writes matrix text to vImpPed, five labels across: the first row holds three Dom
    // Casmurro and two Livro B, the second the last two Livro B.
    print(f, 4, msgs);
    auto s = [](int n) { return std::string(size_t(n), ' '); };
    // Columns alternate 21 and 20 characters, a 13-character code and price padded by 8 or 7
    // spaces; the blank line under the first row is 82 = 21 + 20 + 21 + 20 spaces and under the
    // second 41 = 21 + 20.
    const std::string a1 = "000011  50,00" + s(8) + "000011  50,00" + s(7) + "000011  50,00" + s(8) + "000012  40,00" + s(7) +
                           "000012  40,00";
    const std::string b1 = "Dom Casmurro" + s(9) + "Dom Casmurro" + s(8) + "Dom Casmurro" + s(9) + "Livro B" + s(13) + "Livro B";
    const std::string a2 = "000012  40,00" + s(8) + "000012  40,00" + s(7);
    const std::string b2 = "Livro B" + s(14) + "Livro B" + s(13);
    const std::string expected = "\x1b@\x0f" + a1 + "\r\n" + b1 + "\r\n" + s(82) + "\r\n\r\n" + a2 + "\r\n" + b2 + "\r\n" +
                                 s(41) + "\r\n\r\n";
    EXPECT_EQ(printed(ctx().session().vImpPed).toStdString(), expected);
}

// Sheet models 3 and 5 are printed into PDF files whose extracted text must hold every unit: three
// of 000011 at 50,00 and four of 000012.
TEST_P(FrmCEtiqfTest, SheetModelsPrintEveryUnit) {
    core::MessageCapture msgs;
    labels::TFrmCEtiqf f(ctx());
    f.show();
    filter(f, QDate(2026, 3, 1));
    mark(f, 0);
    mark(f, 1);
    for (int model : {3, 5}) {
        SCOPED_TRACE(model);
        const QString pdf = tempPath() + QStringLiteral("/folha%1.pdf").arg(model);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Points the form at the PDF printer, so the sheet lands in the file named above.
        f.printerOverride = &printer;
        print(f, model, msgs);
        const QString text = zc::test::PdfText(pdf);
        EXPECT_EQ(text.count("Dom Casmurro"), 3) << text.toStdString();
        EXPECT_EQ(text.count("Livro B"), 4);
        EXPECT_EQ(text.count("50,00"), 3);
        EXPECT_EQ(text.count("000012"), 4);
    }
}

TEST_P(FrmCEtiqfTest, MissingMatrixPrinterIsReported) {
    core::MessageCapture msgs;
    // A path inside a folder that does not exist cannot be opened, so the matrix route reports the
    // printer problem instead of printing.
    ctx().session().vImpPed = tempPath() + QStringLiteral("/no/such/printer");
    labels::TFrmCEtiqf f(ctx());
    f.show();
    filter(f, QDate(2026, 3, 1));
    mark(f, 0);
    print(f, 4, msgs);
    EXPECT_EQ(msgs.lastText(), "Ocorreu um problema ao ativar a impressora. Verifique");
}

ZC_DB_TEST_SUITE(FrmCEtiqfTest);

}  // namespace
