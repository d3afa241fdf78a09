// "Reposição de Estoque" from its menu entry: what each product lacks to reach its minimum stock, and
// the marked suggestions ordered from a supplier.
#include "PurchasingFixture.h"

#include "core/forms/FrmModRel.h"
#include "core/widgets/Lookups.h"
#include "purchasing/StockReplenishment.h"
#include "purchasing/forms/FrmRepEst.h"

#include <QLabel>

using namespace zc;
using zc::purchasing::TFrmRepEst;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

class FrmRepEstTest : public zc::test::PurchasingTest {
protected:
    void SetUp() override {
        PurchasingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Minimum 10: 3 on order, 2 on the shelf, 1 in the deposit, 1 on approval: 3 to order.
        conn().execute("UPDATE livros SET estmin = 10, disc = 20 WHERE nbook = '000010'");
        conn().execute("UPDATE estoque SET qtped = 3, disp = 2, dp = 1, exame = 1, ev = 0 WHERE nbook = '000010'");
        // Covered: 10 on the shelf for a minimum of 10.
        conn().execute("UPDATE livros SET estmin = 10 WHERE nbook = '000020'");
        // No stock row in the branch: the whole minimum.
        conn().execute("UPDATE livros SET estmin = 2 WHERE nbook = '000050'");
        conn().execute("DELETE FROM estoque WHERE nbook = '000050'");
    }
};

TEST_P(FrmRepEstTest, SuggestionsAndTheirOrder) {
    logInSales();
    const QList<purchasing::Replenishment> found = purchasing::ReadReplenishment(main->context());
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].nbook, QStringLiteral("000010"));
    EXPECT_EQ(found[0].qtde, 3);
    EXPECT_EQ(found[0].disp, 3);   // shelf + approval + events
    EXPECT_EQ(found[0].prunit, Money::fromUnits(40));
    EXPECT_EQ(found[1].nbook, QStringLiteral("000050"));
    EXPECT_EQ(found[1].qtde, 2);

    openFromMenu<TFrmRepEst>("aPedFF_RepEst", [this](TFrmRepEst* d) {
        auto* grid = d->findChild<core::QueryGrid*>("Grid");
        ASSERT_EQ(rows(grid), 2);
        // The filter by the publisher's short name, then back.
        typeInto(d->findChild<core::PartyLookup*>("EdtEdit")->codeEdit(), QStringLiteral("ED0002"));
        QTest::mouseClick(d->findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
        ASSERT_EQ(rows(grid), 1);
        EXPECT_TRUE(d->findChild<QPushButton*>("BtnLimpar")->isVisible());
        QTest::mouseClick(d->findChild<QPushButton*>("BtnLimpar"), Qt::LeftButton);
        ASSERT_EQ(rows(grid), 2);
        // The list report carries the suggestions shown.
        auto rel = d->listReport();
        ASSERT_TRUE(rel);
        EXPECT_EQ(rel->rows().rowCount(), 2);

        doubleClickRow(grid, 0, QStringLiteral("000010"));
        EXPECT_EQ(d->findChild<QLabel*>("Qtde")->text(), QStringLiteral("3"));
        EXPECT_EQ(d->findChild<QLabel*>("Total")->text(), QStringLiteral("120,00"));
        QTest::mouseClick(d->findChild<QPushButton*>("BtnPedido"), Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o fornecedor antes de continuar"));
        typeInto(d->findChild<core::PartyLookup*>("EdtForn")->codeEdit(), QStringLiteral("ED0001"));
        bool opened = false;
        whenModal<orders::TFrmPed>([&opened](orders::TFrmPed* f) {
            opened = true;
            ASSERT_EQ(f->engine().activeLines().size(), 1u);
            QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
            f->BtnSair->click();
        });
        messages.defaultAnswer = true;
        QTest::mouseClick(d->findChild<QPushButton*>("BtnPedido"), Qt::LeftButton);
        EXPECT_TRUE(opened);
        // Ordered: the list is empty until the form opens again.
        EXPECT_EQ(rows(grid), 0);
        EXPECT_EQ(d->listReport(), nullptr);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem registros selecionados"));
    });
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctrped WHERE op = 'P' AND cliforn = 'ED0001'").toInt();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT qtde FROM pedfor WHERE nped = :n AND nbook = '000010'", {{":n", nped}}), 3);
    EXPECT_EQ(conn().scalar("SELECT prunit FROM pedfor WHERE nped = :n", {{":n", nped}}).toDouble(), 40.0);
    EXPECT_EQ(text("SELECT filial FROM pedfor WHERE nped = :n", {{":n", nped}}), QStringLiteral("001"));
}

ZC_DB_TEST_SUITE(FrmRepEstTest);

}  // namespace
