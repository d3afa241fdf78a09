// Invoicing a handout order from the delivery report through the counter form: the report's units
// become sale lines settling the order lines, and the order leaves the report.
#include "orders_counter/CounterE2EFixture.h"

#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmPergImp.h"
#include "schools/HandoutDelivery.h"
#include "schools/forms/FrmApostilas.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using namespace zc::schools;

namespace {

class HandoutInvoiceTest : public test::CounterE2ETest {
protected:
    // Writes order nped for school ESC001, dated today and worth 90. It has one line of two units
    // of book 000010 at list price 50 and unit price 45 (2 × 45 = 90), none settled yet. Only the
    // payment form fpg differs between calls.
    void addOrder(int nped, const QString& fpg) {
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, vlped, env, fpg, instituicao, vendedor) "
                       "VALUES (:n, 'O', '000100', '001', :d, 90, 'P', :f, 'ESC001', 'VEND1')",
                       {{":n", nped}, {":d", QDate::currentDate()}, {":f", fpg}});
        conn().execute("INSERT INTO orc (nped, nbook, filial, qtde, qtbaixa, prlista, prunit, env, baixa) "
                       "VALUES (:n, '000010', '001', 2, 0, 50, 45, 1, 'R')",
                       {{":n", nped}});
    }
};

TEST_P(HandoutInvoiceTest, ReportUnitsAreSoldAndTheOrderLeavesTheReport) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC001', 'C', 'I', 'Colégio Alfa')");
    conn().execute("UPDATE livros SET cst = '4' WHERE nbook = '000010'");
    addOrder(50, "R$");
    addOrder(51, "EX");
    conn().execute("UPDATE us SET vcli = 1");
    logIn();
    core::AppContext& app = main->context();
    core::MessageCapture msgs;
    // Both orders are pending, so the build reports 2 and the form has a report to show.
    ASSERT_EQ(BuildHandoutReport(app), 2);
    TFrmApostilas form(app, main.get());
    ASSERT_TRUE(form.TemRel());
    ASSERT_TRUE(form.BtnFaturar->isEnabled());
    // Row 1 holds order 51, whose payment form EX is refused with the exam message. It has to stay
    // on the report, which the counts at the end check.
    form.Grid->setCurrentRow(1);
    QTest::mouseClick(form.BtnFaturar, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), QString::fromUtf8("Utilize a rotina de Exame para este orçamento"));

    form.Grid->setCurrentRow(0);
    // The handlers are queued before the click below. In the order form the payment becomes R$,
    // the invoicing dialog takes the full 90, the print question is confirmed and the order form
    // is closed.
    test::whenModal<TFrmPed>([&](TFrmPed* f) {
        f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("R$")));
        test::whenModal<TFrmFat>([&](TFrmFat* d) {
            test::typeInto(d->VlReais, QStringLiteral("90"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        test::whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
    });
    QTest::mouseClick(form.BtnFaturar, Qt::LeftButton);
    // The newest op '2' row of ctr is the sale just made. If it is missing, the last message tells
    // why nothing was sold.
    const int sale = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = '2'").toInt();
    ASSERT_GT(sale, 0) << msgs.lastText().toStdString();
    EXPECT_EQ(conn().scalar("SELECT qtde FROM movcli WHERE nped = :n", {{":n", sale}}).toInt(), 2);
    // The sale line points back, through nregant, to the order line it settles.
    EXPECT_EQ(conn().scalar("SELECT nregant FROM movcli WHERE nped = :n", {{":n", sale}}).toInt(),
              conn().scalar("SELECT nreg FROM orc WHERE nped = 50").toInt());
    // Only order 50 leaves the report table and the grid, so one row remains for order 51.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM apostilas WHERE nped = 50").toInt(), 0);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM apostilas WHERE nped = 51").toInt(), 1);
    EXPECT_EQ(form.Grid->rows().rowCount(), 1);
}

ZC_DB_TEST_SUITE(HandoutInvoiceTest);

}  // namespace
