/*
 * Tests three catalog checks: whether a product appears in any movement table, marking a product
 * out of print across every branch, and the quantity pending ahead of an order. The fixture
 * helpers write order headers (ctrped), quote lines (orc), rows of the other line tables and stock
 * rows. Two readers, env and lines, read back what the tests assert on. Each test builds all its
 * rows first, then makes a single core call and checks the tables it should have changed or left
 * alone.
 */
#include "CatalogFixture.h"
#include "core/Interaction.h"
#include "core/ProductChecks.h"

using namespace zc;

namespace {

class ProductChecksTest : public test::CatalogTest {
protected:
    // Every header is written with op "O". nsite and dtautoriza default to null, so a header is
    // neither a web order nor authorised unless a test says so.
    void header(int nped, const QString& filial, const QString& env, const QVariant& nsite = {},
                const QVariant& dtautoriza = {}, const QString& cliforn = "C1") {
        insert("ctrped", {"nped", "op", "filial", "env", "nsite", "dtautoriza", "cliforn"},
               {nped, "O", filial, env, nsite, dtautoriza, cliforn});
    }
    // vlvenda is stored as prunit × qtde, so with the default prices a line of 10 is worth 400 and
    // a line of 2 is worth 80. The method returns the highest nreg in orc after the insert.
    int orcLine(int nped, const QString& nbook, const QString& filial, const QString& baixa, int qtde, int qtbaixa = 0,
                int qtsep = 0, double prlista = 50, double prunit = 40) {
        insert("orc", {"nped", "nbook", "filial", "baixa", "qtde", "qtbaixa", "qtsep", "prlista", "prunit", "vlvenda",
                       "di", "shortn"},
               {nped, nbook, filial, baixa, qtde, qtbaixa, qtsep, prlista, prunit, prunit * qtde, "D", "ED1"});
        return value("SELECT MAX(nreg) FROM orc").toInt();
    }
    // baixa is a QVariant so that a test can write a null baixa as well as an empty or set one.
    void pending(const QString& table, int nped, const QString& nbook, const QString& filial, const QVariant& baixa,
                 int qtde, int qtbaixa = 0) {
        insert(table, {"nped", "nbook", "filial", "baixa", "qtde", "qtbaixa"}, {nped, nbook, filial, baixa, qtde, qtbaixa});
    }
    // Every stock row is for product 000001. rawe is set to 7 so a test can see whether it is
    // cleared.
    void stockRow(const QString& filial, int disp, int reserva, int qtped) {
        insert("estoque", {"nbook", "filial", "disp", "reserva", "qtped", "rawe"}, {"000001", filial, disp, reserva, qtped, 7});
    }
    QString env(int nped) { return value("SELECT env FROM ctrped WHERE nped = :n", {{":n", nped}}).toString(); }
    // Only the columns the out-of-print assertions read are kept.
    struct Line { int qtde = 0, qtbaixa = 0; QString baixa; Money vlvenda; double desconto = 0; };
    QList<Line> lines(int nped, const QString& nbook) {
        QList<Line> out;
        // Ordering by nreg puts the original line before any line split off from it.
        db::Query q(db(), "SELECT qtde, qtbaixa, baixa, vlvenda, desconto FROM orc WHERE nped = :n AND nbook = :b ORDER BY nreg");
        q.bind(":n", nped).bind(":b", nbook).exec();
        while (q.next())
            out.append({q.toInt("qtde"), q.toInt("qtbaixa"), q.str("baixa"), q.money("vlvenda"), q.toDouble("desconto")});
        return out;
    }
};

// Each table of the list is tried with an empty table. The rows are deleted at the end of each
// pass, so a hit can only come from the current table.
TEST_P(ProductChecksTest, MovementsAreFoundInAnyLineTable) {
    for (const QString& table : core::kProductMovementTables) {
        SCOPED_TRACE(table.toStdString());
        insert(table, {"nped", "nbook"}, {1, "000001"});
        EXPECT_TRUE(core::ProductInTable(db(), table, "000001"));
        EXPECT_TRUE(core::ProductHasMovements(db(), "000001"));
        EXPECT_FALSE(core::ProductInTable(db(), table, "000002"));
        db().execute(QStringLiteral("DELETE FROM %1").arg(table));
    }
    EXPECT_FALSE(core::ProductHasMovements(db(), "000001"));
    // A table name outside the known list is refused with an exception rather than put into the
    // SQL.
    EXPECT_THROW(core::ProductInTable(db(), "livros; DELETE FROM orc", "000001"), std::invalid_argument);
}

// Orders 100 to 105 cover each case: cancel the whole order, finish it, split a line, leave a web
// order alone, and a second branch. The pedfor, pedfil and reserva rows cover null, empty and
// already set baixa, plus a row with nped 0.
TEST_P(ProductChecksTest, OutOfPrintCleansEveryBranchAndMarksTheProduct) {
    for (const char* f : {"01", "02"}) insert("empresa", {"filial"}, {f});
    insert("livros", {"nbook", "statcd"}, {"000001", "A"});
    stockRow("01", 5, 0, 4);
    stockRow("02", 0, 3, 0);
    header(100, "01", "P");                       // waits only for the product
    orcLine(100, "000001", "01", "R", 2);
    orcLine(100, "000002", "01", "E", 1);
    header(101, "01", "P");                       // the rest was sold
    orcLine(101, "000001", "01", "R", 3);
    orcLine(101, "000002", "01", "2", 1);
    header(102, "01", "P");                       // other lines still open; part settled and separated
    orcLine(102, "000001", "01", "R", 10, 4, 1);
    orcLine(102, "000002", "01", "R", 1);
    header(103, "01", "P");                       // part settled, nothing separated
    orcLine(103, "000001", "01", "R", 6, 2);
    orcLine(103, "000002", "01", "R", 1);
    header(104, "01", "P", 55);                   // web order: left to the site
    orcLine(104, "000001", "01", "R", 2);
    header(105, "02", "P");
    orcLine(105, "000001", "02", "R", 3);
    pending("pedfor", 200, "000001", "01", QVariant(), 4);
    pending("pedfor", 0, "000001", "01", QVariant(), 2);
    pending("pedfor", 201, "000001", "01", "6", 4, 4);
    pending("pedfil", 202, "000001", "01", "", 3);
    header(300, "01", "E");
    pending("reserva", 300, "000001", "01", QVariant(), 2);

    core::ScriptedInteraction ui;
    // The list given as the last argument names the stock column, rawe, that the call is expected
    // to clear.
    ASSERT_TRUE(core::MarkProductOutOfPrint(*ctx, ui, "000001", {"rawe"}));
    EXPECT_TRUE(ui.messages.isEmpty());

    EXPECT_EQ(env(100), "C");
    EXPECT_EQ(env(101), "F");
    EXPECT_EQ(env(102), "P");
    EXPECT_EQ(env(104), "P");
    EXPECT_EQ(env(105), "C");
    EXPECT_EQ(lines(100, "000001").first().baixa, "E");
    EXPECT_EQ(lines(104, "000001").first().baixa, "R");

    // 10 quoted, 4 settled, 1 separated: 5 move to a cancelled line; the old line keeps 5 and its value.
    const auto l102 = lines(102, "000001");
    ASSERT_EQ(l102.size(), 2);
    EXPECT_EQ(l102[0].qtde, 5);
    EXPECT_EQ(l102[0].baixa, "R");
    EXPECT_EQ(l102[0].vlvenda, Money::fromUnits(200));
    EXPECT_EQ(l102[1].qtde, 5);
    EXPECT_EQ(l102[1].qtbaixa, 0);
    EXPECT_EQ(l102[1].baixa, "E");
    EXPECT_EQ(l102[1].vlvenda, Money::fromUnits(200));
    EXPECT_NEAR(l102[1].desconto, 20, 1e-9);
    // Order 103 has nothing separated. Its 2 settled units stay on a line marked F and the other 4
    // move to an E line. The other open line keeps the header at "P".
    const auto l103 = lines(103, "000001");
    ASSERT_EQ(l103.size(), 2);
    EXPECT_EQ(l103[0].qtde, 2);
    EXPECT_EQ(l103[0].baixa, "F");
    EXPECT_EQ(l103[1].qtde, 4);
    EXPECT_EQ(l103[1].baixa, "E");
    EXPECT_EQ(env(103), "P");

    // In pending rows, the nped 0 row is deleted and rows 200, 202 and 300 get baixa "0" with
    // qtbaixa set to their full quantity. Row 201 keeps its existing baixa "6".
    EXPECT_EQ(value("SELECT COUNT(*) FROM pedfor WHERE nped = 0").toInt(), 0);
    EXPECT_EQ(value("SELECT baixa || '/' || qtbaixa FROM pedfor WHERE nped = 200").toString(), "0/4");
    EXPECT_EQ(value("SELECT baixa FROM pedfor WHERE nped = 201").toString(), "6");
    EXPECT_EQ(value("SELECT baixa || '/' || qtbaixa FROM pedfil WHERE nped = 202").toString(), "0/3");
    EXPECT_EQ(value("SELECT baixa || '/' || qtbaixa FROM reserva WHERE nped = 300").toString(), "0/2");
    EXPECT_FALSE(value("SELECT dtatual FROM ctrped WHERE nped = 300").isNull());

    // Reservations recomputed from the lines still open: 102's 5 and the web order's 2.
    db::Query s(db(), "SELECT filial, reserva, qtped, rawe FROM estoque ORDER BY filial");
    s.exec();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.toInt("reserva"), 7);
    EXPECT_EQ(s.toInt("qtped"), 0);
    EXPECT_TRUE(s.isNull("rawe"));
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.toInt("reserva"), 0);

    // The product ends with statcd "X" and a logus row of op AltStLv that records the new status
    // and the product.
    EXPECT_EQ(value("SELECT statcd FROM livros WHERE nbook = '000001'").toString(), "X");
    EXPECT_FALSE(value("SELECT dtatual FROM livros WHERE nbook = '000001'").isNull());
    EXPECT_EQ(value("SELECT cliforn || '/' || nbook FROM logus WHERE op = 'AltStLv'").toString(), "X/000001");
}

