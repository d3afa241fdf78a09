// "Analisar" of the supplier orders' browser: an open order's lines against the branch's demand and
// supply; a zeroed line is removed by the save and the order's value follows.
#include "PurchasingFixture.h"

#include "orders/forms/FrmEdPed.h"
#include "purchasing/forms/FrmAnalisePedFF.h"

#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

using namespace zc;
using zc::orders::TFrmEdPed;
using zc::purchasing::TFrmAnalisePedFF;
using zc::test::whenModal;

namespace {

class FrmAnalisePedFFTest : public zc::test::PurchasingTest {
protected:
    void SetUp() override {
        PurchasingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QDate d = QDate::currentDate();
        // Order 560 holds 10 x 50 + 2 x 30 = 560, which matches the vlped set below, so the
        // analysis starts from a consistent total.
        order(560, "ED0001", QVariant(), d);
        pedfor(560, "000010", 10, 0, "001", 50);
        pedfor(560, "000020", 2, 0, "001", 30);
        conn().execute("UPDATE ctrped SET vlped = 560 WHERE nped = 560");
        // disp 4 becomes the row's disp in the analysis.
        conn().execute("UPDATE estoque SET disp = 4, dp = 0 WHERE nbook = '000010'");
        order(561, "ED0002", QVariant(), d);           // another open order: 3 more on order
        pedfor(561, "000010", 3, 0, "001", 50);
        // A reservation order for 6 units of 000010 gives the analysed row its estmin of 6.
        order(562, "000100", QStringLiteral("E"), d);  // customers' reservations: 6
        conn().execute("UPDATE ctrped SET op = 'R' WHERE nped = 562");
        conn().execute("INSERT INTO reserva (nped, nbook, filial, qtde, qtbaixa, prlista, prunit, di) VALUES "
                       "(562, '000010', '001', 6, 0, 50, 50, 'D')");
        // Order 563 is marked "E"; the browser refuses to analyse it.
        order(563, "ED0001", QStringLiteral("E"), d);  // a sent order cannot be analysed
    }
    // Logged in with the supplier orders' browser on its menu entry (the counter fixture puts the
    // counter form there).
    void logInBrowser() {
        // Builds its own context and session for branch 001 instead of using the fixture's login,
        // so the menu entry opens the supplier orders' browser.
        ctx = std::make_unique<core::AppContext>(openAnother());
        auto& s = ctx->session();
        s.vSfw = QStringLiteral("Tamblor");
        s.Dirdados = tempPath() + QLatin1Char('/');
        s.vFilial = QStringLiteral("001");
        s.NrHDLocal = 4242;
        // The main window takes the context, so ctx is empty after this line.
        main = std::make_unique<shell::TFrmPrincipal>(std::move(ctx));
        shell::Login login(main->context());
        ASSERT_EQ(login.verificar(QStringLiteral("MARIA"), QStringLiteral("pw")).outcome, shell::Login::Outcome::Ok);
        main->AtivaMenu(login.concluir());
    }
    // Triggers the browser's menu entry and runs fn inside its modal loop. The browser is closed
    // with Sair if fn left it open, and ran proves the modal actually appeared.
    void browse(std::function<void(TFrmEdPed*)> fn) {
        QAction* a = main->menus()->action(QStringLiteral("aPedFF"));
        ASSERT_TRUE(a && a->isEnabled());
        bool ran = false;
        whenModal<TFrmEdPed>([&ran, fn](TFrmEdPed* b) {
            ran = true;
            fn(b);
            if (b->isVisible()) b->BtnSair->click();
        });
        a->trigger();
        EXPECT_TRUE(ran);
    }
    // Makes the row with that order number current, or records a failure if the browser does not
    // list it.
    static void select(TFrmEdPed* b, int nped) {
        const report::RowSet& rows = b->GrdManutencao->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, "nped").toInt() == nped) return b->GrdManutencao->setCurrentRow(r);
        ADD_FAILURE() << "not listed: " << nped;
    }
};

