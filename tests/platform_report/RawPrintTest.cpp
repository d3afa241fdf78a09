/*
 * Tests TRawPrint, which writes text to a printer as raw bytes. Open asks a sink factory for a
 * sink named after PrinterName, and Print and Go move a row and column cursor by sending line
 * feeds, carriage returns and spaces. Text goes out as one byte per character in a code page. The
 * fixture's factory hands out forwarding sinks that all write into one CaptureSink it owns, so
 * bytes and open and close counts can be read after TRawPrint has let go of its sink. take drains
 * the captured bytes between steps.
 */
#include "platform/print/CodePage.h"
#include "platform/print/RawPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zc::print;

namespace {

// A printer whose bytes stay in memory; the sink lives as long as the fixture.
class RawPrintTest : public ::testing::Test {
protected:
    SinkFactory factory() {
        // Counts the calls and records the name, so tests can check whether the spooler was asked
        // and with which name.
        return [this](const QString& name) {
            ++factoryCalls;
            lastName = name;
            auto s = std::make_unique<CaptureSinkRef>(sink);
            return std::unique_ptr<RawSink>(std::move(s));
        };
    }
    // Forwards to the fixture's capture so the test can read it after TRawPrint let go of the sink.
    struct CaptureSinkRef : RawSink {
        explicit CaptureSinkRef(CaptureSink& s) : s(s) {}
        bool open(const QString& n) override { return s.open(n); }
        qint64 write(const QByteArray& b) override { return s.write(b); }
        bool close() override { return s.close(); }
        CaptureSink& s;
    };
    // Returns and clears what was written, so each check sees only the bytes of the last step.
    QByteArray take() {
        QByteArray b = sink.bytes;
        sink.bytes.clear();
        return b;
    }
    CaptureSink sink;
    int factoryCalls = 0;
    QString lastName;
};

QByteArray bytes(const char* s, int n) { return QByteArray(s, n); }

}  // namespace

TEST_F(RawPrintTest, CursorMovesProduceTheExactByteStream) {
    TRawPrint p(factory());
    p.PrinterName = "EPSON LX-300";
    ASSERT_TRUE(p.Open());
    EXPECT_EQ(lastName, "EPSON LX-300");
    EXPECT_EQ(sink.documentName, "Parvino");
    p.SetMatrixPrinter(true);
    EXPECT_TRUE(p.InitPrinter());

    p.Print(2, 10, "ABC");
    // The bytes InitPrinter wrote, then two line feeds down to row 2 and ten spaces to column 10.
    // After the three characters the cursor is at column 13.
    EXPECT_EQ(take(), bytes("\x1B\x40", 2) + "\n\n" + QByteArray(10, ' ') + "ABC");
    EXPECT_EQ(p.Row, 2);
    EXPECT_EQ(p.Column, 13);

    p.Print(2, 5, "X");
    // The same row but left of the cursor: a carriage return, then spaces counted from column 0.
    EXPECT_EQ(take(), "\r" + QByteArray(5, ' ') + "X");
    EXPECT_EQ(p.Column, 6);

    // Moving back up finishes the page with line feeds down to line 66, never a form feed.
    p.Print(1, 0, "Y");
    // Pages are 66 lines. From row 2, 64 feeds reach row 66, the top of the next page; a carriage
    // return and a line feed then reach row 1.
    EXPECT_EQ(take(), QByteArray(64, '\n') + "\r\nY");
    EXPECT_EQ(p.Row, 1);
    EXPECT_EQ(p.Column, 1);

    EXPECT_TRUE(p.Close());
    EXPECT_EQ(sink.closes, 1);
}

TEST_F(RawPrintTest, OpenAndWriteReportFailureWithoutRaising) {
    {
        TRawPrint p(factory());
        EXPECT_FALSE(p.Open()) << "no printer name";
        EXPECT_EQ(factoryCalls, 0) << "the spooler is not asked without a name";
        EXPECT_FALSE(p.Write(QStringLiteral("x"))) << "writing while closed";
        EXPECT_FALSE(p.Close());
    }
    {
        TRawPrint p(factory());
        p.PrinterName = "P";
        p.Document = "Etiquetas";
        ASSERT_TRUE(p.Open());
        EXPECT_FALSE(p.Open()) << "a second open keeps the first document";
        EXPECT_EQ(sink.opens, 1);
        EXPECT_EQ(sink.documentName, "Etiquetas");
        sink.refuseWrite = true;
        // The cursor is already at column 4, so Print sends only the text, and with the write
        // refused Column stays at 4.
        p.SetPos(0, 4);
        p.Print(0, 4, "ABC");
        EXPECT_EQ(p.Column, 4) << "a refused write does not move the cursor";
        EXPECT_TRUE(p.Close());
    }
    // The earlier TRawPrint objects are gone, so resetting the capture clears its counters and
    // flags before the refused-open case.
    sink = CaptureSink();
    sink.refuseOpen = true;
    TRawPrint p(factory());
    p.PrinterName = "P";
    p.Document.clear();
    EXPECT_FALSE(p.Open());
    // An empty Document is replaced by the default name even when the open fails.
    EXPECT_EQ(p.Document, "Parvino");
}

