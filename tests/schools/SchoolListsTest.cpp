// School lists: filter, whole saves, re-pricing, the school's spreadsheet and the sheet import.
#include "SaveFixture.h"

#include "common/XlsxFixture.h"
#include "core/UserMessageError.h"
#include "parties/SheetExport.h"
#include "platform/report/SheetReader.h"
#include "schools/SchoolLists.h"

using namespace zc;
using namespace zc::schools;

namespace {

// Each test starts with two schools, ESC001 and ESC002, with user ANA and branch 01 in the session
// that saves stamp.
class SchoolListsTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC001', 'C', 'I', 'Colégio Alfa')");
        conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC002', 'C', 'I', 'Escola Beta')");
        ctx().session().vUsuario = "ANA";
        ctx().session().vFilial = "01";
    }
    // A list written directly: its lines as (nbook, qtde, prlista, prunit).
    void addList(int nped, const QString& cf, const QString& serie, bool ativa, bool manual,
                 const QList<std::tuple<QString, int, double, double>>& lines, double vlped = 0) {
        // The manual flag is stored in atualpr. The stored vlped is written as given and is not
        // computed from the lines.
        conn().execute("INSERT INTO ctrlista (nped, cliforn, serie, ativa, atualpr, vlped) VALUES (:n, :cf, :s, :a, :m, :v)",
                       {{":n", nped}, {":cf", cf}, {":s", serie}, {":a", ativa ? 1 : 0}, {":m", manual ? 1 : 0}, {":v", vlped}});
        for (const auto& [nbook, qtde, prlista, prunit] : lines)
            conn().execute("INSERT INTO lista (nped, nbook, qtde, prlista, prunit) VALUES (:n, :b, :q, :pl, :pu)",
                           {{":n", nped}, {":b", nbook}, {":q", qtde}, {":pl", prlista}, {":pu", prunit}});
    }
    // Returns the list numbers in the order FilterLists yields its rows.
    QList<int> numbers(const ListFilter& f) {
        const report::RowSet rows = FilterLists(conn(), f);
        QList<int> out;
        for (int r = 0; r < rows.rowCount(); ++r) out << rows.value(r, "nped").toInt();
        return out;
    }
    // Renders a list's lines sorted by nbook as "nbook qtde prlista prunit" with two-decimal
    // prices, joined by " | ". A list without lines gives an empty string.
    QString linesOf(int nped) {
        QStringList out;
        db::Query q(conn(), "SELECT nbook, qtde, prlista, prunit FROM lista WHERE nped = :n ORDER BY nbook");
        q.bind(":n", nped).exec();
        while (q.next())
            out << QString("%1 %2 %3 %4").arg(q.str("nbook")).arg(q.toInt("qtde")).arg(q.money("prlista").toString(2), q.money("prunit").toString(2));
        return out.join(" | ");
    }
};

