// "Atendimento de Reservas" from its menu entry: the reservation lines the branch's stock covers are
// listed, filtered, and one customer's lines become one sale whose save settles them.
#include "SalesScreenFixture.h"

#include "core/widgets/MoneyEdit.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmPergImp.h"
#include "sales/Reservations.h"
#include "sales/forms/FrmAtRes.h"
#include "sales/forms/SalesFormParts.h"

#include <QLabel>
#include <QTableWidget>

using namespace zc;
using zc::sales::TFrmAtRes;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

class FrmAtResTest : public zc::test::SalesScreenTest {
protected:
    void SetUp() override {
        SalesScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, fj, contato, telres) VALUES "
                       "('000200', 'C', 'BRUNO', 'RJ', 'F', '', '2222-0000')");
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env, vendedor) VALUES "
                       "(800, 'R', '000100', '001', :d, 'E', 'V01'), (801, 'R', '000200', '001', :d, 'E', NULL)",
                       {{":d", QDate::currentDate().addDays(-5)}});
        a10 = line(800, "000010", 3, 0, 50, 40);
        // 12 - 1 = 11 is still open, which the branch stock does not cover.
        a20 = line(800, "000020", 12, 1, 30, 30);   // 11 open, 10 in stock: not listed
        a30 = line(800, "000030", 2, 0, 40, 36);
        b30 = line(801, "000030", 1, 0, 40, 40);
        // The reserved counter of 000010 equals a10's open quantity of 3, so serving that line
        // must bring it to 0.
        conn().execute("UPDATE estoque SET reserva = 3 WHERE nbook = '000010'");
    }
    // The helper inserts a reservation line in branch 001 and returns the nreg the database
    // generated for it.
    int line(int nped, const char* nbook, int qtde, int qtbaixa, double prlista, double prunit) {
        return conn()
            .scalar("INSERT INTO reserva (nped, nbook, filial, qtde, qtbaixa, prlista, prunit, di, shortn) VALUES "
                    "(:n, :b, '001', :q, :qb, :pl, :pu, 'D', 'EDUM') RETURNING nreg",
                    {{":n", nped}, {":b", nbook}, {":q", qtde}, {":qb", qtbaixa}, {":pl", prlista}, {":pu", prunit}})
            .toInt();
    }
    int a10 = 0, a20 = 0, a30 = 0, b30 = 0;
};