// Branch 02 has both stock (2) and reservations (1), so the whole call is refused with a single
// message. Branch 01's order, pending row and qtped stay exactly as they were, and nothing is
// logged.
TEST_P(ProductChecksTest, OutOfPrintRefusedInOneBranchChangesNoBranch) {
    for (const char* f : {"01", "02"}) insert("empresa", {"filial"}, {f});
    insert("livros", {"nbook", "statcd"}, {"000001", "A"});
    stockRow("01", 0, 2, 4);
    stockRow("02", 2, 1, 0);   // stock and reservations: the product cannot be sold out
    header(100, "01", "P");
    orcLine(100, "000001", "01", "R", 2);
    pending("pedfor", 0, "000001", "01", QVariant(), 2);

    core::ScriptedInteraction ui;
    EXPECT_FALSE(core::MarkProductOutOfPrint(*ctx, ui, "000001"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first(), QString::fromUtf8("O produto 000001 não pode ser esgotado pois tem estoque e reservas "
                                                     "pendentes\rAtenda as reservas antes de fazer esta operação"));
    EXPECT_EQ(env(100), "P");
    EXPECT_EQ(lines(100, "000001").first().baixa, "R");
    EXPECT_EQ(value("SELECT COUNT(*) FROM pedfor").toInt(), 1);
    EXPECT_EQ(value("SELECT qtped FROM estoque WHERE filial = '01'").toInt(), 4);
    EXPECT_EQ(value("SELECT statcd FROM livros").toString(), "A");
    EXPECT_EQ(value("SELECT COUNT(*) FROM logus").toInt(), 0);
}

// At time t the expected 9 is made of: order 1's R line, 5 − 1 = 4; reserva row with null baixa,
// 3; and the pedfil row of order 5, 2. That order is placed by branch 01 through cliforn even
// though its own branch is 02. Left out are the F line, order 2 (authorised later), order 3
// (branch 02), the reserva row with baixa "0" and order 6 itself.
TEST_P(ProductChecksTest, PendingQuantityCountsOnlyEarlierAuthorisedDocumentsOfTheBranch) {
    const QDateTime t(QDate(2024, 5, 10), QTime(11, 0));
    const QDateTime earlier = t.addSecs(-3600), later = t.addSecs(3600);
    header(1, "01", "P", {}, earlier);
    orcLine(1, "000001", "01", "R", 5, 1);                 // 4 still held
    orcLine(1, "000001", "01", "F", 3);                    // fulfilled
    header(2, "01", "P", {}, later);
    orcLine(2, "000001", "01", "R", 7);
    header(3, "02", "P", {}, earlier);
    orcLine(3, "000001", "02", "R", 7);
    header(4, "01", "E", {}, earlier);
    pending("reserva", 4, "000001", "01", QVariant(), 3);  // 3
    pending("reserva", 4, "000001", "01", "0", 9, 9);
    header(5, "02", "E", {}, earlier, "01");               // ordered by this branch from branch 02
    pending("pedfil", 5, "000001", "02", "", 2);           // 2
    header(6, "01", "P", {}, earlier);                     // the order itself
    orcLine(6, "000001", "01", "R", 11);
    header(7, "01", "P", {}, earlier);
    orcLine(7, "000002", "01", "R", 1, 3);                 // over-settled: a negative sum counts as nothing
    pending("reserva", 4, "000002", "01", "", 2);

    struct Case { const char* nbook; int nped; QDateTime at; int expected; };
    // One second after `later`, order 2's 7 is added, giving 16. At `earlier` nothing counts,
    // because documents authorised at that same instant are not earlier. For 000002, order 7's 1 −
    // 3 = −2 counts as 0, so only the reserva row's 2 remains. A null time gives 0.
    const Case cases[] = {{"000001", 6, t, 9}, {"000001", 6, later.addSecs(1), 16}, {"000001", 6, earlier, 0},
                          {"000002", 6, t, 2}, {"000001", 6, QDateTime(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.nbook, c.at.toString()).toStdString());
        EXPECT_EQ(core::PendingQtyAheadOfOrder(*ctx, c.nbook, c.nped, c.at), c.expected);
    }
}

ZC_DB_TEST_SUITE(ProductChecksTest);

}  // namespace
