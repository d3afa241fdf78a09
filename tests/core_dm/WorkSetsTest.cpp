/*
 * Tests how the work sets are filled: exam and return lines from movcli, pending order and
 * reservation lines with a confirmation above fifty headers, and the value and discount of a
 * school list line. Each test gets a fresh context from ctx(), which fixes branch 01, two books
 * and their stock, then adds the movement rows it needs.
 */
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/WorkSets.h"

using namespace zc;

class WorkSetsTest : public test::DbTest {
protected:
    // Each call opens its own connection. Stock is arranged so that branch 02 has only 000002,
    // with 9 units, and branch 01 has 7 and 3.
    std::unique_ptr<core::AppContext> ctx() {
        auto c = std::make_unique<core::AppContext>(openAnother());
        c->session().vFilial = "01";
        auto& db = c->db();
        db.execute("INSERT INTO livros (nbook, title, author, isbn1, prcusto, sellpr) VALUES "
                   "('000001', 'DOM CASMURRO', 'ASSIS', '9788535910667', 10, 30), ('000002', 'IRACEMA', 'ALENCAR', '9788508133208', 5, 20)");
        db.execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000001', '01', 7), ('000002', '01', 3), ('000002', '02', 9)");
        return c;
    }
};

// The header's branch is "02", so disp is read from branch 02 stock. The first line yields 5 − 2 =
// 3 units, and 000002 shows branch 02's 9.
TEST_P(WorkSetsTest, ExamLinesOpenOnlyWithStockOfTheHeaderBranch) {
    auto c = ctx();
    auto& db = c->db();
    db.execute("INSERT INTO movcli (nped, nbook, shortn, qtde, qtbaixa, prunit, prlista, baixa) VALUES "
               "(100, '000001', 'ED1', 5, 2, 25, 30, NULL), (100, '000002', 'ED2', 4, 0, 18, 20, ''), "
               "(100, '000002', 'ED2', 1, 0, 18, 20, 'S'), (100, '000001', 'ED1', 3, 3, 25, 30, NULL)");
    const core::ExamHeader h{100, "1", "02", "VEND1", "C", QDateTime(QDate(2026, 12, 1), QTime(10, 0)), 55};
    const auto rows = core::PreencheAxExame(*c, {h}, "Exame");
    ASSERT_EQ(rows.size(), 2);  // settled and fully returned lines are left out
    EXPECT_EQ(rows[0].nbook, "000001");
    EXPECT_EQ(rows[0].qtde, 3);
    EXPECT_EQ(rows[0].disp, 0);  // no stock row in branch 02
    EXPECT_EQ(rows[0].title, "DOM CASMURRO");
    EXPECT_EQ(rows[1].disp, 9);
    EXPECT_EQ(rows[1].NF, 55);
    EXPECT_EQ(rows[1].vendedor, "VEND1");
}

TEST_P(WorkSetsTest, EventReturnsReduceTheQuantityOfSymbolicReturns) {
    auto c = ctx();
    auto& db = c->db();
    db.execute("INSERT INTO base (codigo, retsimbcgr) VALUES ('1', 1)");
    db.execute("INSERT INTO movcli (nreg, nped, nbook, qtde, qtbaixa, prunit) VALUES (1001, 200, '000001', 5, 5, 25), (1002, 200, '000002', 2, 0, 18)");
    // An earlier event return brought back 5 of line 1; a cancelled one ("0") does not count.
    db.execute("INSERT INTO ctr (nped, op, bx) VALUES (300, 'F', NULL), (301, 'F', '0')");
    db.execute("INSERT INTO movcli (nped, nbook, qtde, nregant) VALUES (300, '000001', 5, 1001), (301, '000002', 2, 1002)");
    const auto rows = core::PreencheAxExame(*c, {core::ExamHeader{200, "H", "01", "", "C", {}, 0}}, "Retorno Cgr");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].nbook, "000002");
    EXPECT_EQ(rows[0].qtde, 2);
}

// The first header's last field sets travapr on its row. The order's 000002 line shows branch 01's
// 3 units. Two headers open no progress window. 51 headers trigger the question, with the earliest
// date 05/01/26, and a "no" returns nothing. Twelve headers are loaded with one progress window,
// whose last label counts 12/12.
TEST_P(WorkSetsTest, PendingLinesAskBeforeLoadingMoreThanFiftyHeaders) {
    auto c = ctx();
    auto& db = c->db();
    db.execute("INSERT INTO reserva (nped, nbook, qtde, qtbaixa, prunit, filial) VALUES (1, '000001', 2, 0, 30, '01')");
    db.execute("INSERT INTO orc (nped, nbook, qtde, prunit, baixa, filial) VALUES (2, '000002', 4, 20, 'R', '01'), (2, '000001', 1, 30, NULL, '01')");
    QList<core::PendingHeader> headers{{"R", "", 1, 0, QDateTime(QDate(2026, 1, 5), QTime()), true},
                                       {"O", "", 2, 0, QDateTime(QDate(2026, 1, 6), QTime()), false}};
    core::ScriptedInteraction yes(true);
    auto rows = core::FillAxReserva(*c, headers, "2", &yes);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].travapr);
    EXPECT_EQ(rows[1].nbook, "000002");
    EXPECT_EQ(rows[1].disp, 3);
    EXPECT_EQ(yes.progressWindows, 0);

    QList<core::PendingHeader> many;
    for (int i = 0; i < 51; ++i) many.append(headers[i % 2]);
    core::ScriptedInteraction no(false);
    EXPECT_TRUE(core::FillAxReserva(*c, many, "2", &no).isEmpty());
    EXPECT_EQ(no.questions.value(0), QString::fromUtf8("Existem 51 pedidos/reservas com pendências desde 05/01/26. Continuar?"));
    core::ScriptedInteraction go(true);
    EXPECT_EQ(core::FillAxReserva(*c, many.mid(0, 12), "2", &go).size(), 12);
    EXPECT_EQ(go.progressWindows, 1);
    EXPECT_EQ(go.progressLabels.last(), "Carregando pedido/reserva 12/12");
}

ZC_DB_TEST_SUITE(WorkSetsTest);

// With a third argument of zero, both value and discount are zero. With −2, 10 and 20 the value is
// 20, which is 2 × 10 with the sign dropped, and the discount is 50 because 10 is half of 20.
TEST(WorkSets, SchoolListLineValueAndDiscount) {
    const auto zero = core::AuxListaCalcFields(3, Money::fromUnits(10), Money());
    EXPECT_TRUE(zero.VALOR.isZero());
    EXPECT_EQ(zero.DESCTO, 0);
    const auto r = core::AuxListaCalcFields(-2, Money::fromUnits(10), Money::fromUnits(20));
    EXPECT_EQ(r.VALOR, Money::fromUnits(20));
    EXPECT_DOUBLE_EQ(r.DESCTO, 50);
}
