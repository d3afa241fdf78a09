/*
 * Lays out a banded sales report from 320 generated orders and checks the result three ways: the
 * PDF text pulled page by page with pdftotext, the drawn items of the laid-out document, and the
 * rows of the exported spreadsheet read back with unzip. Each fixture test builds the same sample
 * in SetUp and lays it out with layoutReport. It then either inspects the ReportDocument directly
 * or writes it with writePdf or writeXlsx. The sample keeps its own per-customer totals and
 * counts, so the printed group footers and summary can be compared with sums computed apart from
 * the layout. Two stand-alone tests cover value formatting and printer choice by name.
 */
#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportOutput.h"
#include "platform/types/Money.h"

#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::report;

namespace {

// A fixed print time keeps the page header text the same on every run; the first test looks for it
// on every page.
const QDateTime kPrintedAt(QDate(2024, 3, 5), QTime(14, 30, 0));

// Pairs the rows handed to the layout with expected figures summed while they are generated: the
// customer codes in order, money totals and order counts per code, the grand total and the summed
// quantity.
struct Sample {
    RowSet rows{QStringList{"cliente", "nome", "nped", "dtped", "qtde", "vlped"}};
    std::vector<QString> clients;
    std::map<QString, Money> totals;
    std::map<QString, int> counts;
    Money grand;
    int qtdeTotal = 0;
};

// 320 orders of 8 customers (sorted by customer), with amounts that exercise the pt-BR grouping.
Sample makeSample() {
    Sample s;
    int nped = 1000;
    // These add up to 320. The uneven sizes, including a one-order customer and two large ones,
    // force groups to straddle page breaks. Order numbers run from 1000 to 1319.
    const int perClient[] = {7, 61, 3, 45, 90, 12, 1, 101};
    for (int c = 0; c < 8; ++c) {
        // Zero-padded to three digits, giving C001 through C008, so the codes sort in customer
        // order.
        const QString code = QStringLiteral("C%1").arg(c + 1, 3, 10, QLatin1Char('0'));
        s.clients.push_back(code);
        for (int i = 0; i < perClient[c]; ++i) {
            // Judging by the format cases below, a raw unit is a ten-thousandth, so each value is
            // a whole number of cents plus one raw unit. For order 1000: 7919000 % 2500000 =
            // 419000, times 100 plus 1 gives raw 41900001, shown as 4.190,00. The extra unit
            // accumulates in the totals, so group sums must still round to the expected cents.
            const Money v = Money::fromRaw((nped * 7919LL) % 2500000 * 100 + 1);  // up to 25.000,00 with odd cents
            // Quantities run from 1 to 9.
            const int q = 1 + nped % 9;
            s.rows.addRow(QVector<QVariant>{code, QStringLiteral("CLIENTE %1 LTDA").arg(c + 1), nped, QDate(2024, 1, 1).addDays(nped % 60),
                                            q, QVariant::fromValue(v)});
            s.totals[code] += v;
            s.counts[code]++;
            s.grand += v;
            s.qtdeTotal += q;
            ++nped;
        }
    }
    return s;
}

ReportSpec makeSpec() {
    ReportSpec r;
    r.title = QStringLiteral("Vendas por Cliente");
    r.letterhead.lines = {QStringLiteral("DISTRIBUIDORA TESTE LTDA"), QStringLiteral("Rua das Letras, 100 - São Paulo/SP"),
                          QStringLiteral("Fone (11) 5555-0000")};
    r.columns = {col("nped", "Pedido", 70),
                 col("dtped", "Data", 70).date(),
                 col("nome", "Cliente"),
                 col("qtde", "Qtde", 60).quantity().sum(),
                 col("vlped", "Valor", 110).money().sum()};
    r.groups = {group("cliente").header("Cliente: {cliente} - {nome}").footer("Total do cliente {cliente} ({count} pedidos)")};
    r.summary = QStringLiteral("Total geral");
    r.footerText = QStringLiteral("Relatório de teste");
    r.footerPageOfPages = true;
    return r;
}

// pdftotext separates pages with a form feed and also ends with one, which leaves an empty last
// piece; that piece is dropped. If the tool cannot run or fails, the list is empty, and the
// page-count assertion then catches it.
QStringList pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Whitespace is collapsed so tests can match text regardless of the column padding that -layout
// produces. Returns an empty string when no line matches.
QString firstLineWith(const QString& page, const QString& needle) {
    for (const QString& l : page.split(QLatin1Char('\n')))
        if (l.contains(needle)) return l.simplified();
    return {};
}

}  // namespace

class BandedReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sample = makeSample();
    }
    QTemporaryDir dir;
    Sample sample;
};

TEST_F(BandedReportTest, PdfHasLetterheadPageBreaksAndGroupTotalsInPlace) {
    // More than five pages guarantees that the checks below cross several page breaks.
    const ReportDocument doc = layoutReport(makeSpec(), sample.rows, kPrintedAt);
    ASSERT_GT(doc.pageCount(), 5);
    const QString pdf = dir.filePath("vendas.pdf");
    writePdf(doc, pdf);
    const QStringList pages = pdfPages(pdf);
    // Setting ZC_DUMP_PDF prints the extracted text, so a failing layout can be inspected.
    if (qEnvironmentVariableIsSet("ZC_DUMP_PDF")) qInfo().noquote() << pages.join("\n=====\n");
    ASSERT_EQ(pages.size(), doc.pageCount());

    // State carried across pages: the next order number expected, the index of the customer whose
    // header was seen last, and whether a group is open between its header and its footer.
    int expectedOrder = 1000;
    int clientIndex = -1;
    bool headerSeen = false;
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(QStringLiteral("page %1").arg(p + 1).toStdString());
        const QStringList lines = pages[p].split(QLatin1Char('\n'));
        // Letterhead, date and page number on every page; the footer counts the pages.
        EXPECT_TRUE(pages[p].contains("DISTRIBUIDORA TESTE LTDA"));
        EXPECT_TRUE(pages[p].contains("São Paulo/SP"));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Página: %1").arg(p + 1)));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages.size())));
        EXPECT_TRUE(pages[p].contains("05/03/24 14:30:00"));
        EXPECT_TRUE(firstLineWith(pages[p], "Pedido").contains("Valor")) << "column captions on every page";

        // The last recognised report line on this page; after the loop it shows where the page
        // ends.
        QString lastBody;
        for (const QString& raw : lines) {
            const QString l = raw.simplified();
            if (l.isEmpty()) continue;
            // Matches a detail line and captures the four-digit order number and the customer
            // digit from the name column.
            static const QRegularExpression detail(QStringLiteral("^(\\d{4}) \\d\\d/\\d\\d/24 CLIENTE (\\d) LTDA"));
            if (const auto m = detail.match(l); m.hasMatch()) {
                // Every order once, in order, under the header of its own customer.
                EXPECT_EQ(m.captured(1).toInt(), expectedOrder) << l.toStdString();
                EXPECT_EQ(m.captured(2).toInt(), clientIndex + 1) << l.toStdString();
                EXPECT_TRUE(headerSeen);
                ++expectedOrder;
                lastBody = l;
            } else if (l.startsWith("Cliente: ")) {
                ++clientIndex;
                ASSERT_LT(clientIndex, 8);
                EXPECT_TRUE(l.startsWith(QStringLiteral("Cliente: %1 - CLIENTE %2 LTDA").arg(sample.clients[clientIndex]).arg(clientIndex + 1)));
                headerSeen = true;
                lastBody = l;
            } else if (l.startsWith("Total do cliente")) {
                // The orders printed so far must equal the summed counts of the customers up to
                // this one, which proves no order of this customer appears after its footer.
                const QString code = sample.clients[size_t(clientIndex)];
                // The footer closes the customer's group after its last order.
                EXPECT_EQ(expectedOrder - 1000,
                          [&] { int n = 0; for (int i = 0; i <= clientIndex; ++i) n += sample.counts[sample.clients[i]]; return n; }());
                EXPECT_TRUE(l.startsWith(QStringLiteral("Total do cliente %1 (%2 pedidos)").arg(code).arg(sample.counts[code])));
                EXPECT_TRUE(l.endsWith(sample.totals[code].toDisplay(2))) << l.toStdString();
                headerSeen = false;
                lastBody = l;
            } else if (l.startsWith("Total geral")) {
                EXPECT_EQ(p, pages.size() - 1) << "the report total is on the last page";
                EXPECT_EQ(expectedOrder, 1320);
                // The summary ends with the two summed columns in column order: the quantity total
                // with pt-BR digit grouping, then the grand money total at two decimals.
                EXPECT_TRUE(l.endsWith(QStringLiteral("%1 %2").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(sample.qtdeTotal),
                                                                sample.grand.toDisplay(2))))
                    << l.toStdString();
                lastBody = l;
            }
        }
        // A group header never ends a page alone.
        EXPECT_FALSE(lastBody.startsWith("Cliente: ")) << lastBody.toStdString();
    }
    EXPECT_EQ(expectedOrder, 1320) << "all 320 orders printed";
    EXPECT_EQ(clientIndex, 7);
}