// Judging by the cases, the filter holds number, school, series text and an active-only flag, in
// that order.
TEST_P(SchoolListsTest, FilterByNumberSchoolSeriesAndActiveOnly) {
    addList(1, "ESC001", "1 ANO", true, false, {});
    addList(2, "ESC001", "2 ANO", false, false, {});
    addList(3, "ESC002", "1 ANO B", true, false, {});
    addList(4, "000100", "1 ANO", true, false, {});   // not a school: never listed
    struct Case {
        const char* name;
        ListFilter f;
        QList<int> expected;
    } cases[] = {
        {"all active, by school name", {"", "", "", true}, {1, 3}},
        {"all", {"", "", "", false}, {1, 2, 3}},
        {"school", {"", "ESC001", "", false}, {1, 2}},
        {"school and series part", {"", "ESC001", "2 A", false}, {2}},
        {"series alone", {"", "", "1 ANO", true}, {1, 3}},
        {"number ignores school and series", {"3", "ESC001", "2 ANO", true}, {3}},
        {"inactive number needs the box unticked", {"2", "", "", true}, {}},
        {"inactive number found", {"2", "", "", false}, {2}},
        {"number of a non-school list", {"4", "", "", false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(numbers(c.f), c.expected);
    }
}

TEST_P(SchoolListsTest, SaveNumbersFromOneAndWritesLinesWhole) {
    ListHeader h;
    h.CLIFORN = "ESC001";
    h.SERIE = "3 ANO";
    h.OBS = "Entrega em fevereiro";
    QList<ListLine> lines;
    auto p11 = ReadListProduct(conn(), "000011"), p12 = ReadListProduct(conn(), "000012");
    ASSERT_TRUE(p11 && p12);
    lines << NewLine(ctx(), *p11, 2, 10, Money::fromUnits(50)) << NewLine(ctx(), *p12, -1, 0, Money::fromUnits(35));
    lines[0].NINT = 1;
    lines[1].NINT = 2;
    EXPECT_EQ(lines[0].PRUNIT, Money::fromUnits(45));   // 10% off the list price
    EXPECT_EQ(lines[1].ORIG(), "N");
    // The negative quantity counts by its size. Total = 2 × 45 + 1 × 35 = 125, cover total = 2 ×
    // 50 + 1 × 40 = 140, and items = 2 + 1 = 3.
    const ListTotals t = TotalsOf(lines);
    EXPECT_EQ(t.Total, Money::fromUnits(45 * 2 + 35));
    EXPECT_EQ(t.TotalPrCapa, Money::fromUnits(50 * 2 + 40));
    EXPECT_EQ(t.itens, 3);
    // The first list saved gets number 1.
    const int nped = SaveList(ctx(), h, lines, t.Total);
    EXPECT_EQ(nped, 1);
    EXPECT_EQ(linesOf(1), "000011 2 50.00 45.00 | 000012 -1 40.00 35.00");
    EXPECT_EQ(value("SELECT vlped FROM ctrlista WHERE nped = 1").toDouble(), 125.0);
    EXPECT_EQ(value("SELECT obs FROM ctrlista WHERE nped = 1").toString(), "Entrega em fevereiro");
    EXPECT_EQ(value("SELECT usuario FROM ctrlista WHERE nped = 1").toString(), "ANA");
    EXPECT_EQ(value("SELECT atualizar FROM ctrlista WHERE nped = 1").toString(), "S");
    // Saving also marks product 000012 in livros with cadlocal 'S'.
    EXPECT_EQ(value("SELECT cadlocal FROM livros WHERE nbook = '000012'").toString(), "S");

    // Reloaded: one line changed, one stored line removed, one new line added and removed again.
    LoadedList l = LoadList(ctx(), 1);
    ASSERT_EQ(l.lines.size(), 2);
    l.lines[0].QTDE = 5;
    l.lines[1].ST = "E";
    auto p13 = ReadListProduct(conn(), "000013");
    ListLine extra = NewLine(ctx(), *p13, 1, 0, Money::fromUnits(30));
    extra.ST = "E";
    l.lines << extra;
    EXPECT_EQ(SaveList(ctx(), l.header, l.lines, TotalsOf(l.lines).Total), 1);
    EXPECT_EQ(linesOf(1), "000011 5 50.00 45.00");
    // The second save rewrites list 1 and adds no new header.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrlista"), 1);
}

TEST_P(SchoolListsTest, SaveRefusesACodeThatIsNoSchoolAndWritesNothing) {
    // An empty code, a customer that is not a school and an unknown code are all refused with
    // kMsgSemEscola. Neither the header nor the lines are written.
    for (const char* code : {"", "000100", "NAOEXISTE"}) {
        SCOPED_TRACE(code);
        ListHeader h;
        h.CLIFORN = code;
        auto p = ReadListProduct(conn(), "000011");
        try {
            SaveList(ctx(), h, {NewLine(ctx(), *p, 1, 0, Money::fromUnits(50))}, Money::fromUnits(50));
            ADD_FAILURE() << "saved";
        } catch (const core::UserMessageError& e) {
            EXPECT_EQ(e.message(), kMsgSemEscola);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctrlista"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM lista"), 0);
    }
}

TEST_P(SchoolListsTest, GeneralDiscountRepricesEveryLineFromItsListPrice) {
    auto p11 = ReadListProduct(conn(), "000011"), p12 = ReadListProduct(conn(), "000012");
    QList<ListLine> lines{NewLine(ctx(), *p11, 2, 0, Money::fromUnits(50)), NewLine(ctx(), *p12, 1, 0, Money::fromUnits(20)),
                          NewLine(ctx(), *p12, 9, 0, Money::fromUnits(40))};
    lines[2].ST = "E";
    const Money total = ApplyGeneralDiscount(lines, 12.5);
    EXPECT_EQ(lines[0].PRUNIT, Money::fromDouble(43.75));
    EXPECT_EQ(lines[1].PRUNIT, Money::fromUnits(35));   // its own price before, the same discount now
    EXPECT_EQ(lines[2].PRUNIT, Money::fromUnits(40));   // removed: untouched
    // The removed line is left out of the returned total: 43.75 × 2 + 35 = 122.5.
    EXPECT_EQ(total, Money::fromDouble(43.75 * 2 + 35));
}

TEST_P(SchoolListsTest, PriceUpdateKeepsTheDiscountAndSkipsWhatItMust) {
    conn().execute("UPDATE livros SET sellpr = 60 WHERE nbook = '000011'");
    conn().execute("UPDATE livros SET sellpr = 0 WHERE nbook = '000013'");
    // 000012 stays at 40, 000014 at 20: one line within a cent, one with a list price of 0.
    addList(1, "ESC001", "A", true, false, {{"000011", 2, 50, 40}, {"000012", 1, 40.01, 40}, {"000013", 1, 25, 25}, {"000014", 1, 0, 10}}, 1);
    addList(2, "ESC001", "B", false, false, {{"000011", -1, 50, 50}});   // inactive lists are re-priced too
    addList(3, "ESC001", "C", true, true, {{"000011", 1, 50, 50}}, 7);   // manual pricing
    addList(4, "ESC002", "D", true, false, {{"000012", 1, 40, 30}}, 3);  // nothing moved: stored total stays
    // Two lists change: lists 1 and 2. List 3 is manual and list 4 has nothing to move.
    EXPECT_EQ(UpdateListPrices(conn()), 2);
    // 000011 goes to list 60 and keeps its 20% discount, giving 48. 000012 differs by only a cent
    // and is untouched. 000013, whose current price is 0, and 000014, with a list price of 0, both
    // keep their prices.
    EXPECT_EQ(linesOf(1), "000011 2 60.00 48.00 | 000012 1 40.01 40.00 | 000013 1 25.00 25.00 | 000014 1 0.00 10.00");
    // 48 × 2 + 40 + 25 + 10 = 171.
    EXPECT_EQ(value("SELECT vlped FROM ctrlista WHERE nped = 1").toDouble(), 48 * 2 + 40 + 25 + 10);
    // The inactive list's line of quantity -1 moves to 60/60, and its total is 60 by the size of
    // the quantity.
    EXPECT_EQ(linesOf(2), "000011 -1 60.00 60.00");
    EXPECT_EQ(value("SELECT vlped FROM ctrlista WHERE nped = 2").toDouble(), 60.0);
    EXPECT_EQ(linesOf(3), "000011 1 50.00 50.00");
    EXPECT_EQ(value("SELECT vlped FROM ctrlista WHERE nped = 3").toDouble(), 7.0);
    // List 4 was not re-priced, so its stored 3 survives even though its lines add up to 30.
    EXPECT_EQ(value("SELECT vlped FROM ctrlista WHERE nped = 4").toDouble(), 3.0);
}

TEST_P(SchoolListsTest, SheetHoldsEveryListOfTheSchoolWithItsCode) {
    conn().execute("UPDATE livros SET isbn1 = '8535902775' WHERE nbook = '000012'");
    addList(1, "ESC001", "2 ANO", true, false, {{"000012", 3, 40, 36}});
    addList(2, "ESC001", "1 ANO", false, false, {{"000011", 1, 50, 45}});
    addList(3, "ESC002", "1 ANO", true, false, {{"000013", 1, 30, 30}});
    // Only ESC001's lists appear. The "1 ANO" row comes before the "2 ANO" row even though it
    // belongs to list 2.
    const parties::SheetContent s = SchoolListSheet(conn(), "ESC001");
    QMap<QPair<int, int>, QString> cells;
    // Cells are keyed by (row, column) from 1. Numeric cells are compared as their QString::number
    // text, so 45.0 reads "45".
    for (const parties::SheetCell& c : s.cells) cells[{c.row, c.col}] = c.number ? QString::number(*c.number) : c.text;
    const QStringList head{"ESCOLA", "SERIE", "NBOOK", "ISBN", "TITULO", "QTDE", "PRVENDA"};
    for (int c = 0; c < head.size(); ++c) EXPECT_EQ(cells.value({1, c + 1}), head[c]);
    const QStringList row2{"ESC001", "1 ANO", "000011", "", "Livro A", "1", "45"};
    const QStringList row3{"ESC001", "2 ANO", "000012", "8535902775", "Livro B", "3", "36"};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(cells.value({2, c + 1}), row2[c]) << c;
        EXPECT_EQ(cells.value({3, c + 1}), row3[c]) << c;
    }
    // One header row and one row per line, so nothing from ESC002 reaches row 4.
    EXPECT_FALSE(cells.contains({4, 1}));
    // Columns 3 and 4, NBOOK and ISBN, are marked as text columns.
    EXPECT_TRUE(s.textColumns.contains(3) && s.textColumns.contains(4));
}

