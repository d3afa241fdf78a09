// Stock-adjustment documents of bulk stock entries: what each mode adds, the document's lines and
// header, and a document dropped half-way.
#include "SaveFixture.h"
#include "orders/OrderError.h"
#include "orders/StockAdjustmentDocument.h"

using namespace zc;
using namespace zc::orders;

namespace {

// SetUp gives branch 001 stock rows for 000011 (3 available) and 000012 (7), a branch 002 row for
// 000011 that must stay at 50, and gives 000015 a list price of 10.999 and a sale price of 9.5.
class StockAdjustmentDocumentTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO estoque (nbook, filial, disp, reserva, locest) VALUES ('000011', '001', 3, 1, 'A1'), "
                       "('000012', '001', 7, 0, 'B2'), ('000011', '002', 50, 0, NULL)");
        conn().execute("UPDATE livros SET list = 10.999, sellpr = 9.5 WHERE nbook = '000015'");
    }
    // Reads branch 001's available quantity as an integer through count(), which the tests use for
    // any single-value query.
    int disp(const char* nbook) {
        return count("SELECT disp FROM estoque WHERE nbook = :b AND filial = '001'", {{":b", nbook}});
    }
};

TEST_P(StockAdjustmentDocumentTest, ModesAddStockAndWriteOneLinePerProduct) {
    struct Case { const char* nbook; const char* mode; int quantity; double value; int dispAfter; };
    // Acervo tops stock up to the wanted quantity, while ImpXLS and Usados add it whole; the
    // returned value is the added quantity times the line's unit price, cut to cents rather than
    // rounded.
    const Case cases[] = {
        {"000011", "Acervo", 5, 100.0, 5},   // holds 3 of 5 wanted: 2 added at 50.00
        {"000012", "Acervo", 5, 0.0, 7},     // already holds more: nothing
        {"000013", "ImpXLS", 5, 150.0, 5},   // no stock row yet: created, 5 added
        {"000015", "Usados", 3, 32.99, 3},   // 3 x 10.999 = 32.997, cut to 32.99
    };
    // Calls go header, items, then close with the summed value; the close returns the new document
    // number and leaves the document no longer open.
    StockAdjustmentDocument doc(ctx());
    doc.CreateStockAdjustmentHeader(QStringLiteral("Importação de planilha"));
    Money total;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nbook);
        const Money v = doc.PostStockAdjustmentItem(c.nbook, c.mode, QString(), c.quantity);
        EXPECT_EQ(v.toDouble(), c.value);
        total += v;
    }
    // The total passed here is 100 + 0 + 150 + 32.99 = 282.99, which the header stores as vlped.
    const int nped = doc.CloseStockAdjustmentHeader(total);
    EXPECT_FALSE(doc.isOpen());
    for (const Case& c : cases) EXPECT_EQ(disp(c.nbook), c.dispAfter) << c.nbook;
    // A stock row created for 000013 starts with every other quantity column at zero and is
    // flagged atualizar = 'S'.
    EXPECT_EQ(count("SELECT reserva + qtped + exame + consig + dp + ev + qtsep FROM estoque WHERE nbook = '000013'"), 0);
    // Only branch 001 is touched, so the branch 002 row keeps its 50.
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000011' AND filial = '002'"), 50);
    EXPECT_EQ(value("SELECT atualizar FROM estoque WHERE nbook = '000013'").toString(), "S");

    // The header is expected as an entry (es E) of op G and tipo X, with party 001, user ANA,
    // branch 001, the given observation and the total passed to the close.
    db::Query h(conn(), "SELECT op, es, cliforn, tipo, usuario, filial, obs, vlped, hora FROM ctr WHERE nped = :n");
    h.bind(":n", nped).exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.str("op"), "G");
    EXPECT_EQ(h.str("es"), "E");
    EXPECT_EQ(h.str("cliforn"), "001");
    EXPECT_EQ(h.str("tipo"), "X");
    EXPECT_EQ(h.str("usuario"), "ANA");
    EXPECT_EQ(h.str("filial"), "001");
    EXPECT_EQ(h.str("obs"), "Importação de planilha");
    EXPECT_EQ(h.money("vlped").toDouble(), 282.99);
    // hora holds a five-character time such as 10:30.
    EXPECT_EQ(h.str("hora").size(), 5);

    db::Query l(conn(), "SELECT nbook, qtde, prlista, prunit, prcusto, vlvenda, di, tpprod, filial FROM movfil WHERE nped = :n "
                        "ORDER BY nbook");
    l.bind(":n", nped).exec();
    QStringList rows;
    while (l.next())
        rows << QStringList{l.str("nbook"), l.str("qtde"), QString::number(l.toDouble("prlista")),
                            QString::number(l.toDouble("prunit")), QString::number(l.toDouble("prcusto")),
                            QString::number(l.toDouble("vlvenda")), l.str("di"), l.str("tpprod"), l.str("filial")}
                    .join('|');
    // 000012 added nothing and so has no line; 000015's line has 9.5 as prlista but 10.999 as
    // prunit, the price its value was computed from.
    EXPECT_EQ(rows, (QStringList{"000011|2|50|50|20|100|D|L|001", "000013|5|30|30|10|150|D|L|001",
                                 "000015|3|9.5|10.999|5|32.99|D|L|001"}));
}