TEST_P(FrmAnalisePedFFTest, ZeroedLineIsRemovedBySaveAndTheValueFollows) {
    logInBrowser();
    browse([this](TFrmEdPed* b) {
        // Filtering fills the grid that select searches.
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        select(b, 563);
        QTest::mouseClick(b->BtnAnalise, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Pedidos com status não podem ser analisados."));

        select(b, 560);
        bool opened = false;
        whenModal<TFrmAnalisePedFF>([this, &opened](TFrmAnalisePedFF* f) {
            opened = true;
            ASSERT_EQ(f->rows().size(), 2);
            // Sorted by description: DOM CASMURRO, then O NOME DA ROSA.
            const purchasing::AnalysisRow& rosa = f->rows()[1];
            EXPECT_EQ(rosa.nbook, QStringLiteral("000010"));
            EXPECT_EQ(rosa.disp, 4);
            EXPECT_EQ(rosa.estmin, 6);
            EXPECT_EQ(rosa.qtped, 3);   // this order's own lines do not count
            EXPECT_EQ(rosa.ev, 11);     // 10 + 4 + 3 - 6
            // The total quantity is 10 + 2 over both lines.
            EXPECT_EQ(f->findChild<QLabel*>("LblQtde")->text(), QStringLiteral("12"));
            // Saving stays disabled until a line changes.
            EXPECT_FALSE(f->findChild<QPushButton*>("BtnGravar")->isEnabled());
            auto* grid = f->findChild<core::QueryGrid*>("Grid");
            // Row 0 is 000020 (2 x 30). Confirming the delete zeroes it, so the total drops from
            // 560,00 to 10 x 50 = 500,00.
            grid->setCurrentRow(0);
            messages.answers = {true};
            QTest::mouseClick(f->findChild<QPushButton*>("BtnExcluir"), Qt::LeftButton);
            EXPECT_EQ(f->rows()[0].qtde, 0);
            EXPECT_EQ(f->findChild<QLabel*>("LblTotal")->text(), QStringLiteral("500,00"));
            // The quantity of the other line through its dialog.
            grid->setCurrentRow(1);
            whenModal<purchasing::TFrmAltAnalisePedFF>([](purchasing::TFrmAltAnalisePedFF* a) {
                EXPECT_TRUE(a->LblProduto->text().contains(QStringLiteral("ISBN: 9788500000010"))) << a->LblProduto->text().toStdString();
                // Setting 8 on the 50,00 line gives 8 x 50 = 400,00 in the dialog.
                a->DBQtde->setValue(8);
                EXPECT_EQ(a->LblTotal->text(), QStringLiteral("400,00"));
                QTest::mouseClick(a->BtnOK, Qt::LeftButton);
            });
            QTest::mouseClick(f->findChild<QPushButton*>("BtnAlterar"), Qt::LeftButton);
            // The new balance is 8 + 4 + 3 - 6 = 9, with 8 replacing the original 10.
            EXPECT_EQ(f->rows()[1].ev, 9);
            QTest::mouseClick(f->findChild<QPushButton*>("BtnGravar"), Qt::LeftButton);
            EXPECT_FALSE(f->isVisible());
        });
        QTest::mouseClick(b->BtnAnalise, Qt::LeftButton);
        EXPECT_TRUE(opened);
    });
    // The zeroed line is deleted from the stored order, not kept at zero.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = 560 AND nbook = '000020'"), 0);
    EXPECT_EQ(count("SELECT qtde FROM pedfor WHERE nped = 560 AND nbook = '000010'"), 8);
    // The order value is recomputed from what remains: 8 x 50 = 400.
    EXPECT_EQ(conn().scalar("SELECT vlped FROM ctrped WHERE nped = 560").toDouble(), 400.0);
}

TEST_P(FrmAnalisePedFFTest, LeavingWithChangesAsksFirst) {
    logIn(QStringLiteral("Tamblor"));
    // Opens the analysis directly for order 560 of ED0001, without the browser.
    TFrmAnalisePedFF f(main->context(), 560, QDate::currentDate(), QStringLiteral("ED0001"));
    f.show();
    // Sets row 0 (000020) to 1, which makes the form dirty.
    f.UpdateLine(0, 1);
    messages.answers = {false};
    // The declined answer keeps the window open.
    f.close();
    EXPECT_TRUE(f.isVisible());
    messages.answers = {true};
    // The confirmed answer closes without saving, so the stored quantity stays 2.
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("SELECT qtde FROM pedfor WHERE nped = 560 AND nbook = '000020'"), 2);
}

ZC_DB_TEST_SUITE(FrmAnalisePedFFTest);

}  // namespace
