// "Pendências Fornecedor" from its menu entry: sent supplier-order lines not yet received, cancelled
// (the order with them once all are), ordered again elsewhere, and listed for the supplier.
#include "PurchasingFixture.h"

#include "core/forms/FrmModRel.h"
#include "core/widgets/Lookups.h"
#include "purchasing/forms/FrmCPendFF.h"

using namespace zc;
using zc::purchasing::TFrmCPendFF;
using zc::purchasing::TFrmNvPedFF;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// Each test starts from supplier order 700 of ED0001, dated five days back, with three lines for
// branch 001, and order 701, sixty days older, whose single line the default period leaves out, so
// the unfiltered grid lists exactly three rows.
class FrmCPendFFTest : public zc::test::PurchasingTest {
protected:
    void SetUp() override {
        PurchasingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QDate d = QDate::currentDate().addDays(-5);
        order(700, "ED0001", QStringLiteral("E"), d);
        l10 = pedfor(700, "000010", 5, 2, "001", 50);
        l20 = pedfor(700, "000020", 4, 0, "001", 30);
        l30 = pedfor(700, "000030", 1, 0, "001", 40);
        order(701, "ED0001", QStringLiteral("E"), d.addDays(-60));   // outside the period
        pedfor(701, "000040", 1, 0, "001", 20);
        // Each product's qtped is set to the pending quantity of its line (5-2=3, 4, 1), so the
        // tests can check that writing lines off brings "on order" down to zero.
        conn().execute("UPDATE estoque SET qtped = 3 WHERE nbook = '000010'");
        conn().execute("UPDATE estoque SET qtped = 4 WHERE nbook = '000020'");
        conn().execute("UPDATE estoque SET qtped = 1 WHERE nbook = '000030'");
    }
    // nreg keys of the three lines as returned by pedfor, so later queries read exactly those
    // rows.
    int l10 = 0, l20 = 0, l30 = 0;
};