TEST_F(RawPrintTest, PrinterSequencesFollowTheKind) {
    TRawPrint p(factory());
    EXPECT_TRUE(p.GetMatrixPrinter());
    EXPECT_EQ(p.SeqCondensed, bytes("\x0F", 1));
    EXPECT_EQ(p.SeqNormal, bytes("\x12", 1));
    p.SetLaserPrinter(true);
    EXPECT_FALSE(p.GetMatrixPrinter());
    EXPECT_TRUE(p.GetLaserPrinter());
    EXPECT_EQ(p.SeqCondensed, QByteArray("\x1B&l6D\x1B(s0p16.66H"));
    EXPECT_EQ(p.SeqNormal, QByteArray("\x1B&l6D\x1B(s0p10H"));
    // The sequences follow the setter called, whatever its argument.
    p.SetMatrixPrinter(false);
    EXPECT_TRUE(p.GetLaserPrinter());
    EXPECT_EQ(p.SeqCondensed, bytes("\x0F", 1));
}

TEST_F(RawPrintTest, TextIsOneBytePerCharacterInThePrinterCodePage) {
    struct Case { const char* text; QByteArray codePage; QByteArray expected; };
    const Case kCases[] = {
        {"Ação €ñ", "CP1252", bytes("A\xE7\xE3o \x80\xF1", 7)},
        {"Ação", "CP850", bytes("A\x87\xC6o", 4)},
        {"São→Paulo", "CP1252", QByteArray("S\xE3o?Paulo")},  // no such character: "?" keeps the columns
        {"Ω", "CP1252", QByteArray("?")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toCodePage(QString::fromUtf8(c.text), c.codePage), c.expected);
    }
    TRawPrint p(factory());
    p.PrinterName = "P";
    ASSERT_TRUE(p.Open());
    p.Print(0, 0, QStringLiteral("Ação"));
    // With no code page set, the bytes match the CP1252 conversion above, and Column advances by
    // characters, not by UTF-8 bytes.
    EXPECT_EQ(take(), bytes("A\xE7\xE3o", 4));
    EXPECT_EQ(p.Column, 4);
}

TEST_F(RawPrintTest, MovingUpFromPastThePageEndStops) {
    TRawPrint p(factory());
    p.PrinterName = "P";
    ASSERT_TRUE(p.Open());
    // Row 70 is line 4 of the next page: feed to the following page boundary (132) and go on.
    p.SetPos(70, 3);
    p.Go(1, 0);
    // Row 70 is 4 lines past the boundary at 66. 62 feeds reach 132, then a carriage return and a
    // line feed reach row 1.
    EXPECT_EQ(take(), QByteArray(62, '\n') + "\r\n");
    EXPECT_EQ(p.Row, 1);
    // Exactly on a boundary the paper is already at a top of page.
    p.SetPos(132, 0);
    p.Go(0, 2);
    // Only the two spaces are sent, since no line movement is needed, and Row is reported within
    // the page.
    EXPECT_EQ(take(), QByteArray("  "));
    EXPECT_EQ(p.Row, 0);
    EXPECT_EQ(p.Column, 2);
}

TEST(DeviceFileSinkTest, WritesTheDocumentToTheDevice) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lp0");
    TRawPrint p;  // default choice: a path is a device file
    p.PrinterName = path;
    ASSERT_TRUE(p.Open());
    p.InitPrinter();
    p.Print(1, 2, QStringLiteral("Olá"));
    EXPECT_TRUE(p.Close());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes InitPrinter wrote, one line feed to row 1, two spaces to column 2, then the text
    // with á as a single byte.
    EXPECT_EQ(f.readAll(), QByteArray("\x1B\x40\n  Ol\xE1"));

    TRawPrint missing;
    missing.PrinterName = dir.filePath("no/such/device");
    EXPECT_FALSE(missing.Open());
    // A failed open leaves a message in lastError.
    EXPECT_FALSE(missing.lastError().isEmpty());
}