TEST_F(BandedReportTest, BandsStayInsideThePageBody) {
    ReportSpec spec = makeSpec();
    const ReportDocument doc = layoutReport(spec, sample.rows, kPrintedAt);
    // The page footer band begins this far down: the page height minus the margin minus the footer
    // band's height.
    const double footerTop = doc.pageSize.height() - spec.margin - BandHeights::pageFooter;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const DrawItem& it : doc.pages[size_t(p)]) {
            // The 0.01 tolerance absorbs floating-point rounding in band positions.
            if (it.rect.top() >= footerTop - 0.01) continue;  // the page footer band itself
            EXPECT_LE(it.rect.bottom(), footerTop + 0.01) << "page " << p + 1 << ": " << it.text.toStdString();
        }
}

TEST_F(BandedReportTest, GroupOnNewPageAndFirstPageHeaderVariant) {
    ReportSpec spec = makeSpec();
    // Each customer group starts a new page, so every page should hold exactly one group header,
    // right after the captions.
    spec.groups[0].pageBreak();
    spec.letterheadOnFirstPageOnly = true;
    spec.firstPageHeader = Band{20, [](BandPainter& b) { b.text(0, 0, b.width(), 20, "Período: 01/01/24 a 29/02/24"); }};
    spec.pageHeader = Band{20, [](BandPainter& b) { b.text(0, 0, b.width(), 20, "(continuação)"); }};
    const ReportDocument doc = layoutReport(spec, sample.rows, kPrintedAt);
    int headersAtTop = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList texts = doc.pageTexts(p);
        const bool first = p == 0;
        EXPECT_EQ(texts.contains("DISTRIBUIDORA TESTE LTDA"), first) << "page " << p + 1;
        EXPECT_EQ(texts.contains("Período: 01/01/24 a 29/02/24"), first) << "page " << p + 1;
        EXPECT_EQ(texts.contains("(continuação)"), !first) << "page " << p + 1;
        // The first body line after the captions of the page.
        const int valor = int(texts.indexOf("Valor"));
        ASSERT_GE(valor, 0);
        const QString firstBody = texts.value(valor + 1);
        if (firstBody.startsWith("Cliente: ")) ++headersAtTop;
        for (int i = valor + 2; i < texts.size(); ++i)
            EXPECT_FALSE(texts[i].startsWith("Cliente: ")) << "page " << p + 1 << " has a second group";
    }
    // Eight customers give eight pages that open with a group header.
    EXPECT_EQ(headersAtTop, 8) << "each customer starts a page";
}

TEST_F(BandedReportTest, EmptyReportStillPrintsOnePage) {
    // The same columns as the sample but no rows; the layout must still produce the summary line
    // with a zero total.
    const RowSet none(QStringList{"cliente", "nome", "nped", "dtped", "qtde", "vlped"});
    const ReportDocument doc = layoutReport(makeSpec(), none, kPrintedAt);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pageTexts(0);
    EXPECT_TRUE(t.contains("Total geral"));
    EXPECT_TRUE(t.contains("0,00"));
}

TEST_F(BandedReportTest, UnknownColumnIsReportedByName) {
    ReportSpec spec = makeSpec();
    // vlrdesc is not among the row set's columns, so the layout must fail and name the missing
    // column.
    spec.columns.push_back(col("vlrdesc", "Desconto", 60).money());
    try {
        layoutReport(spec, sample.rows, kPrintedAt);
        FAIL() << "expected ReportError";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains("vlrdesc"));
    }
}

