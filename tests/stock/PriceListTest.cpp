// The stock price list and its variants: which products each mode lists, the quantity and value it
// shows, the criteria, the event goods and the grouped spreadsheet.
#include "SaveFixture.h"

#include "stock/PriceList.h"

#include <QProcess>

using namespace zc;
using namespace zc::stock;

namespace {

class PriceListTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Product 000013 gets publisher ED0002 ('Alfa Livros') and speciality E1, so the
        // publisher, speciality and grouping criteria below have one product that differs from the
        // rest.
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, shortn) VALUES ('ED0002', 'F', 'Alfa Livros', 'ALFA')");
        conn().execute("INSERT INTO espec (codigo, nome) VALUES ('E1', 'Direito')");
        conn().execute("UPDATE livros SET publisher = 'ED0002', subj2 = 'E1' WHERE nbook = '000013'");
        // Rate 5 for US$; 000014 is then priced in US$, so its listed value of 100 is already
        // converted to reais.
        conn().execute("INSERT INTO moedas (codigo, valor) VALUES ('US$', 5)");
        conn().execute("UPDATE livros SET moeda = 'US$' WHERE nbook = '000014'");
        struct S { const char* nbook; int disp, dp, exame, consig, reserva; };
        // Branch 001 stock per product: 000011 disp 2 dp 1; 000012 all zero; 000013 disp 3 dp 2,
        // one exam copy and 5 reserved; 000014 only 4 in deposit; 000015 disp -1.
        for (const S& s : {S{"000011", 2, 1, 0, 0, 0}, S{"000012", 0, 0, 0, 0, 0}, S{"000013", 3, 2, 1, 0, 5},
                           S{"000014", 0, 4, 0, 0, 0}, S{"000015", -1, 0, 0, 0, 0}})
            conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, exame, consig, reserva) VALUES (:b, '001', :d, :p, :e, :c, :r)",
                           {{":b", s.nbook}, {":d", s.disp}, {":p", s.dp}, {":e", s.exame}, {":c", s.consig}, {":r", s.reserva}});
        // A second branch row for 000012 with 9 available; no expected row shows it, e.g.
        // EstoqueMinimo lists 000012 with quantity 0.
        conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000012', '002', 9)");
    }
    // nbook:qtde:valor:total for each row.
    static QString rows(const report::RowSet& r) {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << QString("%1:%2:%3:%4")
                       .arg(r.value(i, "nbook").toString(), r.value(i, "qtde").toString(),
                            QString::number(r.value(i, "valor").value<Money>().toDouble()),
                            QString::number(r.value(i, "total").value<Money>().toDouble()));
        return out.join(' ');
    }
};

TEST_P(PriceListTest, EachModeListsItsProductsWithItsQuantity) {
    struct Case { PriceListMode mode; bool ownStock; const char* want; };
    // A minimum of 3 puts 000012 (0) and 000015 (-1) under their minimum, the two rows
    // EstoqueMinimo expects.
    conn().execute("UPDATE livros SET estmin = 3 WHERE nbook IN ('000012', '000015')");
    // Status 'P' on 000011 makes it the only product Promocao lists.
    conn().execute("UPDATE livros SET statcd = 'P' WHERE nbook = '000011'");
    // Worked totals: ListaPrecos 000011 is (2 + 1) × 50 = 150 and 000014 is (0 + 4) × 100 = 400;
    // Promocao 000011 is 2 × 50 = 100; Disponivel 000011 shows 2 + 1 = 3.
    const Case cases[] = {
        // Price list: available or deposit stock; valued at (disp + dp); foreign prices in reais.
        {PriceListMode::ListaPrecos, false, "000011:2:50:150 000013:3:30:150 000014:0:100:400"},
        {PriceListMode::EstoqueMinimo, false, "000012:0:40:0 000015:-1:10:-10"},
        {PriceListMode::Promocao, false, "000011:2:50:100"},
        // disp 3 + dp 2 does not exceed a reservation of 5; with its exam copy it leaves 1.
        {PriceListMode::Disponivel, false, "000011:3:50:150 000014:4:100:400"},
        {PriceListMode::Disponivel, true, "000011:3:50:150 000013:1:30:30 000014:4:100:400"},
    };
    for (const Case& c : cases) {
        PriceListFilter f;
        f.mode = c.mode;
        f.ownStock = c.ownStock;
        // On failure the mode number and the own-stock flag are printed, naming the failing case.
        EXPECT_EQ(rows(PriceListRows(ctx(), f)), c.want) << int(c.mode) << c.ownStock;
    }
}

