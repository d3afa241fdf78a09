// The stock movement report: balance before the period, the period's columns by kind of operation
// and the closing balance, in the full and the own-stock modes.
#include "SaveFixture.h"

#include "core/UserMessageError.h"
#include "stock/StockMovement.h"

#include <QProcess>

using namespace zc;
using namespace zc::stock;

namespace {

class StockMovementTest : public zc::test::SaveTest {
protected:
    // Incremented before use, so the first document is 101.
    int m_nped = 100;
    // One document of one line.
    void doc(const char* table, const char* date, const char* op, const char* es, const char* nbook, int qtde,
             const char* opant = "", const char* baixa = "", const char* filial = "001") {
        const int n = ++m_nped;
        conn().execute("INSERT INTO ctr (nped, op, es, filial, dtped) VALUES (:n, :op, :es, :f, :d)",
                       {{":n", n}, {":op", op}, {":es", es}, {":f", filial}, {":d", QDate::fromString(date, Qt::ISODate)}});
        conn().execute(QString("INSERT INTO %1 (nped, nbook, qtde, opant, baixa) VALUES (:n, :b, :q, :oa, :bx)").arg(table),
                       {{":n", n}, {":b", nbook}, {":q", qtde}, {":oa", opant}, {":bx", baixa}});
    }
    // Branch 001 product 000011 gets every kind of operation; 000013 moves only within the period,
    // and 000012 only after it, so it is not listed.
    void seed() {
        doc("movfor", "2026-02-10", "6", "E", "000011", 10);        // purchase before the period
        doc("movfor", "2026-02-11", "M", "E", "000011", 7);         // consigned goods bought: not in the balance
        doc("movcli", "2026-03-02", "2", "S", "000011", 3);         // sale
        doc("movcli", "2026-03-03", "1", "S", "000011", 2);         // exam
        doc("movcli", "2026-03-04", "2", "S", "000011", 1, "1");    // exam copy sold
        doc("movcli", "2026-03-05", "0", "E", "000011", -1, "2");   // a sale cancelled
        doc("movfor", "2026-03-06", "M", "E", "000011", 4);
        doc("movfil", "2026-03-07", "9", "S", "000011", 2);
        doc("movfil", "2026-03-08", "A", "E", "000011", 1);
        doc("movcli", "2026-03-09", "2", "S", "000011", 50, "", "", "002");   // another branch
        doc("movfil", "2026-03-10", "G", "E", "000013", 2);         // only a movement in the period
        doc("movcli", "2026-04-01", "2", "S", "000012", 1);         // after the period
    }
    // March 2026 in branch 001, ordered by code.
    StockMovementFilter period() {
        StockMovementFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        f.filial = "001";
        f.order = MovementOrder::Codigo;
        return f;
    }
    // Prints "column=value" pairs of one row so a failure shows every figure at once.
    static QString figures(const report::RowSet& r, int i, const QStringList& cols) {
        QStringList out;
        for (const QString& c : cols) out << c + "=" + r.value(i, c).toString();
        return out.join(' ');
    }
};

TEST_P(StockMovementTest, FullModeSplitsThePeriodAndBalancesTheClosing) {
    seed();
    const report::RowSet r = StockMovementRows(ctx(), period());
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, "nbook").toString(), "000011");
    EXPECT_EQ(figures(r, 0, {"sdant", "compra", "devcsg", "venda", "exame", "devexa", "trfs", "trfe", "oute", "disp"}),
              "sdant=10 compra=4 devcsg=4 venda=3 exame=2 devexa=1 trfs=2 trfe=1 oute=0 disp=5");
    EXPECT_EQ(figures(r, 1, {"nbook", "sdant", "oute", "disp"}), "nbook=000013 sdant=0 oute=2 disp=2");
    // Every branch: the other branch's sale counts too.
    StockMovementFilter all = period();
    all.filial.clear();
    // 3 sold in branch 001 plus 50 in branch 002.
    EXPECT_EQ(StockMovementRows(ctx(), all).value(0, "venda").toInt(), 53);
}

TEST_P(StockMovementTest, OwnStockModeLeavesOutExamAndConsignment) {
    seed();
    StockMovementFilter f = period();
    f.ownStock = true;
    const report::RowSet r = StockMovementRows(ctx(), f);
    ASSERT_GE(r.rowCount(), 1);
    // Balance: both purchases ("6" and "M"); period: sales without the cancellation, the "M" purchase,
    // transfers as other movements.
    EXPECT_EQ(figures(r, 0, {"sdant", "compra", "venda", "exame", "devexa", "outs", "oute", "disp"}),
              "sdant=17 compra=4 venda=4 exame=0 devexa=0 outs=2 oute=1 disp=16");
    // The value of the closing 16 at 20 a unit.
    EXPECT_EQ(r.value(0, "total").value<Money>(), Money::fromUnits(20 * 16));
}

TEST_P(StockMovementTest, SelectionAndGuard) {
    seed();
    StockMovementFilter f = period();
    f.nbook = "000013";
    EXPECT_EQ(StockMovementRows(ctx(), f).rowCount(), 1);
    f = period();
    f.publisher = "NADA01";
    EXPECT_TRUE(StockMovementRows(ctx(), f).isEmpty());
    // Adds 9000 products through a recursive count, enough that the unfiltered run below is
    // refused.
    conn().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
                   "INSERT INTO livros (nbook, title) SELECT 'X' || i, 'T' FROM n");
    try {
        StockMovementRows(ctx(), period());
        ADD_FAILURE();
    } catch (const core::UserMessageError& e) {
        // Only the publisher-limited run goes through once the catalogue is this large.
        EXPECT_EQ(e.message(), kMsgSelecioneEditora);
    }
    f = period();
    f.publisher = "ED0001";
    EXPECT_EQ(StockMovementRows(ctx(), f).rowCount(), 2);
}

TEST_P(StockMovementTest, SpreadsheetHasTheModesHeadingsAndATotalRow) {
    seed();
    const QString path = tempPath() + "/mov.xlsx";
    QString error;
    // false selects the full mode's columns; the title is the sheet's heading.
    ASSERT_TRUE(WriteStockMovementSheet(StockMovementRows(ctx(), period()), false, "Loja - Movimento de Estoque", path, &error)) << error;
    QProcess unzip;
    // unzip -p writes the shared strings and the sheet to standard output, one after the other.
    unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* s : {"Loja - Movimento de Estoque", "Fornecedores", "Dev Exame", "Total"}) EXPECT_TRUE(xml.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(xml.contains("<c r=\"R6\""));   // the closing balance total under "Disp"
}

ZC_DB_TEST_SUITE(StockMovementTest);

}  // namespace
