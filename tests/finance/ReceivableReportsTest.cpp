// The receivables listings on a small portfolio: open, settled, single-payment and other-branch
// instalments in "Contas a Receber"; the receipts file per paying source byte by byte; the
// delinquency summary and its percentage; each screen driven as a user drives it.
#include "FinanceFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/forms/FrmModRel.h"
#include "finance/ReceivableReports.h"
#include "finance/forms/FrmCcrec.h"
#include "finance/forms/FrmInadimp.h"
#include "finance/forms/FrmReceb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

namespace {

// Builds the report once and joins the texts of every page, so that a check finds a total or
// caption even when it falls on a later page.
QString rrPageTexts(core::TFrmModRel& rel) {
    const report::ReportDocument doc = rel.prepare();
    QStringList all;
    for (int p = 0; p < doc.pageCount(); ++p) all << doc.pageTexts(p);
    return all.join('\n');
}

// Runs the external unzip with -p, which pipes the shared strings and the first worksheet to
// stdout in that order. If unzip is absent or fails, the result is empty and every later
// contains() check fails.
QString rrSheetXml(const QString& path) {
    QProcess unzip;
    unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

}  // namespace

// The fixture adds a second customer, 000088, gives 000077 a corporate name, and adds seller V01,
// whom every row() insert names.
class ReceivableReportsTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        // A skipped or already failed base setup must not run these inserts against a missing
        // connection.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, razsocial, cgc, fj) VALUES "
                       "('000088', 'C', 'LIVRARIA BETA', 'LIVRARIA BETA LTDA', '98.765.432/0001-10', 'J')");
        conn().execute("UPDATE cliforn SET razsocial = 'ESCOLA ALFA LTDA', fj = 'J' WHERE codigo = '000077'");
        conn().execute("INSERT INTO vendedor (codigo, nome) VALUES ('V01', 'JOAO')");
    }
    // Inserts one customer receivable in branch fil. Launch, due and payment dates are all today
    // plus due days, and the paid value equals the due value. It returns the newest nreg, which
    // assumes nreg grows with each insert.
    int row(const char* cf, const char* fil, const char* fpg, const char* baixa, const char* value, int due, const char* nominal = nullptr,
            const char* ndocto = nullptr) {
        const QDate d = today.addDays(due);
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, nped, fpg, baixa, dtlcto, dtvencto, dtpgto, vlvencto, vlpgto, "
                       "nominal, ndocto, vendedor) VALUES ('C', 'C', :cf, :fil, 0, :fpg, :b, :d, :d2, :d3, :v, :v2, :nom, :doc, 'V01')",
                       {{":cf", cf}, {":fil", fil}, {":fpg", fpg}, {":b", baixa}, {":d", d}, {":d2", d}, {":d3", d},
                        {":v", QVariant::fromValue(Mn(value))}, {":v2", QVariant::fromValue(Mn(value))},
                        {":nom", nominal ? QVariant(nominal) : QVariant()}, {":doc", ndocto ? QVariant(ndocto) : QVariant()}});
        return conn().scalar("SELECT MAX(nreg) FROM movfin").toInt();
    }
    // Keeps the last user message so that success texts and refusals can be asserted without a
    // dialog.
    core::MessageCapture messages;
    // Exported spreadsheets and text files go here and are removed with the fixture.
    QTemporaryDir dir;
};