TEST_P(PriceListTest, CriteriaCostOrderAndGroups) {
    PriceListFilter f;
    f.atCost = true;
    f.group = PriceListGroup::Editora;
    f.order = PriceListOrder::Titulo;
    // Grouped by publisher name: Alfa Livros before Editora Um; at cost.
    EXPECT_EQ(rows(PriceListRows(ctx(), f)), "000013:3:10:50 000011:2:20:60 000014:0:25:100");
    // Resets every field to its default before the next criterion is tried.
    f = {};
    f.publisher = "ED0002";
    EXPECT_EQ(rows(PriceListRows(ctx(), f)), "000013:3:30:150");
    f.publisher = "ED00";   // a short code still filters
    // Only the full code matches, so the prefix "ED00" gives no rows rather than both publishers.
    EXPECT_TRUE(PriceListRows(ctx(), f).isEmpty());
    f = {};
    f.espec = "E1";          // any of the three specialities
    EXPECT_EQ(rows(PriceListRows(ctx(), f)), "000013:3:30:150");
    // A value full of quotes must give an empty list, not every product.
    f.espec = "x' OR '1'='1";
    EXPECT_TRUE(PriceListRows(ctx(), f).isEmpty());
}

TEST_P(PriceListTest, EventGoodsAreWhatWasSentAndNotSettled) {
    // EV0001 is the event party whose goods are listed.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('EV0001', 'C', 'Bienal')");
    // Only documents 10 and 11 count: 12 has op 'V' rather than 'E', and 13 belongs to branch 002.
    conn().execute("INSERT INTO ctr (nped, op, cliforn, filial) VALUES (10, 'E', 'EV0001', '001'), (11, 'E', 'EV0001', '001'), "
                   "(12, 'V', 'EV0001', '001'), (13, 'E', 'EV0001', '002')");
    // 000011 keeps 5 − 2 + 3 − 0 = 6 unsettled copies; 000012's single copy is settled (1 − 1 = 0)
    // yet it is still listed with 0.
    conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa) VALUES (10, '000011', 5, 2), (11, '000011', 3, 0), "
                   "(10, '000012', 1, 1), (12, '000013', 9, 0), (13, '000013', 9, 0)");
    PriceListFilter f;
    f.eventParty = "EV0001";
    const report::RowSet r = PriceListRows(ctx(), f);
    EXPECT_EQ(rows(r), "000011:6:50:300 000012:0:40:0");
    // 8 is 5 + 3, the copies sent of 000011 on documents 10 and 11, with no settled copies taken
    // off.
    EXPECT_EQ(r.value(0, "reserva").toInt(), 8);
}

TEST_P(PriceListTest, SpreadsheetHasAGroupRowBeforeItsProducts) {
    PriceListFilter f;
    f.group = PriceListGroup::Editora;
    const QString path = tempPath() + "/lista.xlsx";
    QString error;
    // ASSERT stops the test if the file cannot be written, printing the error text the writer
    // filled in.
    ASSERT_TRUE(WritePriceListSheet(PriceListRows(ctx(), f), f.group, "Lista de Preços do Estoque", path, &error)) << error;
    QProcess unzip;
    // unzip -p writes both XML parts one after the other to standard output, so one string holds
    // the shared strings and the sheet.
    unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
    // Waits at most 30 seconds for unzip to exit.
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* s : {"Lista de Preços do Estoque", "ISBN/EAN", "Alfa Livros", "Editora Um", "EDUM", "Livro C"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(s))) << s;
    // Row 4 names the first group, row 5 is its product with its numbers.
    EXPECT_TRUE(xml.contains("<row r=\"5\""));
    EXPECT_TRUE(xml.contains("<c r=\"G5\""));
    // 30 is 000013's price, the only product of the first group, Alfa Livros.
    EXPECT_TRUE(xml.contains("<v>30</v>"));
}

ZC_DB_TEST_SUITE(PriceListTest);

}  // namespace
