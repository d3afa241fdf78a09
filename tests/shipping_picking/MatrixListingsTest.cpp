// The text listings: pages per group, page breaks with the continuation note, widths and totals.
#include "PickingFixture.h"

#include "shipping/picking/MatrixListings.h"

#include <QRegularExpression>

using namespace zc;
using namespace zc::shipping;

namespace {

// Builds a picking row set from (cliforn, publisher, nbook, qtde) tuples. Order numbers run from
// 11 upward, one per row, and the names are the codes with a prefix. The title is longer than a
// listing line, which exercises the 80-column check.
report::RowSet PickRows(const QList<std::tuple<const char*, const char*, const char*, int>>& rows) {
    report::RowSet out({"cliforn", "nomecli", "publisher", "nomeff", "shortn", "nped", "dtped", "nbook", "isbn", "title", "qtde", "entrega"});
    int nped = 10;
    for (const auto& [cliforn, publisher, nbook, qtde] : rows)
        out.addRow({cliforn, QStringLiteral("Nome ") + cliforn, publisher, QStringLiteral("Editora ") + publisher, "EDUM", ++nped,
                    QDate(2026, 3, 2), nbook, "9788500000011", "UM TITULO MUITO LONGO QUE NAO CABE NA LINHA DO RELATORIO DE SEPARACAO", qtde, 0});
    return out;
}

// Heading with a line width of 80, the company name, the list date and the printed timestamp text.
MatrixHeading Heading() { return {80, QStringLiteral("Matriz Livros"), QDate(2026, 3, 2), QStringLiteral("02/03/26 10:00:00")}; }

}  // namespace

TEST(MatrixListingsTest, CustomerListingStartsAPagePerCustomerAndBreaksLongOnes) {
    QList<std::tuple<const char*, const char*, const char*, int>> rows;
    // Twenty rows for customer 000100 and then one row of quantity 2 for 000200.
    for (int i = 0; i < 20; ++i) rows.append({"000100", "ED0001", "000001", 1});
    rows.append({"000200", "ED0001", "000002", 2});
    const MatrixListing l = CustomerPickingListing(PickRows(rows), Heading());
    EXPECT_EQ(l.linesPerPage, 33);
    // Customer 000100's 20 rows split 18 and 2 over two pages, and customer 000200 gets the third
    // page.
    ASSERT_EQ(l.pages.size(), 3);
    EXPECT_TRUE(l.pages[0].continues);    // 10 header lines + 18 rows reach the limit of 28
    EXPECT_FALSE(l.pages[1].continues);   // the customer ends; the next one starts a page
    EXPECT_TRUE(l.pages[1].lines.contains("Nome: 000100 - Nome 000100"));
    // Totals sit in five columns after a 75-column label, so 75 + 5 = 80.
    EXPECT_TRUE(l.pages[1].lines.contains(QStringLiteral("Total do cliente").leftJustified(75) + "   20"));
    // The grand total is 20 + 2 = 22 items.
    EXPECT_TRUE(l.pages[2].lines.contains(QStringLiteral("Total de Itens:").leftJustified(75) + "   22"));
    for (const MatrixPage& p : l.pages)
        for (const QString& line : p.lines) EXPECT_LE(line.size(), 80) << line.toStdString();
    // The second heading line is 10 columns of date, the company name right-aligned in 37 columns
    // and padded to 62, then 8 columns of page number, which comes to 80.
    EXPECT_EQ(l.pages[0].lines[1], "02/03/26  " + QStringLiteral("Matriz Livros").rightJustified(37).leftJustified(62) + "  Pag: 1");
}

TEST(MatrixListingsTest, NumberedListingSumsAProductOrderedTwice) {
    // Product 000001 is ordered 2 by one customer and 3 by another, giving a single line with 5.
    const MatrixListing l = NumberedPickingListing(PickRows({{"000100", "ED0001", "000001", 2}, {"000200", "ED0001", "000001", 3},
                                                             {"000200", "ED0002", "000003", 1}}),
                                                   Heading());
    ASSERT_EQ(l.pages.size(), 1);
    const QStringList& lines = l.pages[0].lines;
    EXPECT_EQ(lines.filter(QRegularExpression("^000001 ")).size(), 1);
    EXPECT_TRUE(lines.filter(QRegularExpression("^000001 ")).first().endsWith("    5"));
    // The second publisher gets its own heading inside the same page.
    EXPECT_TRUE(lines.contains("Nome: ED0002 - Editora ED0002"));
}

TEST(MatrixListingsTest, ServedOrdersListEachCustomerOnceWithTheTotalOnTheLastPage) {
    report::RowSet list({"nped", "cliforn", "tqtde", "tqtbaixa", "tqtnat", "tqtsep"});
    // Order 11 is fully covered, with 1 sold, 1 not served and 2 separated out of 4.
    list.addRow({11, "000100", 4, 1, 1, 2});
    list.addRow({12, "000200", 4, 0, 0, 2});   // half served: not listed
    list.addRow({13, "000100", 2, 0, 0, 2});
    const report::RowSet queue = PickRows({{"000100", "ED0001", "000001", 2}, {"000200", "ED0001", "000001", 2},
                                           {"000100", "ED0001", "000002", 2}});
    const report::RowSet served = ServedOrdersRows(list, queue);
    // Order 12's queue row is dropped, and order 11's and order 13's rows remain in queue order.
    ASSERT_EQ(served.rowCount(), 2);
    EXPECT_EQ(served.value(1, "nbook").toString(), "000002");
}

class MatrixServiceListingTest : public test::PickingTest {};

// Unlike PickRows' made-up names, this listing reads the customer's name from the database.
TEST_P(MatrixServiceListingTest, ServiceListingNamesTheCustomerAndItsAddress) {
    const MatrixListing l =
        OrderServiceListing(ctx(), ServiceListing::ServedOrders, PickRows({{"000100", "ED0001", "000001", 2}}), Heading());
    ASSERT_EQ(l.pages.size(), 1);
    const QStringList& lines = l.pages[0].lines;
    EXPECT_TRUE(lines.contains("Nome: 000100 - Livraria Alfa"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Total de Itens:").leftJustified(75) + "    2"));
    // This listing prints the page number with three digits, not as in the customer listing.
    EXPECT_EQ(lines[1].right(8), "Pag: 001");
}

ZC_DB_TEST_SUITE(MatrixServiceListingTest);