TEST_F(BandedReportTest, ExportFailuresAreReportedAndNeverClobber) {
    const ReportDocument doc = layoutReport(makeSpec(), sample.rows, kPrintedAt);
    // The folder does not exist, so both writers fail when creating the file; each format adds its
    // own extension.
    const QString unwritable = dir.filePath("no/such/folder/relatorio");
    for (const auto& [name, fn] : std::vector<std::pair<const char*, void (*)(const ReportDocument&, const QString&)>>{
             {"pdf", &writePdf}, {"xlsx", &writeXlsx}}) {
        SCOPED_TRACE(name);
        try {
            fn(doc, unwritable + "." + name);
            FAIL() << "an export to a missing folder must fail";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().startsWith("Não foi possível gravar o arquivo")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("relatorio")) << "names the file";
        }
        // A failed export must not leave a partial file behind.
        EXPECT_FALSE(QFile::exists(unwritable + "." + name));
    }
}

TEST_F(BandedReportTest, SpreadsheetHasTheReportLinesWithNumbersAsNumbers) {
    const ReportDocument doc = layoutReport(makeSpec(), sample.rows, kPrintedAt);
    const QString path = dir.filePath("vendas.xlsx");
    writeXlsx(doc, path);
    QProcess unzip;
    // With -p, the shared strings and the first sheet are written to standard output, so texts and
    // cell values can be searched in one string.
    unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(xml.contains("Total do cliente C008 (101 pedidos)"));
    EXPECT_TRUE(xml.contains("Cliente: C001 - CLIENTE 1 LTDA"));
    EXPECT_TRUE(xml.contains("Total geral"));
    // The grand total is a number cell, not text.
    EXPECT_TRUE(xml.contains(QStringLiteral("<v>%1</v>").arg(QString::number(sample.grand.toDouble(), 'g', 15)))) << "grand total";
    // 1 title + 1 caption row + 8 headers + 320 details + 8 footers + 1 total.
    EXPECT_TRUE(xml.contains(QStringLiteral("<row r=\"339\"")));
    // Row 339 being present and row 340 absent pins the row count exactly.
    EXPECT_FALSE(xml.contains(QStringLiteral("<row r=\"340\"")));
}

TEST(ReportFormatTest, PtBrTexts) {
    struct Case { QVariant v; Format f; int dec; const char* out; };
    // 12345678912 shows as 1.234.567,89. -50, half a cent, rounds away from zero to -0,01. A tiny
    // negative number prints with no minus sign, a date also accepts ISO text, and a null value
    // prints nothing.
    const Case kCases[] = {
        {QVariant::fromValue(Money::fromRaw(12345678912)), Format::Money, -1, "1.234.567,89"},
        {QVariant::fromValue(Money::fromRaw(-50)), Format::Money, -1, "-0,01"},
        {0.004, Format::Number, -1, "0,00"},
        {-0.004, Format::Number, -1, "0,00"},
        {1234567, Format::Quantity, -1, "1.234.567"},
        {12.5, Format::Percent, -1, "12,5%"},
        {QDate(2024, 2, 29), Format::Date, -1, "29/02/24"},
        {QString("2024-02-29"), Format::Date, -1, "29/02/24"},
        {QVariant(), Format::Money, -1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(formatValue(c.v, c.f, c.dec), QString::fromUtf8(c.out));
    }
}

TEST(ReportPrinterTest, SelImpTakesTheLastPrinterContainingTheName) {
    struct Case { QStringList printers; const char* wanted; int index; };
    // selImp returns the index of the last listed printer whose name contains the wanted text, so
    // the fourth entry wins over the second. With no match it returns 0, and the match is
    // case-sensitive.
    const Case kCases[] = {
        {{"HP LaserJet", "EPSON LX-300", "PDF", "EPSON FX-890"}, "EPSON", 3},
        {{"HP LaserJet", "PDF"}, "EPSON", 0},
        {{"HP LaserJet", "EPSON"}, "", 0},
        {{"HP LaserJet", "epson"}, "EPSON", 0},  // the name is compared as written
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(selImp(c.printers, c.wanted), c.index);
    }
}