TEST_P(FrmAtResTest, CustomersLinesOfTheFilterBecomeOneSaleThatSettlesThem) {
    logInSales();
    openFromMenu<TFrmAtRes>("aRes_Atendimento", [this](TFrmAtRes* d) {
        // a20 is missing because the stock does not cover it, so three of the four lines are
        // listed.
        ASSERT_EQ(rows(d->Grid), 3);   // 000010 and 000030 of ANA, 000030 of BRUNO
        EXPECT_EQ(d->LblNome->text(), QStringLiteral("ANA D'ÁVILA"));
        // Five characters are not a customer code yet.
        typeInto(d->EdtCF->edit, QStringLiteral("00020"));
        EXPECT_EQ(d->EdtCF->label->text(), QStringLiteral("Todos os clientes"));
        // The edit is cleared so the customer filter does not restrict the product filter that
        // follows.
        d->EdtCF->edit->clear();
        // Filtered on one product: serving takes only ANA's line of it.
        typeInto(d->Products->EdtCod, QStringLiteral("000030"));
        // Filtering on 000030 leaves one row per customer: a30 and b30.
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(rows(d->Grid), 2);
        EXPECT_TRUE(d->BtnLimpar->isVisible());
        // Selecting a row updates the name and contact labels for that row's customer.
        d->Grid->setCurrentRow(1);
        EXPECT_EQ(d->LblNome->text(), QStringLiteral("BRUNO"));
        EXPECT_EQ(d->LblContato->text(), QStringLiteral("2222-0000  "));
        // Clearing the filter restores all three rows and hides the button again.
        QTest::mouseClick(d->BtnLimpar, Qt::LeftButton);
        ASSERT_EQ(rows(d->Grid), 3);
        EXPECT_FALSE(d->BtnLimpar->isVisible());

        // An exam shipment of the same lines, left without saving: nothing changes.
        bool opened = false;
        // BtnExame opens the counter as op "1" with the selected customer's two lines. BtnSair
        // leaves without saving, so the list stays whole.
        whenModal<orders::TFrmPed>([&opened](orders::TFrmPed* f) {
            opened = true;
            EXPECT_EQ(f->vOp, QStringLiteral("1"));
            EXPECT_EQ(f->Grid->rowCount(), 2);
            f->BtnSair->click();
        });
        d->Grid->setCurrentRow(0);
        QTest::mouseClick(d->BtnExame, Qt::LeftButton);
        EXPECT_TRUE(opened);
        ASSERT_EQ(rows(d->Grid), 3);

        // ANA's two listed lines, not BRUNO's, go into one sale.
        whenModal<orders::TFrmPed>([this](orders::TFrmPed* f) {
            // BtnVenda builds a sale (op "2") from the current row's customer, 000100. Only that
            // customer's listed lines go in.
            EXPECT_EQ(f->vCF, QStringLiteral("000100"));
            EXPECT_EQ(f->vOp, QStringLiteral("2"));
            ASSERT_EQ(f->Grid->rowCount(), 2);
            EXPECT_EQ(f->TNF->text(), QStringLiteral("192,00"));   // 3 x 40 + 2 x 36
            EXPECT_TRUE(f->BtnGravar->isEnabled());
            // Paying in R$ leads to the print question and then the payment form. Both handlers
            // are registered before BtnX so they answer when those forms open. The 200 paid covers
            // the 192,00 total.
            f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("R$")));
            whenModal<orders::TFrmPergImp>([](orders::TFrmPergImp* p) { QTest::mouseClick(p->BtnOK, Qt::LeftButton); });
            whenModal<orders::TFrmFat>([](orders::TFrmFat* p) {
                typeInto(p->VlReais, QStringLiteral("200"));
                QTest::mouseClick(p->BtnOK, Qt::LeftButton);
            });
            QTest::mouseClick(f->BtnX, Qt::LeftButton);
            // The form closes only on a successful save. If it stays open, the last message is
            // printed to explain why.
            EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
        });
        QTest::mouseClick(d->BtnVenda, Qt::LeftButton);
        // The served lines are gone from the reloaded list.
        ASSERT_EQ(rows(d->Grid), 1);
        EXPECT_EQ(cell(d->Grid, 0, 1), QStringLiteral("000200"));
    });
    // No sale existed before, so the highest op '2' order in ctr is the one this test made.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = '2'").toInt();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    // Both sale lines point back at reservations (opant 'R'), and the 000010 line's nregant is
    // a10.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = :n AND opant = 'R'", {{":n", nped}}), 2);
    EXPECT_EQ(count("SELECT nregant FROM movcli WHERE nped = :n AND nbook = '000010'", {{":n", nped}}), a10);
    // The served lines are closed in full: a10 goes to 3 of 3 and a30 to 2 of 2. The unserved a20
    // keeps 1 and b30 keeps 0.
    EXPECT_EQ(count("SELECT qtbaixa FROM reserva WHERE nreg = :r", {{":r", a10}}), 3);
    EXPECT_EQ(count("SELECT qtbaixa FROM reserva WHERE nreg = :r", {{":r", a30}}), 2);
    EXPECT_EQ(count("SELECT qtbaixa FROM reserva WHERE nreg = :r", {{":r", a20}}), 1);
    EXPECT_EQ(count("SELECT qtbaixa FROM reserva WHERE nreg = :r", {{":r", b30}}), 0);
    // Serving a10 releases its 3 reserved units: 3 - 3 = 0.
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000010' AND filial = '001'"), 0);
}

TEST_P(FrmAtResTest, ALineAppearsOnceTheStockCoversItsOpenQuantity) {
    logInSales();
    // The lambda re-reads the list on every call, so each stock change below takes effect.
    auto listed = [this] {
        QList<int> out;
        for (const sales::ServableReservation& r : sales::ListServableReservations(main->context())) out << r.nreg;
        return out;
    };
    EXPECT_FALSE(listed().contains(a20));
    // An available stock of 11 equals a20's open quantity of 12 - 1, so the line is now covered.
    conn().execute("UPDATE estoque SET disp = 11 WHERE nbook = '000020'");
    EXPECT_TRUE(listed().contains(a20));
    // Another branch's stock does not count.
    conn().execute("UPDATE estoque SET filial = '002' WHERE nbook = '000020'");
    EXPECT_FALSE(listed().contains(a20));
}

