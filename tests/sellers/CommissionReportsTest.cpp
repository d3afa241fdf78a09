// Commission of a fixture month: the summary per seller on its three bases, the detail of one seller,
// and the printed summary read back from its PDF and its spreadsheet.
#include "SellersFixture.h"

#include "common/PdfText.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "parties/CommissionReports.h"
#include "parties/forms/FrmCComiss.h"
#include "parties/forms/FrmCDComis.h"
#include "platform/report/ReportOutput.h"

#include <QProcess>
#include <QRadioButton>

using namespace zc;
using namespace zc::parties;

class CommissionReportsTest : public SellersDbTest {
protected:
    void SetUp() override {
        SellersDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Orders dated `may` (4 May) fall inside the May period that `summary` queries. Order 44
        // uses `addMonths(-1)`, giving 4 April, so it stays out of every May figure but is inside
        // the April–May range of the detail test.
        const QDate may(2026, 5, 4);
        // V9 is inactive (`ativo` 0) with a rate of 10. The summary expectations show that an
        // inactive seller's line carries the code "V9" instead of the name.
        conn().execute("INSERT INTO vendedor (codigo, nome, comissao, ativo, filial) VALUES ('V9', 'VALDO', 10, 0, '001')");
        // `bx` null means the column is written as NULL. "0" marks order 42 as cancelled in these
        // expectations.
        struct O { int nped; const char* op; const char* v; double vl; double rate; int nf; const char* bx; QDate dt; };
        // For the invoicing basis: V2 (VITOR) gets 200 × 4% = 8. V1 (VERA) gets 100 − 30 from the
        // return 41, so 70 × 2% = 1.4. V9 gets 50 × 10% = 5. The sales total is 100 + 200 + 50 =
        // 350 and returns are 30.
        const O orders[] = {{40, "2", "V1", 100, 2, 501, nullptr, may},       {41, "4", "V1", 30, 2, 0, nullptr, may},
                            {42, "2", "V2", 200, 4, 502, "0", may},          {43, "N", "V9", 50, 10, 0, nullptr, may},
                            {44, "2", "V1", 80, 2, 503, nullptr, may.addMonths(-1)}};
        // A null `bx` binds an empty QVariant so the column stays NULL rather than an empty
        // string.
        for (const O& o : orders)
            conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, vendedor, comissao, vlped, dtped, nf, bx) "
                           "VALUES (:n, :op, '000100', 'C', :v, :c, :vl, :d, :nf, :bx)",
                           {{":n", o.nped}, {":op", o.op}, {":v", o.v}, {":c", o.rate}, {":vl", o.vl}, {":d", o.dt}, {":nf", o.nf},
                            {":bx", o.bx ? QVariant(QString::fromLatin1(o.bx)) : QVariant()}});
        // Received in May: an instalment of 40 and cash of 43; the cash of the cancelled 42 pays nothing.
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, nped, fpg, baixa, vlpgto, compl, comissao, dtbaixa, dtpgto, vendedor) "
                       "VALUES ('C', 'C', '000100', 40, 'BR', 'S', 60, '1', 2, :d, :d2, 'V1')",
                       {{":d", QDate(2026, 5, 10)}, {":d2", QDate(2026, 5, 10)}});
        // Both cash rows are dated 3 May. Only order 43's row adds to the receipt basis (50 × 10%
        // = 5), because order 42 is cancelled.
        conn().execute("INSERT INTO caixa (nped, valor, dc, fpg, dtvencto, data) VALUES (43, 50, 'C', 'R$', :d, :d), "
                       "(42, 200, 'C', 'R$', :d, :d)",
                       {{":d", QDate(2026, 5, 3)}});
    }
    // Fixes the period to the whole of May 2026, so each case differs only in its basis.
    CommissionSummary summary(CommissionBasis b) { return CommissionSummaryOf(*ctx, {2026, 5, 1}, {2026, 5, 31}, b); }
    // An xlsx file is a zip archive. `unzip -p` prints the shared-string table and the first sheet
    // one after the other, so text cells and numeric cells can both be searched in one string. If
    // unzip is absent or times out after 30 s, the result is empty and every `contains` check
    // below fails.
    static QString sheetXml(const QString& path) {
        QProcess unzip;
        unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
        unzip.waitForFinished(30000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }
};