TEST_P(SchoolListsTest, ImportChecksEveryRowBeforeWriting) {
    conn().execute("UPDATE livros SET isbn1 = '8535902775' WHERE nbook = '000012'");
    const QString path = tempPath() + "/lista.xlsx";
    struct Case {
        const char* name;
        QList<QStringList> rows;
        // An empty error means the case must import, and any other text must appear in the refusal
        // message.
        const char* error;   // empty: imported
    } cases[] = {
        {"missing column", {{"NBOOK", "TITULO"}, {"000011", "A"}}, "não é uma planilha válida"},
        {"unknown product in the last row", {{"NBOOK", "TITULO", "QTDE"}, {"000011", "A", "1"}, {"999999", "X", "1"}}, "não constam no cadastro"},
        {"bad quantity", {{"NBOOK", "TITULO", "QTDE"}, {"000011", "A", "1"}, {"000012", "B", "dois"}}, "quantidade inválida"},
        {"bad price", {{"NBOOK", "TITULO", "QTDE", "PRECO_VENDA"}, {"000011", "A", "1", "abc"}}, "preço inválido"},
        {"by code and by barcode, with prices", {{"NBOOK", "ISBN", "TITULO", "QTDE", "PRECO_CAPA", "PRECO_VENDA"},
                                                 {"000011", "", "A", "2", "", "45"}, {"", "8535902775", "B", "1", "42", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The named range DADOS covers columns A to F and as many rows as the case holds.
        ASSERT_TRUE(test::WriteXlsx(path, test::XlsxTable(c.rows), "DADOS", QString("Plan1!$A$1:$F$%1").arg(c.rows.size())));
        const report::SheetTable sheet = report::ReadSheetTable(path, "DADOS");
        try {
            const int nped = ImportSchoolListSheet(ctx(), sheet, "ESC001", "5 ano");
            EXPECT_STREQ(c.error, "");
            // The stored total is 2 × 45 + 42 = 132, and the series "5 ano" is stored upper-cased.
            EXPECT_EQ(linesOf(nped), "000011 2 50.00 45.00 | 000012 1 42.00 42.00");
            EXPECT_EQ(value("SELECT serie FROM ctrlista WHERE nped = :n", {{":n", nped}}).toString(), "5 ANO");
            EXPECT_EQ(value("SELECT vlped FROM ctrlista WHERE nped = :n", {{":n", nped}}).toDouble(), 132.0);
        } catch (const core::UserMessageError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << e.message();
            EXPECT_NE(QString(c.error), "");
            EXPECT_EQ(count("SELECT COUNT(*) FROM ctrlista"), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM lista"), 0);
        }
    }
}

ZC_DB_TEST_SUITE(SchoolListsTest);

}  // namespace