TEST_P(ReceivableReportsTest, ContasAReceberOpenSettledAndGrouped) {
    // The fixture's 100,00 slip is open, ten days overdue.
    row("000077", "01", "BR", "N", "50", -3, "UNICA");   // single-payment alternative: not open
    // The settled 70,00 row is the only one carrying document 0777; the document search below
    // relies on that.
    row("000077", "01", "BR", "S", "70", -2, nullptr, "0777");
    row("000077", "02", "BR", "N", "30", -1);            // another branch
    row("000088", "01", "BR", "N", "20", -5);
    TFrmCcrec f(*ctx);
    std::vector<std::pair<int, QString>> shown;
    f.Output.onReport = [&](core::TFrmModRel& rel, bool) { shown.push_back({rel.rows().rowCount(), rrPageTexts(rel)}); };
    f.show();
    f.EdtInicio->setDate(today.addDays(-15));
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    // The default view lists open rows of branch 01 from fifteen days back: the fixture's 100,00
    // and 000088's 20,00 give two rows and 120,00. The single-payment, settled and branch-02 rows
    // stay out.
    EXPECT_EQ(shown[0].first, 2);
    EXPECT_TRUE(shown[0].second.contains("Contas a Receber: Vencimento em "));
    EXPECT_TRUE(shown[0].second.contains("120,00"));

    f.Tipo->setCurrentIndex(2);   // "Todos"
    f.Grupo->setCurrentIndex(1);  // by customer
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].first, 3);
    EXPECT_TRUE(shown[1].second.contains("190,00"));
    EXPECT_TRUE(shown[1].second.contains("Acumulado: 170,00"));   // the first customer's two rows
    // "Dt Baixa" shows what was received.
    f.TpData->setCurrentIndex(2);
    // Choosing "Dt Baixa" forces Tipo to index 1.
    EXPECT_EQ(f.Tipo->currentIndex(), 1);

    // A document number ignores the period and every other criterion but the branch.
    f.TpData->setCurrentIndex(0);
    // The period is moved far from every row, so only the document criterion can find 0777.
    f.EdtInicio->setDate(today.addDays(-400));
    f.EdtFim->setDate(today.addDays(-300));
    f.DBNDocto->setText("0777");
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].first, 1);
    EXPECT_TRUE(shown[2].second.contains("Contas a Receber: Documento 0777"));

    // Replacing the file dialog makes the export write straight into the temporary folder.
    f.askFileName = [&](const QString&, const QString&, const QString&) { return dir.filePath("crec.xlsx"); };
    QTest::mouseClick(f.BtnXLS, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    const QString xml = rrSheetXml(dir.filePath("crec.xlsx"));
    EXPECT_TRUE(xml.contains("VLVENCTO"));
    EXPECT_TRUE(xml.contains("ESCOLA ALFA"));
    EXPECT_TRUE(xml.contains("<v>70</v>"));   // the value is a number

    // With no match, the screen shows the message and never calls onReport, so the count of shown
    // reports stays at three.
    f.DBNDocto->setText("9999");
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não existem registros que atendem a estes critérios");
    EXPECT_EQ(shown.size(), 3u);
}

TEST_P(ReceivableReportsTest, ReceiptsFileIsByteExact) {
    // This paid slip is tied to order 600 and to invoice 77, issued three days earlier, which
    // gives the receipts record its invoice data.
    const int paid = row("000077", "01", "BR", "S", "1234.56", -1);
    conn().execute("UPDATE movfin SET nped = 600, vlacresc = 10, vldesc = 0, dtbanco = :d WHERE nreg = :n", {{":d", today}, {":n", paid}});
    conn().execute("INSERT INTO nfiscal (nped, nf, dtemissao, vlcontabil, codfiscal, tpnf) VALUES (600, 77, :d, 1234.56, '5102', 'NE')",
                   {{":d", today.addDays(-3)}});
    // A card payment without an invoice: its paying source is the acquirer.
    conn().execute("INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, ctarec, cnpj_credenciadora) VALUES "
                   "('CD', 'CARTAO DEB', 'C', 1, 'CC', 1, '01027058000191')");
    // The card row has no invoice; the acquirer's number comes from its fpg row.
    const int card = row("000088", "01", "CD", "S", "80", -1, nullptr, "AUT1");
    conn().execute("UPDATE movfin SET dtbanco = :d WHERE nreg = :n", {{":d", today}, {":n", card}});

    TFrmReceb f(*ctx);
    f.askFileName = [&](const QString&, const QString&, const QString&) { return dir.filePath("receb.txt"); };
    f.show();
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // The filter keeps only rows with an invoice issued from "Dt Inicial", so the card payment is
    // left out.
    EXPECT_EQ(f.LblQtde->text(), "Qtde : 1");   // the card payment has no invoice issued from "Dt Inicial"
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    QFile file(dir.filePath("receb.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The paid 1234,56 and the surcharge of 10 appear as zero-padded twelve-digit cent amounts.
    // The record ends in CRLF.
    const QByteArray expected = "11.222.333/0001-81" + today.toString("ddMMyyyy").toLatin1() +
                                "000000123456000000001000000000000000000000000000" "1" "12.345.678/0001-95" "55" "5102" "49" +
                                QByteArray(34, '0') + "49" + QByteArray(34, '0') + QByteArray(23, ' ') + "000001\r\n";
    EXPECT_EQ(file.readAll(), expected);

    // Found by its document, the line keeps its width without an invoice.
    ReceiptsFilter byDoc;
    byDoc.ndocto = "AUT1";
    // Calling the filter and the line builder directly finds the card row by its document,
    // bypassing the form's invoice-date restriction.
    const QStringList lines = ReceiptFileLines(*ctx, ReceiptRows(*ctx, byDoc));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].size(), 200);
    EXPECT_EQ(lines[0].mid(74, 19), "201.027.058/0001-91");
    // Where an invoiced row carries its invoice data, this row keeps blanks, so the line still
    // measures 200 characters.
    EXPECT_EQ(lines[0].mid(95, 4), "    ");

    // "Previstos" never lists single-payment slips; "Dt Banco" switches back to "Recebidos".
    row("000077", "01", "BR", "N", "15", 0, "UNICA");
    ReceiptsFilter prev;
    prev.tipo = 1;
    prev.dateKind = 1;
    prev.from = today.addDays(-30);
    prev.to = today.addDays(30);
    prev.dtInicial = QDate(2000, 1, 1);
    // Even with a wide window, the open single-payment 15,00 slip does not appear under
    // "Previstos".
    EXPECT_TRUE(ReceiptRows(*ctx, prev).isEmpty());
    f.TpData->setCurrentIndex(1);
    f.Tipo->setCurrentIndex(2);
    f.TpData->setCurrentIndex(0);
    // Leaving "Dt Banco" resets Tipo to index 0, even though index 2 had just been chosen.
    EXPECT_EQ(f.Tipo->currentIndex(), 0);
}

