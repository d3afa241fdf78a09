// The ageing, receipts by location and branch pendencies lists: which products each one takes, the
// receipts report replaced whole, and the pages of its text print.
#include "SaveFixture.h"

#include "core/UserMessageError.h"
#include "stock/BranchPendencies.h"
#include "stock/ReceiptsByLocation.h"
#include "stock/StockAgeing.h"

using namespace zc;
using namespace zc::stock;

namespace {

class StockListsTest : public zc::test::SaveTest {
protected:
    // One document of one line: the header is an entry with invoice number nped + 1000 and hour
    // 10:00, and the line gets publisher short name EDUM.
    void doc(int nped, const char* table, const char* op, const char* date, const char* nbook, int qtde, const char* filial = "001",
             const char* cliforn = "ED0001", const char* instituicao = "") {
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, filial, dtped, nf, hora, instituicao) "
                       "VALUES (:n, :op, 'E', :c, :f, :d, :nf, '10:00', :i)",
                       {{":n", nped}, {":op", op}, {":c", cliforn}, {":f", filial}, {":d", QDate::fromString(date, Qt::ISODate)},
                        {":nf", nped + 1000}, {":i", instituicao}});
        conn().execute(QString("INSERT INTO %1 (nped, nbook, qtde, shortn) VALUES (:n, :b, :q, 'EDUM')").arg(table),
                       {{":n", nped}, {":b", nbook}, {":q", qtde}});
    }
    void stock(const char* nbook, int disp, const char* filial = "001", const char* locest = nullptr) {
        // Without a shelf the column gets a null QVariant, not an empty string.
        conn().execute("INSERT INTO estoque (nbook, filial, disp, locest) VALUES (:b, :f, :d, :l)",
                       {{":b", nbook}, {":f", filial}, {":d", disp}, {":l", locest ? QVariant(locest) : QVariant()}});
    }
    // Joins one column of every row with commas, in row order.
    static QString column(const report::RowSet& r, const char* c) {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, c).toString();
        return out.join(',');
    }
};

TEST_P(StockListsTest, AgeingListsStockWhoseLastSaleIsOld) {
    stock("000011", 4);
    stock("000012", 5);                                           // never sold
    stock("000013", 0);                                           // sold long ago, no stock
    stock("000014", 2);                                           // sold again lately
    doc(1, "movcli", "2", "2024-03-01", "000011", 1);
    doc(2, "movcli", "2", "2024-03-01", "000013", 1);
    doc(3, "movcli", "2", "2024-03-01", "000014", 1);
    doc(4, "movcli", "2", "2026-02-01", "000014", 1);
    doc(5, "movcli", "2", "2026-02-01", "000011", 1, "002");      // another branch's sale
    doc(6, "movcli", "1", "2026-02-01", "000011", 1);             // not a sale
    // Cutoff 2025-12-31: only 000011 has stock and a last branch 001 sale (op "2") before it, on
    // 2024-03-01; 000012 never sold, 000013 has no stock and 000014 sold again in 2026.
    const report::RowSet rows = StockAgeingRows(ctx(), QDate(2025, 12, 31), {});
    EXPECT_EQ(column(rows, "nbook"), "000011");
    EXPECT_EQ(db::Query::toDate(rows.value(0, "ultdata")), QDate(2024, 3, 1));
    EXPECT_EQ(rows.value(0, "disp").toInt(), 4);
    // A third argument of "OUTRA" leaves no rows.
    EXPECT_TRUE(StockAgeingRows(ctx(), QDate(2025, 12, 31), "OUTRA").isEmpty());
}