TEST_P(FrmAtResTest, ForeignCurrencyLineKeepsItsDiscountAtTodaysPriceAndRate) {
    // Worked through for a10, which has list 50, unit 40 and 3 open: the list price is 10 x rate 6
    // = 60 and the kept discount is 1 - 40/50 = 20%. The unit price is then 60 x 0.8 = 48, the
    // cost 2 x 6 = 12, and the value 48 x 3 = 144.
    conn().execute("UPDATE livros SET moeda = 'US$', sellpr = 10, prcusto = 2 WHERE nbook = '000010'");
    conn().execute("INSERT INTO moedas (codigo, valor) VALUES ('US$', 6)");
    logInSales();
    const QList<sales::ServableReservation> rowsFound = sales::ListServableReservations(main->context());
    for (const sales::ServableReservation& r : rowsFound) {
        // Only a10 is checked. Leaving through the return below skips the failure reported when
        // that line is not listed.
        if (r.nreg != a10) continue;
        const orders::AuxPed l = sales::ReservationOrderLine(main->context(), r);
        EXPECT_EQ(l.PRLISTA, Money::fromUnits(60));
        EXPECT_EQ(l.PRUNIT, Money::fromUnits(48));
        EXPECT_EQ(l.PRCUSTO, Money::fromUnits(12));
        EXPECT_NEAR(l.DESCONTO, 20.0, 1e-9);
        EXPECT_EQ(l.VALOR, Money::fromUnits(144));
        EXPECT_EQ(l.OPANT, QStringLiteral("R"));
        // No price today: no list price, and a discount of 0 rather than a division by zero.
        conn().execute("UPDATE livros SET sellpr = 0 WHERE nbook = '000010'");
        const orders::AuxPed unpriced = sales::ReservationOrderLine(main->context(), r);
        EXPECT_EQ(unpriced.PRLISTA, Money());
        EXPECT_EQ(unpriced.DESCONTO, 0.0);
        return;
    }
    ADD_FAILURE() << "line not listed";
}

TEST_P(FrmAtResTest, RefusedCustomerOrMissingRightWritesNothing) {
    // ANA has a future-delivery sale not yet delivered: the counter's customer check asks first.
    conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, vlped) VALUES "
                   "(950, 'I', 'S', '000100', 'C', '001', :d, 10)",
                   {{":d", QDate::currentDate()}});
    conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, filial) VALUES (950, '000050', 1, 0, '001')");
    // Removing the user's exam right must disable BtnExame and also block a direct call to the
    // exam.
    conn().execute("UPDATE us SET exame = 0 WHERE nome = 'MARIA'");
    logInSales();
    // The flag lives in a shared_ptr because the timer's lambda, which captures it by value, can
    // run after the form's handler has returned.
    auto opened = std::make_shared<bool>(false);
    openFromMenu<TFrmAtRes>("aRes_Atendimento", [this, opened](TFrmAtRes* d) {
        EXPECT_FALSE(d->BtnExame->isEnabled());
        EXPECT_TRUE(d->BtnVenda->isEnabled());
        // Once 100 ms have passed, a counter form that is the active modal is closed and recorded.
        // A counter form that opened would make the test fail.
        QTimer::singleShot(100, [opened] {
            if (auto* f = qobject_cast<orders::TFrmPed*>(QApplication::activeModalWidget())) {
                *opened = true;
                f->BtnSair->click();
            }
        });
        // The queued false answers "no" to the future-delivery question, so the sale is never
        // opened.
        messages.answers.push_back(false);
        d->Grid->setCurrentRow(0);
        QTest::mouseClick(d->BtnVenda, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().contains(QStringLiteral("Este cliente tem Vendas com Entrega Futura.")));
        // The exam needs its right, whatever calls it.
        d->Atende(false);
        QTest::qWait(150);
        EXPECT_EQ(rows(d->Grid), 3);
    });
    EXPECT_FALSE(*opened);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op IN ('1', '2')"), 0);
    // The only settled quantity is a20's original 1. Nothing was served.
    EXPECT_EQ(count("SELECT SUM(qtbaixa) FROM reserva"), 1);
}

ZC_DB_TEST_SUITE(FrmAtResTest);

}  // namespace