TEST_P(ReceivableReportsTest, DelinquencySummaryAndDetail) {
    // A sale from twenty days ago, order 700, to which the four slips below are attached.
    conn().execute("INSERT INTO ctr (nped, op, es, cliforn, filial, dtped, dt_docto, vlped, vendedor) VALUES "
                   "(700, '2', 'S', '000077', '01', :d, :d2, 280, 'V01')",
                   {{":d", today.addDays(-20)}, {":d2", today.addDays(-20)}});
    // All four slips fall due five days ago: two open 50,00, one settled 100,00 and one written
    // off ("E") at 80,00.
    for (auto [value, baixa] : {std::pair{"50", "N"}, {"50", "N"}, {"100", "S"}, {"80", "E"}}) {
        const int n = row("000077", "01", "BR", baixa, value, -5);
        conn().execute("UPDATE movfin SET nped = 700 WHERE nreg = :n", {{":n", n}});
    }
    const QList<DelinquencySummaryRow> res =
        DelinquencySummary(*ctx, {1, today.addDays(-6), today, {}, {}, {}, false, false});
    ASSERT_EQ(res.size(), 1);
    EXPECT_EQ(res[0].qtPrev, 2);
    EXPECT_EQ(res[0].vlPrev, Mn("100"));
    EXPECT_EQ(res[0].qtRec, 1);
    EXPECT_EQ(res[0].vlRec, Mn("100"));
    // The two open slips give 2 and 100, and the settled one gives 1 and 100. A ratio of 100 to
    // the combined 200 matches 0.5; the written-off 80,00 enters neither count.
    EXPECT_DOUBLE_EQ(res[0].perc, 0.5);

    TFrmInadimp f(*ctx);
    QStringList shown;
    f.Output.onReport = [&](core::TFrmModRel& rel, bool) { shown << rrPageTexts(rel); };
    f.show();
    f.TpData->setCurrentIndex(1);
    f.EdtInicio->setDate(today.addDays(-6));
    f.Resumido->setChecked(true);
    f.TpGrupo->setCurrentIndex(1);   // by seller
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(f.LblQtde->text(), "Qtde : 1");
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("Inadimplência por Franqueado: Vencimento "));
    EXPECT_TRUE(shown[0].contains("JOAO"));
    EXPECT_TRUE(shown[0].contains("50,00%"));
    f.askFileName = [&](const QString&, const QString&, const QString&) { return dir.filePath("inad.xlsx"); };
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    const QString sheet = rrSheetXml(dir.filePath("inad.xlsx"));
    EXPECT_TRUE(sheet.contains("ATRASADO"));
    EXPECT_TRUE(sheet.contains("Totais:"));
    EXPECT_TRUE(sheet.contains("<row r=\"4\""));   // title, headings, the seller, the totals
    // A fifth row would mean an extra group or a detail line in the summary sheet.
    EXPECT_FALSE(sheet.contains("<row r=\"5\""));

    // Detailed: the two open slips; a changed criterion drops the result first.
    f.Resumido->setChecked(false);
    // Changing a criterion clears the previous result; note the label format differs from the
    // "Qtde : 1" shown after filtering.
    EXPECT_EQ(f.LblQtde->text(), "Qtde: 0");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // The detailed view lists the two open 50,00 slips, which the printout totals as 100,00.
    EXPECT_EQ(f.detail().rowCount(), 2);
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains("100,00"));
    // Sales of the period whose slips are not yet due are not overdue.
    DelinquencyFilter sales{0, today.addDays(-21), today, {}, {}, {}, false, false};
    EXPECT_EQ(DelinquencyRows(*ctx, sales).rowCount(), 2);
    conn().execute("UPDATE movfin SET dtpgto = :d WHERE nped = 700", {{":d", today.addDays(3)}});
    // Moving the payment date of order 700's slips three days ahead leaves nothing overdue for the
    // same filter.
    EXPECT_EQ(DelinquencyRows(*ctx, sales).rowCount(), 0);
}

// TEST_P cases run only once the suite is instantiated; this line instantiates the fixture's
// tests.
ZC_DB_TEST_SUITE(ReceivableReportsTest);