TEST_P(StockListsTest, ReceiptsReportTakesWhatArrivedAfterItsPeriod) {
    // Names the branch '02' that sends the transfer of document 104, shown in the period's end
    // text.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('02', 'X', 'Depósito Dois')");
    conn().execute("UPDATE livros SET author = 'Autor', edition = '2', ano = '2020' WHERE nbook = '000011'");
    stock("000011", 0, "001", "A-01");
    doc(101, "movfor", "6", "2026-03-02", "000011", 3);
    // A second line on document 101, so one receipt gives two products.
    conn().execute("INSERT INTO movfor (nped, nbook, qtde, shortn) VALUES (101, '000012', 2, 'EDUM')");
    doc(102, "movfor", "5", "2026-03-03", "000011", 4);
    doc(103, "movfor", "6", "2026-03-03", "000013", 9, "001", "ED0001", "ESC01");   // bought for a school
    doc(104, "movfil", "A", "2026-03-04", "000011", 1, "001", "02");
    doc(105, "movfor", "6", "2026-03-04", "000014", 5, "002");                      // another branch
    // Documents 103 (bought for an institution) and 105 (branch 002) are left out; the new report
    // has 3 rows.
    EXPECT_EQ(NewReceiptReport(ctx()), 3);
    const report::RowSet rows = ReceiptReportRows(ctx());
    // 000011 from 101 (3) and 102 (4) becomes one row of 7 carrying the later document 102; the
    // transfer of 1 on 104 stays a row of its own.
    EXPECT_EQ(column(rows, "nbook"), "000012,000011,000011");
    EXPECT_EQ(column(rows, "qtde"), "2,7,1");
    EXPECT_EQ(column(rows, "npedff"), "101,102,104");
    // 000012 has no stock row, so its shelf is empty.
    EXPECT_EQ(column(rows, "locest"), ",A-01,A-01");
    EXPECT_EQ(rows.value(1, "title").toString(), "Livro A - Autor - 2 ed 2020");
    const ReceiptPeriod p = ReadReceiptPeriod(ctx());
    EXPECT_EQ(p.inicio, "Ped 101  NF 1101 02/03/2026  10:00 - Editora Um");
    EXPECT_EQ(p.fim, "Ped 104  NF 1104 04/03/2026  10:00 - Depósito Dois");

    // Nothing new: the report stays as it was.
    EXPECT_THROW(NewReceiptReport(ctx()), core::UserMessageError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM axreclv WHERE filial = '001'"), 3);
    doc(110, "movfor", "6", "2026-03-05", "000015", 6);
    // After a later receipt the report holds only it; the earlier rows are replaced, not added to.
    EXPECT_EQ(NewReceiptReport(ctx()), 1);
    EXPECT_EQ(column(ReceiptReportRows(ctx()), "nbook"), "000015");
}

TEST(ReceiptReportTextTest, PagesCarryTheirNumberAndTheTotalIsThePrintedSum) {
    report::RowSet rows({"locest", "shortn", "nped", "nbook", "isbn", "title", "qtde"});
    rows.addRow(QVector<QVariant>{"A-01", "EDUM", 0, "000011", "9788500000011", "Livro á", 7});
    rows.addRow(QVector<QVariant>{"A-02", "EDUM", 0, "000012", "", "Livro B", 2});
    rows.addRow(QVector<QVariant>{"", "EDUM", 0, "000013", "", "Livro C", 1});
    // Page width 80 and 9 lines a page; with 7 heading lines each page holds 2 items, so 3 items
    // need 2 pages.
    const QList<QStringList> pages = ReceiptReportText(rows, 80, 9, "Loja", QDate(2026, 3, 5));
    ASSERT_EQ(pages.size(), 2);
    // 8 + 30 + 4 + 30 + 8 characters fill the width of 80.
    EXPECT_EQ(pages[0][1], "05/03/26" + QString(30, ' ') + "Loja" + QString(30, ' ') + "Pag: 001");
    EXPECT_TRUE(pages[1][1].endsWith("Pag: 002"));
    // The title is upper-cased and its accent dropped: "Livro á" prints as "LIVRO A", padded to 34
    // columns.
    EXPECT_EQ(pages[0][7], "A-01   EDUM            000011 9788500000011 " + QString("LIVRO A").leftJustified(34) + "    7");
    EXPECT_EQ(pages[0].size(), 9);
    // The last page has its 7 heading lines, its one item and 3 lines for the total.
    EXPECT_EQ(pages[1].size(), 7 + 1 + 3);
    // 10 is 7 + 2 + 1, the quantities printed; the label fills 75 columns and the number 5, 80 in
    // all.
    EXPECT_EQ(pages[1][9], QString("Total de Itens:").leftJustified(75) + "   10");
}

TEST_P(StockListsTest, PendenciesFollowTheOriginOfTheOrders) {
    stock("000011", 3);
    // Writes an order header dated 2026-03-01; filial is the ordering branch and cliforn the
    // branch ordered from.
    auto order = [&](int nped, const char* filial, const char* cliforn) {
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped) VALUES (:n, 'X', :c, :f, :d)",
                       {{":n", nped}, {":c", cliforn}, {":f", filial}, {":d", QDate(2026, 3, 1)}});
    };
    // Writes one order line; env marks it sent and baixa 'T' marks it settled.
    auto item = [&](int nped, const char* nbook, int qtde, int env, const char* baixa) {
        conn().execute("INSERT INTO pedfil (nped, nbook, qtde, env, baixa) VALUES (:n, :b, :q, :e, :x)",
                       {{":n", nped}, {":b", nbook}, {":q", qtde}, {":e", env}, {":x", baixa}});
    };
    order(1, "001", "002");   // this branch orders from 002
    item(1, "000011", 5, 0, "");
    item(1, "000012", 2, 0, "");
    item(1, "000013", 1, 1, "");   // sent
    item(1, "000014", 1, 0, "T");  // settled
    order(2, "002", "001");   // 002 orders from this branch
    item(2, "000015", 4, 0, "");
    const QDate limit(2026, 3, 31);
    EXPECT_EQ(column(BranchPendencyRows(ctx(), "002", PendencyOrigin::ToBranch, limit, false), "nbook"), "000011,000012");
    // With true only 000011 stays, the one of the two with a stock row (3 available).
    EXPECT_EQ(column(BranchPendencyRows(ctx(), "002", PendencyOrigin::ToBranch, limit, true), "nbook"), "000011");
    EXPECT_EQ(column(BranchPendencyRows(ctx(), "002", PendencyOrigin::FromBranch, limit, false), "nbook"), "000015");
    // A limit before the orders' date of 2026-03-01 gives no rows.
    EXPECT_TRUE(BranchPendencyRows(ctx(), "002", PendencyOrigin::ToBranch, QDate(2026, 2, 28), false).isEmpty());
    // The description is the title, " - " and the author; with no author it ends in "Livro A - ".
    EXPECT_EQ(BranchPendencyRows(ctx(), "002", PendencyOrigin::ToBranch, limit, false).value(0, "descricao").toString(), "Livro A - ");
}

ZC_DB_TEST_SUITE(StockListsTest);

}  // namespace
