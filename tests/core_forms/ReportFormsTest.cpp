/*
 * Tests the report option form TFrmModRel and the print preview TFrmPreview without a real printer
 * or file dialog. threePages lays out 120 single-column rows at a fixed timestamp, and the preview
 * turns them into three pages. TestPreview replaces the save dialog: it records each proposed name
 * and filter and returns a preset path, where an empty path acts as a cancel. Other tests cover
 * pure helpers: letterhead building, printer choice and file names from titles. Message boxes are
 * checked through MessageCapture.
 */
#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"
#include "platform/report/ReportLayout.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::core;

namespace {

// A fixed date and time keep the layout the same on every run. The 120 rows produce the three
// pages that PagesAndZoom asserts.
report::ReportDocument threePages() {
    report::ReportSpec spec;
    spec.title = QStringLiteral("Posição de Estoque");
    spec.columns = {report::col("n", "Número")};
    report::RowSet rows(QStringList{"n"});
    for (int i = 0; i < 120; ++i) rows.addRow(QVector<QVariant>{i});
    return report::layoutReport(spec, rows, QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
}

// A preview whose save dialog answers with a preset path.
class TestPreview : public TFrmPreview {
public:
    using TFrmPreview::TFrmPreview;
    // An empty answer stands for a cancelled dialog (see ExportsReportFailureAndSuccessHonestly).
    QString answer;
    QStringList asked;

protected:
    QString askSaveFileName(const QString& proposed, const QString& filter) override {
        // Each call is recorded as "proposed|filter", so the tests can check both parts with
        // startsWith and contains.
        asked << proposed + "|" + filter;
        return answer;
    }
};

}  // namespace

TEST(FrmModRelTest, LetterheadLinesFollowThePicture) {
    QTemporaryDir dir;
    const QString logo = dir.filePath("timbre.png");
    // A real 200x50 PNG is written next to a .bmp file that holds plain text, so both a loadable
    // and an unloadable picture are available.
    QImage img(200, 50, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(logo));
    const QString junk = dir.filePath("timbre.bmp");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();

    struct Case { QString file; const char* model; double left; bool hasLogo; };
    // linesLeft is expected to be 215 only when the logo loads and the model is Matricial. Every
    // other case expects 143, including the Térmica/Cupom model with a valid logo.
    const Case kCases[] = {
        {logo, "Matricial", 215, true},
        {logo, "Térmica/Cupom", 143, true},
        {dir.filePath("missing.png"), "Matricial", 143, false},  // a missing file leaves no picture
        {junk, "Matricial", 143, false},
        {QString(), "Matricial", 143, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.model);
        const report::Letterhead lh = TFrmModRel::buildLetterhead({"EMPRESA", "RUA", "FONE"}, c.file, QString::fromUtf8(c.model));
        EXPECT_EQ(lh.linesLeft, c.left);
        EXPECT_EQ(!lh.logo.isNull(), c.hasLogo);
        // The three text lines are kept whether or not a picture was loaded.
        EXPECT_EQ(lh.lines.size(), 3);
    }
}

TEST(FrmModRelTest, PrinterOfTheMachineIsTheLastOneContainingItsName) {
    QTemporaryDir dir;
    db::ConnectionParams p;
    p.sqlitePath = dir.filePath("x.db");
    Session s;
    s.vImpPed = "EPSON";
    // The context runs on a SQLite file inside the temporary directory and has no company rows.
    AppContext ctx(std::make_unique<db::Connection>(p), s);
    TFrmModRel rel(ctx);
    rel.setPrinters({"HP LaserJet", "EPSON LX-300", "PDF", "EPSON FX-890"});
    // Both "EPSON LX-300" (index 1) and "EPSON FX-890" (index 3) contain the session's "EPSON",
    // and the later one wins.
    EXPECT_EQ(rel.printerIndex(), 3);
    EXPECT_EQ(rel.printerName(), "EPSON FX-890");
    rel.setPrinters({"HP LaserJet", "PDF"});
    // When no printer name contains "EPSON", index 0 is used.
    EXPECT_EQ(rel.printerIndex(), 0);
    EXPECT_TRUE(rel.QR().letterhead.lines.isEmpty()) << "no company row yet";
}

TEST(FrmPreviewTest, PagesAndZoom) {
    TFrmPreview pv(threePages());
    pv.TituloRelatorio = QStringLiteral("Posição de Estoque");
    pv.show();
    ASSERT_EQ(pv.pageCount(), 3);
    EXPECT_EQ(pv.currentPage(), 1);
    EXPECT_EQ(pv.titlePanel(), QString::fromUtf8("Posição de Estoque"));
    pv.LastPageClick();
    EXPECT_EQ(pv.pagePanel(), QString::fromUtf8("Página 3 de 3"));
    // Going past the last page keeps page 3; it does not wrap or fail.
    pv.nextPageClick();  // past the end: the page stays
    EXPECT_EQ(pv.currentPage(), 3);

    struct Case { const char* answer; int page; };
    // Each answer is tried from page 2. An in-range number goes to that page, and surrounding
    // spaces are trimmed (" 3 " goes to 3). Zero, negative, too-large and non-numeric answers all
    // go to page 1.
    const Case kCases[] = {{"2", 2}, {"0", 1}, {"-3", 1}, {"4", 1}, {"abc", 1}, {" 3 ", 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer);
        pv.SelectPage(2);
        pv.gotoPageAnswer(c.answer);
        EXPECT_EQ(pv.currentPage(), c.page);
    }
    pv.zoomItem("N150");
    EXPECT_EQ(pv.zoomPanel(), "Zoom 150%");
    pv.Zoom100Click();
    EXPECT_EQ(pv.zoomPanel(), "Zoom 100%");
}

TEST(FrmPreviewTest, ExportsReportFailureAndSuccessHonestly) {
    QTemporaryDir dir;
    MessageCapture messages;
    TestPreview pv(threePages());
    pv.TituloRelatorio = QStringLiteral("Vendas por Região/UF");

    // Writing into a directory that does not exist returns false and shows a single critical
    // message.
    EXPECT_FALSE(pv.exportPdf(dir.filePath("no/such/dir/x.pdf")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(messages.shown[0].caption, QString::fromUtf8("Exportação para PDF"));
    EXPECT_TRUE(messages.shown[0].text.startsWith(QString::fromUtf8("Não foi possível gravar o arquivo")));

    pv.answer = dir.filePath("vendas.pdf");
    // pdfClick asks for a name, writes the file at the answered path, and then reports success.
    pv.pdfClick();
    EXPECT_TRUE(QFile::exists(pv.answer));
    EXPECT_EQ(messages.lastText(), "PDF criado com sucesso!");
    pv.answer = dir.filePath("vendas.xlsx");
    pv.xlsClick();
    EXPECT_TRUE(QFile::exists(pv.answer));
    EXPECT_EQ(messages.lastText(), "Planilha criada com sucesso!");
    EXPECT_EQ(messages.shown.back().caption, QString::fromUtf8("Exportação para Excel"));
    ASSERT_EQ(pv.asked.size(), 2);
    // The proposed name is SafeFileName of the title plus the extension, followed by the dialog
    // filter.
    EXPECT_TRUE(pv.asked[0].startsWith("VENDAS_POR_REGIAO_UF.pdf|"));
    EXPECT_TRUE(pv.asked[1].startsWith("VENDAS_POR_REGIAO_UF.xlsx|")) << "the spreadsheet keeps its own filter";
    EXPECT_TRUE(pv.asked[1].contains("*.xlsx"));

    // Cancelling the dialog writes and says nothing.
    const size_t before = messages.shown.size();
    // An empty answer behaves as a cancel, so no file is written and no message is shown.
    pv.answer.clear();
    pv.pdfClick();
    EXPECT_EQ(messages.shown.size(), before);
}

TEST(FrmPreviewTest, SafeFileNameOfTitles) {
    struct Case { const char* title; const char* file; };
    // The expected names are trimmed, upper-cased and stripped of accents, and each run of other
    // characters becomes one underscore. For example, " (%)" at the end of "Curva A-B-C (%)"
    // leaves a single trailing underscore.
    const Case kCases[] = {
        {"Vendas por Região/UF", "VENDAS_POR_REGIAO_UF"},
        {"  Posição de Estoque  ", "POSICAO_DE_ESTOQUE"},
        {"Curva A-B-C (%)", "CURVA_A_B_C_"},
        {"Relação d'Água 2024", "RELACAO_D_AGUA_2024"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TFrmPreview::SafeFileName(QString::fromUtf8(c.title)), QString::fromUtf8(c.file));
    }
}
