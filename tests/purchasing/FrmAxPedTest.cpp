// "Ítens sem Pedido" from its menu entry: the branch's lines still without order are listed, typed
// and deleted, and the marked ones become a supplier order whose save gives them its number.
#include "PurchasingFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/MoneyEdit.h"
#include "purchasing/SupplierOrderQueue.h"
#include "purchasing/forms/FrmAxPed.h"

#include <QLabel>
#include <QSpinBox>

using namespace zc;
using zc::purchasing::TFrmAxPed;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

class FrmAxPedTest : public zc::test::PurchasingTest {
protected:
    void SetUp() override {
        PurchasingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        q10 = pedfor(0, "000010", 3, 0, "001", 50);
        q20 = pedfor(0, "000020", 2, 0, "001", 30);
        pedfor(0, "000030", 7, 0, "002", 40);   // another branch's queue
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('000010', '002', 4, 1, 2)");
    }
    int q10 = 0, q20 = 0;
};

TEST_P(FrmAxPedTest, TypedAndMarkedLinesBecomeANewSupplierOrder) {
    logInSales();
    order(900, "ED0001", QVariant(), QDate::currentDate().addDays(-3));   // an open order the buyer declines
    openFromMenu<TFrmAxPed>("aPedFF_ItSemPed", [this](TFrmAxPed* d) {
        auto* grid = d->findChild<core::QueryGrid*>("Grid");
        ASSERT_EQ(rows(grid), 2);
        EXPECT_EQ(d->findChild<QLabel*>("LblProcesso")->text(), QStringLiteral("Fornecedores - Itens sem pedido"));
        // By publisher and title; the stock of the other branches: 4 + 1 - 2.
        EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("000020"));
        EXPECT_EQ(cell(grid, 1, 8), QStringLiteral("3"));

        // A typed row: the search fills the price, Incluir stores it.
        typeInto(d->findChild<QLineEdit*>("EdtCod"), QStringLiteral("000030"));
        QTest::keyClick(d->findChild<QLineEdit*>("EdtCod"), Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("EdtTit")->text(), QStringLiteral("ROSA DO POVO"));
        d->findChild<QSpinBox*>("EdtQtde")->setValue(4);
        QTest::mouseClick(d->findChild<QPushButton*>("BtnIncluir"), Qt::LeftButton);
        ASSERT_EQ(rows(grid), 3);

        // Nothing marked: no order and no message.
        messages.clear();
        QTest::mouseClick(d->findChild<QPushButton*>("BtnPedido"), Qt::LeftButton);
        EXPECT_TRUE(messages.shown.empty());

        doubleClickRow(grid, 0, QStringLiteral("000020"));
        doubleClickRow(grid, 0, QStringLiteral("000030"));
        EXPECT_EQ(d->findChild<QLabel*>("Qtde")->text(), QStringLiteral("6"));
        EXPECT_EQ(d->findChild<QLabel*>("Total")->text(), QStringLiteral("220,00"));   // 2 x 30 + 4 x 40
        QTest::mouseClick(d->findChild<QPushButton*>("BtnPedido"), Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o fornecedor antes de continuar"));

        typeInto(d->findChild<core::PartyLookup*>("EdtForn")->codeEdit(), QStringLiteral("ED0001"));
        EXPECT_EQ(d->findChild<QLabel*>("LblFatMin")->text(), QStringLiteral("Fat Mínimo: 150,00"));
        messages.answers = {core::MsgButton::No};   // a new order although one is open
        bool opened = false;
        whenModal<orders::TFrmPed>([&opened](orders::TFrmPed* f) {
            opened = true;
            EXPECT_EQ(f->vCF, QStringLiteral("ED0001"));
            EXPECT_EQ(f->engine().activeLines().size(), 2u);
            QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
            f->BtnSair->click();
        });
        messages.defaultAnswer = true;
        QTest::mouseClick(d->findChild<QPushButton*>("BtnPedido"), Qt::LeftButton);
        EXPECT_TRUE(opened);
        // The ordered rows left the list; the totals follow the marks.
        ASSERT_EQ(rows(grid), 1) << messages.lastText().toStdString();
        EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("000010"));
        EXPECT_EQ(d->findChild<QLabel*>("Qtde")->text(), QStringLiteral("0"));
    });
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctrped WHERE op = 'P'").toInt();
    ASSERT_GT(nped, 900) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT nped FROM pedfor WHERE nreg = :r", {{":r", q20}}), nped);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = :n AND nbook = '000030' AND qtde = 4", {{":n", nped}}), 1);
    EXPECT_EQ(count("SELECT nped FROM pedfor WHERE nreg = :r", {{":r", q10}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = 900"), 0);
    EXPECT_EQ(text("SELECT cliforn FROM ctrped WHERE nped = :n", {{":n", nped}}), QStringLiteral("ED0001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE op = 'IncItSPed'"), 1);
}

TEST_P(FrmAxPedTest, DeleteFilterAndMarkAllWorkOnTheListShown) {
    logInSales();
    pedfor(0, "000050", 1, 0, "001", 25);   // of publisher ED0002
    openFromMenu<TFrmAxPed>("aPedFF_ItSemPed", [this](TFrmAxPed* d) {
        auto* grid = d->findChild<core::QueryGrid*>("Grid");
        ASSERT_EQ(rows(grid), 3);
        typeInto(d->findChild<core::PartyLookup*>("EdtEdit")->codeEdit(), QStringLiteral("ED0002"));
        QTest::mouseClick(d->findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
        ASSERT_EQ(rows(grid), 1);
        // "Todos" marks the filtered rows only.
        QTest::mouseClick(d->findChild<QPushButton*>("BtnTodos"), Qt::LeftButton);
        EXPECT_EQ(d->findChild<QLabel*>("Qtde")->text(), QStringLiteral("1"));
        QTest::mouseClick(d->findChild<QPushButton*>("BtnLimpar"), Qt::LeftButton);
        ASSERT_EQ(rows(grid), 3);
        EXPECT_EQ(d->findChild<QLabel*>("Qtde")->text(), QStringLiteral("1"));
        // A section without rows: the message, and the filter is removed.
        typeInto(d->findChild<core::CodeTableLookup*>("EdtSecao")->codeEdit(), QStringLiteral("S99"));
        QTest::mouseClick(d->findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem itens com estes critérios"));
        ASSERT_EQ(rows(grid), 3);

        // Declined, then confirmed deletion of the first row.
        d->findChild<core::QueryGrid*>("Grid")->setCurrentRow(0);
        const QString first = cell(grid, 0, 0);
        messages.answers = {false};
        QTest::mouseClick(d->findChild<QPushButton*>("BtnExcluir"), Qt::LeftButton);
        EXPECT_EQ(rows(grid), 3);
        messages.answers = {true};
        QTest::mouseClick(d->findChild<QPushButton*>("BtnExcluir"), Qt::LeftButton);
        EXPECT_EQ(rows(grid), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = 0 AND nbook = :b", {{":b", first}}), 0);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE op = 'ExcItSPed'"), 1);
}

// Branch mode: the marked rows become a branch order to the other branch; the queue rows go away.
TEST_P(FrmAxPedTest, BranchModeOrdersFromAnotherBranch) {
    logInSales();
    core::AppContext& c = main->context();
    TFrmAxPed d(c, QStringLiteral("X"));
    EXPECT_EQ(d.findChild<QLabel*>("LblProcesso")->text(), QStringLiteral("Filiais - Itens sem Pedido"));
    auto* grid = d.findChild<core::QueryGrid*>("Grid");
    d.ToggleMark(0);
    QTest::mouseClick(d.findChild<QPushButton*>("BtnPedido"), Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione a filial antes de continuar"));
    // The own branch is not offered.
    typeInto(d.findChild<core::LookupField*>("EdtFil")->codeEdit(), QStringLiteral("001"));
    EXPECT_FALSE(d.findChild<core::LookupField*>("EdtFil")->isValid());
    typeInto(d.findChild<core::LookupField*>("EdtFil")->codeEdit(), QStringLiteral("002"));
    ASSERT_TRUE(d.findChild<core::LookupField*>("EdtFil")->isValid());
    whenModal<orders::TFrmPed>([](orders::TFrmPed* f) {
        EXPECT_EQ(f->vOp, QStringLiteral("X"));
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        f->BtnSair->click();
    });
    messages.defaultAnswer = true;
    QTest::mouseClick(d.findChild<QPushButton*>("BtnPedido"), Qt::LeftButton);
    EXPECT_EQ(rows(grid), 1) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfil l JOIN ctrped c ON c.nped = l.nped WHERE c.op = 'X' AND c.cliforn = '002'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = 0 AND filorigem = '001'"), 1);
}

// A product priced in another currency: the typed row keeps the converted list price; the order line
// takes rate x sale price as list and rate x list less the supplier's discount as unit price.
TEST_P(FrmAxPedTest, ForeignCurrencyPricesAreConverted) {
    conn().execute("INSERT INTO moedas (codigo, valor) VALUES ('US$', 5)");
    conn().execute("UPDATE livros SET moeda = 'US$', list = 10, sellpr = 12, disc = 0 WHERE nbook = '000040'");
    conn().execute("UPDATE cliforn SET descn = 20 WHERE codigo = 'ED0001'");
    logInSales();
    core::AppContext& c = main->context();
    purchasing::QueueEntry e;
    e.nbook = QStringLiteral("000040");
    e.publisher = QStringLiteral("ED0001");
    e.moeda = QStringLiteral("US$");
    e.list = Money::fromUnits(10);
    e.qtde = 2;
    e.prunit = purchasing::QueueTypedPrice(c, e.list, 0, e.moeda);
    EXPECT_EQ(e.prunit, Money::fromUnits(50));
    const int nreg = purchasing::AddSupplierOrderQueueRow(c, e);
    EXPECT_EQ(conn().scalar("SELECT prlista FROM pedfor WHERE nreg = :r", {{":r", nreg}}).toDouble(), 50.0);
    EXPECT_EQ(text("SELECT di FROM pedfor WHERE nreg = :r", {{":r", nreg}}), QStringLiteral("D"));
    for (const purchasing::QueueRow& r : purchasing::ReadSupplierOrderQueue(c, false)) {
        if (r.nreg != nreg) continue;
        const orders::AuxPed l = purchasing::QueueOrderLine(c, r, false);
        EXPECT_EQ(l.PRLISTA, Money::fromUnits(60));
        EXPECT_EQ(l.PRUNIT, Money::fromUnits(40));
        EXPECT_NEAR(l.DESCONTO, 100.0 / 3.0, 1e-6);
        EXPECT_EQ(l.NREG, nreg);
        // Branch orders carry the list price.
        EXPECT_EQ(purchasing::QueueOrderLine(c, r, true).PRUNIT, Money::fromUnits(60));
    }
}

ZC_DB_TEST_SUITE(FrmAxPedTest);

}  // namespace
