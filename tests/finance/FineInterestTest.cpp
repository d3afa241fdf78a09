// The fine and interest calculator: the worked example, payment on the due date and early payment.
#include "FinanceFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/FineInterest.h"
#include "finance/forms/FrmJuros.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

TEST(FineInterest, Cases) {
    struct Case {
        const char* name;
        int payDay;
        const char *juros, *multa, *total;
    };
    // 1000,00 due on the 10th, 0,033 % a day and a 2 % fine.
    const Case cases[] = {
        {"ten days late", 20, "3.30", "20.00", "1023.30"},
        {"on the due date", 10, "0", "0", "1000"},
        // Paying early is no discount: the increase of a settlement is never negative.
        {"five days early", 5, "0", "0", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FineInterest r = CalcFineInterest(Mn("1000"), QDate(2026, 3, 10), QDate(2026, 3, c.payDay), 0.033, 2);
        EXPECT_EQ(r.juros, Mn(c.juros));
        EXPECT_EQ(r.multa, Mn(c.multa));
        EXPECT_EQ(r.vlPgto, Mn(c.total));
    }
}

class FrmJurosTest : public FinanceTest {};

TEST_P(FrmJurosTest, DialogShowsTheExample) {
    TFrmJuros dlg(*ctx);
    dlg.DBData->setDate(QDate(2026, 3, 10));
    dlg.DBDtBaixa->setDate(QDate(2026, 3, 20));
    dlg.DBValor->setValue(Mn("1000"));
    dlg.setRates(0.033, 2);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Cálculo de Multa e Juros");
    EXPECT_EQ(dlg.LblJuros->text(), "3,30");
    EXPECT_EQ(dlg.LblMulta->text(), "20,00");
    EXPECT_EQ(dlg.LblTotal->text(), "1.023,30");
    // Typing another payment date recomputes.
    dlg.DBDtBaixa->setFocus();
    dlg.DBDtBaixa->selectAll();
    QTest::keyClicks(dlg.DBDtBaixa, "110326");
    QTest::keyClick(dlg.DBDtBaixa, Qt::Key_Return);
    EXPECT_EQ(dlg.LblTotal->text(), "1.020,33");  // one day late: 0,33 and the fine
    QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Juros(), Mn("0.33"));
    EXPECT_EQ(dlg.Multa(), Mn("20"));
}

ZC_DB_TEST_SUITE(FrmJurosTest);