TEST_P(StockAdjustmentDocumentTest, LocationIsCutToItsColumn) {
    StockAdjustmentDocument doc(ctx());
    doc.CreateStockAdjustmentHeader(QString());
    // The 45-character location is expected back cut to 40 characters, while the empty location on
    // the next line leaves the existing A1 in place.
    doc.PostStockAdjustmentItem("000012", "Acervo", QString(45, 'L'), 1);
    doc.PostStockAdjustmentItem("000011", "ImpXLS", QString(), 1);
    doc.CloseStockAdjustmentHeader(Money());
    EXPECT_EQ(value("SELECT locest FROM estoque WHERE nbook = '000012' AND filial = '001'").toString(), QString(40, 'L'));
    EXPECT_EQ(value("SELECT locest FROM estoque WHERE nbook = '000011' AND filial = '001'").toString(), "A1");
}

TEST_P(StockAdjustmentDocumentTest, DroppedDocumentLeavesNothing) {
    // The snapshot is compared again after the unclosed document goes out of scope, so the first
    // posted line and its stock change must be gone with it.
    const QString before = zc::test::SnapshotSaveTables(conn());
    {
        StockAdjustmentDocument doc(ctx());
        doc.CreateStockAdjustmentHeader(QStringLiteral("Parcial"));
        doc.PostStockAdjustmentItem("000011", "ImpXLS", "X9", 4);
        // A bad sheet row stops the import: unknown product, negative quantity.
        EXPECT_THROW(doc.PostStockAdjustmentItem("999999", "ImpXLS", QString(), 1), OrderError);
        // A negative quantity is refused with OrderError just as an unknown product is.
        EXPECT_THROW(doc.PostStockAdjustmentItem("000012", "ImpXLS", QString(), -2), OrderError);
    }
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
    // The connection is free again for the next document.
    StockAdjustmentDocument again(ctx());
    again.CreateStockAdjustmentHeader(QString());
    again.PostStockAdjustmentItem("000011", "ImpXLS", QString(), 4);
    EXPECT_GT(again.CloseStockAdjustmentHeader(Money::fromUnits(200)), 0);
    // Only the second document's 4 units land on the original 3, giving 7.
    EXPECT_EQ(disp("000011"), 7);
}

// UpdateStockColumn writes only the fields set in StockColumnValues and creates the stock row when
// the product has none.
TEST_P(StockAdjustmentDocumentTest, StockColumnsAreBoundValues) {
    StockColumnValues v;
    // The location text looks like SQL and must come back unchanged, showing it is passed as a
    // bound value rather than spliced into the statement.
    v.locest = QStringLiteral("Estante 'B'; DELETE FROM estoque; --");
    v.cod_ff = QStringLiteral("FF1234567");
    v.disp_ff = 12;
    UpdateStockColumn(ctx(), "000014", v);
    {
        db::Query q(conn(), "SELECT locest, cod_ff, disp_ff, disp, reserva, atualizar FROM estoque WHERE nbook = '000014'");
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.str("locest"), "Estante 'B'; DELETE FROM estoque; --");
        // cod_ff keeps only its first six characters.
        EXPECT_EQ(q.str("cod_ff"), "FF1234");
        EXPECT_EQ(q.toInt("disp_ff"), 12);
        EXPECT_EQ(q.toInt("disp"), 0);
        EXPECT_EQ(q.str("atualizar"), "S");
    }
    // Only the named columns change.
    StockColumnValues onlyStock;
    onlyStock.disp_ff = 3;
    UpdateStockColumn(ctx(), "000011", onlyStock);
    EXPECT_EQ(value("SELECT locest FROM estoque WHERE nbook = '000011' AND filial = '001'").toString(), "A1");
    EXPECT_EQ(count("SELECT disp_ff FROM estoque WHERE nbook = '000011' AND filial = '001'"), 3);
    // Three rows from SetUp plus the one created for 000014: updating 000011 changed its row
    // without adding another.
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque"), 4);
}

ZC_DB_TEST_SUITE(StockAdjustmentDocumentTest);

}  // namespace