TEST_P(CommissionReportsTest, SummaryOnEachBasisNetsReturnsAndNamesUnlistedSellersByCode) {
    struct Line { const char* seller; double net, commission; };
    struct Case { CommissionBasis basis; std::vector<Line> lines; double sales, returns; };
    // Rows are compared by position, so the order listed here is part of what is expected. On the
    // NF basis only order 40 counts (100 × 2% = 2). On the receipt basis VERA's 60 × 2% = 1.2,
    // while the sales total stays 60 without V9's cash.
    const Case cases[] = {
        // Invoicing counts the cancelled sale too; VALDO is inactive, so listed by his code.
        {CommissionBasis::Faturamento, {{"VITOR", 200, 8}, {"VERA", 70, 1.4}, {"V9", 50, 5}}, 350, 30},
        {CommissionBasis::EmissaoNF, {{"VERA", 100, 2}}, 100, 0},
        // Received: the instalment, and the cash sale of a seller without instalments gets its own line.
        {CommissionBasis::Recebimento, {{"VERA", 60, 1.2}, {"V9", 50, 5}}, 60, 0},
    };
    for (const Case& c : cases) {
        // Tags each assertion with the basis number, so a failure shows which case broke.
        SCOPED_TRACE(int(c.basis));
        const CommissionSummary s = summary(c.basis);
        // ASSERT stops the case before the row loop would read past the shorter list.
        ASSERT_EQ(s.rows.rowCount(), int(c.lines.size()));
        for (int r = 0; r < s.rows.rowCount(); ++r) {
            EXPECT_EQ(s.rows.value(r, "vendedor").toString(), QString::fromLatin1(c.lines[r].seller));
            // A tolerance is used because products such as 70 × 0.02 are not exact in binary
            // floating point.
            EXPECT_NEAR(s.rows.value(r, "vendas").toDouble(), c.lines[r].net, 1e-9);
            EXPECT_NEAR(s.rows.value(r, "comis").toDouble(), c.lines[r].commission, 1e-9);
        }
        EXPECT_DOUBLE_EQ(s.sales, c.sales);
        EXPECT_DOUBLE_EQ(s.returns, c.returns);
    }
    // June has no orders at all, so the summary must come back with no rows, not zero-valued
    // lines.
    EXPECT_TRUE(CommissionSummaryOf(*ctx, {2026, 6, 1}, {2026, 6, 30}, CommissionBasis::Faturamento).rows.isEmpty());
}

TEST_P(CommissionReportsTest, DetailListsTheSellersDocumentsByDateWithSignedValues) {
    // The April–May range takes in order 44 (4 April) ahead of the two May documents of V1.
    const report::RowSet rows = CommissionDetailOf(*ctx, "V1", {2026, 4, 1}, {2026, 5, 31}, CommissionBasis::Faturamento);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(0, "nped").toInt(), 44);   // April first
    EXPECT_EQ(rows.value(1, "nped").toInt(), 40);
    // The return 41 comes after sale 40 on the same date. It is shown signed: −30 and −30 × 2% =
    // −0.6.
    EXPECT_EQ(rows.value(2, "operacao").toString(), "Dev Venda");
    EXPECT_DOUBLE_EQ(rows.value(2, "valor").toDouble(), -30);
    EXPECT_DOUBLE_EQ(rows.value(2, "comissao").toDouble(), -0.6);
    // On the receipt basis the detail lists the instalment (`compl` "1") paid 10 May, with
    // commission 60 × 2% = 1.2.
    const report::RowSet paid = CommissionDetailOf(*ctx, "V1", {2026, 5, 1}, {2026, 5, 31}, CommissionBasis::Recebimento);
    ASSERT_EQ(paid.rowCount(), 1);
    EXPECT_EQ(paid.value(0, "compl").toString(), "1");
    EXPECT_DOUBLE_EQ(paid.value(0, "comissao").toDouble(), 1.2);
}

