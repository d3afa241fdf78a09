// "Baixa Dev Simbólica" as a user drives it from the menu: filter, marks, write-off, and what the
// database holds afterwards.
#include "ConsignmentFixture.h"

#include "purchasing/forms/FrmBxDevSimb.h"

#include <QLabel>
#include <QPushButton>

using namespace zc;
using zc::purchasing::TFrmBxDevSimb;

namespace {

class BxDevSimbTest : public zc::test::ConsignmentTest {
protected:
    QString status(int nped) {
        return conn().scalar("SELECT COUNT(*) || '/' || SUM(CASE WHEN baixa = 'C' AND qtbaixa = qtde THEN 1 ELSE 0 END) "
                             "FROM movfor WHERE nped = :n", {{":n", nped}}).toString();
    }
};

TEST_P(BxDevSimbTest, ListsPendingReturnsAndWritesOffTheMarkedOnesWhole) {
    const QDate d = QDate::currentDate();
    // Return 50: two open lines and one settled; return 51 of another supplier, cancelled but open;
    // return 52 fully settled; 53 of another branch; 54 a consignment, not a return.
    doc(50, "Q", "ED0001", d, "000010", 3);
    doc(50, "Q", "ED0001", d, "000020", 2);
    doc(50, "Q", "ED0001", d, "000030", 1, 1, 10, 20, {}, "C");
    doc(51, "Q", "ED0002", d.addDays(-1), "000010", 4);
    conn().execute("UPDATE ctr SET bx = '0' WHERE nped = 51");
    doc(52, "Q", "ED0001", d, "000010", 5, 5, 10, 20, {}, "C");
    doc(53, "Q", "ED0001", d, "000010", 5, 0, 10, 20, {}, {}, "002");
    doc(54, "5", "ED0001", d, "000010", 5);
    logInConsignment();

    openFromMenu<TFrmBxDevSimb>("aPedFF_BxDevSimb", [this](TFrmBxDevSimb* f) {
        EXPECT_EQ(f->LblCF->text(), "Todos os fornecedores");
        EXPECT_FALSE(f->BtnMarca->isEnabled());
        EXPECT_FALSE(f->BtnBaixar->isEnabled());
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->Grid->model()->rowCount(), 2);          // by date: 51, then 50 once
        EXPECT_EQ(cell(f->Grid, 0, 1), "51");
        EXPECT_EQ(cell(f->Grid, 1, 1), "50");
        EXPECT_EQ(cell(f->Grid, 1, 2), "EDITORA UM");

        // One supplier's returns.
        QTest::keyClicks(f->DBCF, "ED0001");
        EXPECT_EQ(f->LblCF->text(), "EDITORA UM");
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->Grid->model()->rowCount(), 1);

        // Enter marks; unmarking keeps "Baixar" enabled, and confirming then writes off nothing.
        f->Grid->setFocus();
        f->Grid->selectRow(0);
        QTest::keyClick(f->Grid, Qt::Key_Return);
        EXPECT_EQ(cell(f->Grid, 0, 5), "✓");
        EXPECT_TRUE(f->BtnBaixar->isEnabled());
        QTest::keyClick(f->Grid, Qt::Key_Return);
        EXPECT_EQ(cell(f->Grid, 0, 5), "");
        EXPECT_TRUE(f->BtnBaixar->isEnabled());
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnBaixar, Qt::LeftButton);
        EXPECT_EQ(status(50), "3/1");

        // Every supplier, all marked, declined first, then confirmed.
        f->DBCF->clear();
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        QTest::mouseClick(f->BtnMarca, Qt::LeftButton);
        EXPECT_EQ(f->BtnMarca->text(), "&Desmarcar");
        EXPECT_EQ(cell(f->Grid, 0, 5), "✓");
        EXPECT_EQ(cell(f->Grid, 1, 5), "✓");
        messages.answers.push_back(false);
        QTest::mouseClick(f->BtnBaixar, Qt::LeftButton);
        EXPECT_EQ(messages.shown.back().text, "Confirma a baixa das Devoluções marcadas?");
        EXPECT_EQ(status(50), "3/1");
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnBaixar, Qt::LeftButton);
        EXPECT_EQ(f->Grid->model()->rowCount(), 0);
        EXPECT_FALSE(f->BtnBaixar->isEnabled());

        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Não existem Devoluções Simbólicas pendentes para este fornecedor");
        EXPECT_FALSE(f->BtnMarca->isEnabled());
    });
    EXPECT_EQ(status(50), "3/3");
    EXPECT_EQ(status(51), "1/1");
    EXPECT_EQ(status(53), "1/0");   // another branch's return stays pending
    EXPECT_EQ(status(54), "1/0");
}

ZC_DB_TEST_SUITE(BxDevSimbTest);

}  // namespace