// Marking 000020 and 000010 and cancelling leaves only 000030 pending with order 700 still 'E';
// cancelling that last line is what turns the order to 'C'.
TEST_P(FrmCPendFFTest, CancellingLinesCancelsTheOrderWithTheLast) {
    logInSales();
    openFromMenu<TFrmCPendFF>("aPedFF_Pendencias", [this](TFrmCPendFF* d) {
        auto* grid = d->findChild<core::QueryGrid*>("Grid");
        QTest::mouseClick(d->findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
        ASSERT_EQ(rows(grid), 3);
        // The report needs a supplier in the filter.
        doubleClickRow(grid, 0, QStringLiteral("000020"));
        // The report is refused, but the double-click has still marked 000020, which the cancel
        // below takes together with 000010.
        EXPECT_EQ(d->pendencyReport(), nullptr);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione um fornecedor e filtre para utilizar esta rotina"));

        doubleClickRow(grid, 0, QStringLiteral("000010"));
        messages.answers = {true, false};   // cancel; no queue refill
        QTest::mouseClick(d->findChild<QPushButton*>("BtnCancelar"), Qt::LeftButton);
        // Both marked lines leave the grid; the order keeps env 'E' because one of its lines is
        // still pending.
        ASSERT_EQ(rows(grid), 1);
        EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 700"), QStringLiteral("E"));

        doubleClickRow(grid, 0, QStringLiteral("000030"));
        messages.answers = {true, false};
        QTest::mouseClick(d->findChild<QPushButton*>("BtnCancelar"), Qt::LeftButton);
        EXPECT_EQ(rows(grid), 0);
    });
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 700"), QStringLiteral("C"));
    // Cancelling settles the line whole: baixa '0' and qtbaixa equal to the ordered 5, not only
    // the 3 that were pending.
    EXPECT_EQ(text("SELECT baixa FROM pedfor WHERE nreg = :r", {{":r", l10}}), QStringLiteral("0"));
    EXPECT_EQ(count("SELECT qtbaixa FROM pedfor WHERE nreg = :r", {{":r", l10}}), 5);
    // The pending quantity leaves "on order", never below zero.
    EXPECT_EQ(count("SELECT qtped FROM estoque WHERE nbook = '000010' AND filial = '001'"), 0);
    // 000020 goes from 4 to 0, its whole pending quantity.
    EXPECT_EQ(count("SELECT qtped FROM estoque WHERE nbook = '000020' AND filial = '001'"), 0);
    // One log entry per cancelled line, three in all.
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE op = 'ExcItPedFF'"), 3);
    // The refill question was answered no each time, so no line without order (nped 0) exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = 0"), 0);
}

// Refill: a cancelled line for a product customers still reserve comes back as a line without order
// for what stock and orders do not cover, never more than was cancelled.
TEST_P(FrmCPendFFTest, RefillQueuesTheUncoveredDemandOnly) {
    // With nothing available in stock, only the cancelled line covered the demand set up below.
    conn().execute("UPDATE estoque SET disp = 0 WHERE nbook = '000020'");
    // Order 702 of customer 000100, made a reservation by op 'R', reserves 9 of 000020: the demand
    // the refill must cover.
    order(702, "000100", QStringLiteral("E"), QDate::currentDate());
    conn().execute("UPDATE ctrped SET op = 'R' WHERE nped = 702");
    conn().execute("INSERT INTO reserva (nped, nbook, filial, qtde, qtbaixa, prlista, prunit, di) VALUES "
                   "(702, '000020', '001', 9, 0, 30, 30, 'D')");
    logInSales();
    openFromMenu<TFrmCPendFF>("aPedFF_Pendencias", [this](TFrmCPendFF* d) {
        auto* grid = d->findChild<core::QueryGrid*>("Grid");
        QTest::mouseClick(d->findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
        doubleClickRow(grid, 0, QStringLiteral("000020"));
        // The first answer confirms the cancel, the second accepts the refill.
        messages.answers = {true, true};
        QTest::mouseClick(d->findChild<QPushButton*>("BtnCancelar"), Qt::LeftButton);
    });
    // Demand 9, nothing else covers it once the line is gone: capped at the 4 cancelled.
    EXPECT_EQ(count("SELECT qtde FROM pedfor WHERE nped = 0 AND nbook = '000020' AND filorigem = '001'"), 4);
}

TEST_P(FrmCPendFFTest, ReorderedPendingQuantityWritesTheOldLineOff) {
    logInSales();
    openFromMenu<TFrmCPendFF>("aPedFF_Pendencias", [this](TFrmCPendFF* d) {
        auto* grid = d->findChild<core::QueryGrid*>("Grid");
        // Typing the supplier code before filtering is what lets the report and a new order work
        // on these lines.
        typeInto(d->findChild<core::PartyLookup*>("EdtEdit")->codeEdit(), QStringLiteral("ED0001"));
        QTest::mouseClick(d->findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
        ASSERT_EQ(rows(grid), 3);
        QTest::mouseClick(d->findChild<QPushButton*>("BtnNovoPed"), Qt::LeftButton);
        // Without marked lines the new-order button only warns.
        EXPECT_EQ(messages.lastText(), QStringLiteral("Marque os ítens desejados antes de continuar"));
        doubleClickRow(grid, 0, QStringLiteral("000010"));
        // The supplier's list of the marked lines.
        auto rel = d->pendencyReport();
        ASSERT_TRUE(rel);
        ASSERT_EQ(rel->rows().rowCount(), 1);
        // The report lists the pending 3, not the 5 ordered.
        EXPECT_EQ(rel->rows().value(0, QStringLiteral("qtde")).toInt(), 3);

        // The first OK, with no supplier chosen, leaves the dialog open; only after ED0002 is
        // typed does OK go on to the order form.
        whenModal<TFrmNvPedFF>([](TFrmNvPedFF* n) {
            QTest::mouseClick(n->BtnOK, Qt::LeftButton);
            EXPECT_TRUE(n->isVisible());
            typeInto(n->EdtForn->codeEdit(), QStringLiteral("ED0002"));
            QTest::mouseClick(n->BtnOK, Qt::LeftButton);
        });
        bool opened = false;
        // The new order form opens with the one marked line at its pending 3, is saved and closed.
        whenModal<orders::TFrmPed>([&opened](orders::TFrmPed* f) {
            opened = true;
            ASSERT_EQ(f->engine().activeLines().size(), 1u);
            EXPECT_EQ(f->engine().activeLines().front()->QTDE, 3);
            QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
            f->BtnSair->click();
        });
        // Every confirmation asked during the reorder is answered yes.
        messages.defaultAnswer = true;
        QTest::mouseClick(d->findChild<QPushButton*>("BtnNovoPed"), Qt::LeftButton);
        EXPECT_TRUE(opened);
        // 000010 leaves the pending list; the other two rows remain.
        EXPECT_EQ(rows(grid), 2);
    });
    // The reorder's number is taken as the highest order of ED0002, the supplier typed in the
    // dialog.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctrped WHERE cliforn = 'ED0002'").toInt();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT qtde FROM pedfor WHERE nped = :n AND nbook = '000010'", {{":n", nped}}), 3);
    EXPECT_EQ(text("SELECT baixa FROM pedfor WHERE nreg = :r", {{":r", l10}}), QStringLiteral("0"));
    // Unlike a cancel, reordering writes the line off with baixa '0' but leaves qtbaixa at its 2,
    // and order 700 stays 'E'.
    EXPECT_EQ(count("SELECT qtbaixa FROM pedfor WHERE nreg = :r", {{":r", l10}}), 2);
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 700"), QStringLiteral("E"));
}

// "Esgotar": after the warning, the marked products are out of print and their lines written off.
TEST_P(FrmCPendFFTest, SoldOutProductsLeaveThePendencies) {
    logInSales();
    openFromMenu<TFrmCPendFF>("aPedFF_Pendencias", [this](TFrmCPendFF* d) {
        auto* grid = d->findChild<core::QueryGrid*>("Grid");
        QTest::mouseClick(d->findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
        ASSERT_EQ(rows(grid), 3);
        doubleClickRow(grid, 0, QStringLiteral("000030"));
        // Declining the warning changes nothing, so all three rows stay.
        messages.answers = {false};
        QTest::mouseClick(d->findChild<QPushButton*>("BtnEsgotar"), Qt::LeftButton);
        EXPECT_EQ(rows(grid), 3);
        messages.answers = {true};
        QTest::mouseClick(d->findChild<QPushButton*>("BtnEsgotar"), Qt::LeftButton);
        EXPECT_EQ(rows(grid), 2);
    });
    // statcd 'X' is what the marked product gets; its line is written off while the unmarked
    // 000020 line keeps a null baixa.
    EXPECT_EQ(text("SELECT statcd FROM livros WHERE nbook = '000030'"), QStringLiteral("X"));
    EXPECT_EQ(text("SELECT baixa FROM pedfor WHERE nreg = :r", {{":r", l30}}), QStringLiteral("0"));
    EXPECT_EQ(text("SELECT baixa FROM pedfor WHERE nreg = :r", {{":r", l20}}), QString());
}

ZC_DB_TEST_SUITE(FrmCPendFFTest);

}  // namespace