TEST_P(CommissionReportsTest, PrintedSummaryReadsBackFromPdfAndSpreadsheetWithTheSameTotals) {
    TFrmCComiss f(*ctx);
    // The form is shown before its fields are set, as a user would see it.
    f.show();
    f.DtInicio->setDate({2026, 5, 1});
    f.DtFim->setDate({2026, 5, 31});
    f.RbFaturamento->setChecked(true);
    // `makeReport` yields an empty pointer when the period has no data, so the ASSERT guards the
    // use of `rel` below.
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    const report::ReportDocument doc = rel->prepare();
    const QString pdf = tempPath() + "/comissao.pdf", xlsx = tempPath() + "/comissao.xlsx";
    report::writePdf(doc, pdf);
    report::writeXlsx(doc, xlsx);
    // Extracts the PDF text so the printed figures, in dd/MM/yy dates and comma decimals, can be
    // checked.
    const QString text = test::PdfText(pdf);
    EXPECT_TRUE(text.contains("Comissão de Vendas: 01/05/26 a 31/05/26")) << text.toStdString();
    EXPECT_TRUE(text.contains("Relatório por Faturamento"));
    EXPECT_EQ(test::LineWith(text, "VITOR"), "1 VITOR 200,00 8,00");
    // Totals are the sums of the three lines: 200 + 70 + 50 = 320 and 8 + 1.4 + 5 = 14.4.
    EXPECT_EQ(test::LineWith(text, "Total:"), "Total: 320,00 14,40");
    // Accepts either the exact text or any line with "Total do período" that holds 350,00, so the
    // check survives a different split of the text into lines.
    EXPECT_TRUE(text.contains("Total do período: 350,00 Devolução: 30,00") || test::LineWith(text, "Total do período").contains("350,00"));
    const QString xml = sheetXml(xlsx);
    // The spreadsheet holds "14.4" with a dot, not "14,40", so it stores numbers rather than the
    // formatted text of the PDF.
    for (const char* s : {"VITOR", "VERA", "V9", "Total:", "320", "14.4"}) EXPECT_TRUE(xml.contains(QString::fromLatin1(s))) << s << xml.toStdString();

    // Nothing in the period: the message, no report.
    f.DtInicio->setDate({2027, 1, 1});
    f.DtFim->setDate({2027, 1, 31});
    // No order exists in January 2027. The form refuses to build a report and leaves the message
    // below.
    EXPECT_FALSE(f.makeReport());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem vendas neste período"));
}

TEST_P(CommissionReportsTest, DetailFormAsksForTheSellerAndTitlesTheNfColumn) {
    TFrmCDComis f(*ctx);
    f.show();
    f.DtInicio->setDate({2026, 5, 1});
    f.DtFim->setDate({2026, 5, 31});
    // No seller is chosen yet, so the form refuses before it looks for data.
    EXPECT_FALSE(f.makeReport());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o vendedor antes de continuar"));
    f.CbVendedor->setCurrentIndex(f.CbVendedor->findText("V1"));
    f.RbEmissao->setChecked(true);
    // On the emission basis the rows come from `nfiscal`, which is still empty here.
    EXPECT_FALSE(f.makeReport());   // nfiscal holds no document of V1
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem comissões com estes critérios"));
    // The emission time 17:00 on the last day of the period must still be inside a period that
    // ends on 31 May.
    conn().execute("INSERT INTO nfiscal (nped, nf, dtemissao, cliforn, vlcontabil) VALUES (40, 501, :d, '000100', 100)",
                   {{":d", QDateTime(QDate(2026, 5, 31), QTime(17, 0))}});
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    // Only the first page is read; this data fits on it.
    const QString page = rel->prepare().pageTexts(0).join('\n');
    // On the emission basis the document column is titled "NFiscal".
    EXPECT_TRUE(page.contains("NFiscal"));
    EXPECT_TRUE(page.contains("Comissão de Vendas: VERA - 01/05/26 a 31/05/26"));
    EXPECT_TRUE(page.contains("Relatório por Emissão de NF"));
}

ZC_DB_TEST_SUITE(CommissionReportsTest);
