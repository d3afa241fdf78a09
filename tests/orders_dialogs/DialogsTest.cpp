// The two dialogs driven offscreen: what is typed reaches the order in memory through the services.
#include "DialogsFixture.h"

#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QuantityEdit.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmDesc.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

class OrderDialogsFormsTest : public OrderDialogsTest {
protected:
    // setText alone does not emit editingFinished, so it is emitted by hand to make the dialog
    // react as if the user had left the field; focus is set first so the edit is the active widget
    // when that happens.
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->setText(text);
        emit e->editingFinished();
    }
    // Collects every message the dialogs show, so a test can check the last text or that none
    // appeared at all.
    core::MessageCapture messages;
};

TEST_P(OrderDialogsFormsTest, LineDialogAddsTheTypedLine) {
    TFrmAltPed dlg(*ctx, *engine, saleTo("000001"), QStringLiteral("000100"));
    EXPECT_EQ(dlg.windowTitle(), "Inclusão");
    EXPECT_TRUE(dlg.PGImportacao->isHidden());
    EXPECT_TRUE(dlg.PnFilial->isHidden());
    EXPECT_FALSE(dlg.DBPrLista->isEnabled());   // customers keep the list price unless the company allows it
    EXPECT_EQ(dlg.DBPrUnit->value(), Mn("45"));
    EXPECT_EQ(dlg.Titulo->text(), "O NOME DA ROSA");

    type(dlg.DBQtde, "2");
    type(dlg.DBPrUnit, "40,50");
    // 2 × 40,50 gives 81,00, and a unit of 40,50 against the list price of 45 derives a discount
    // of (45 − 40,50) / 45 = 10 %.
    EXPECT_EQ(dlg.Total->text(), "81,00");
    EXPECT_EQ(dlg.DBDesc->value(), Mn("10"));
    QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(engine->lines().size(), 1u);
    EXPECT_EQ(engine->lines()[0].QTDE, 2);
    // The accepted line reaches the engine's header total as well as its line list.
    EXPECT_EQ(engine->header().TOTALLIQ, Mn("81"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_P(OrderDialogsFormsTest, LineDialogKeepsARefusedLineOpen) {
    // The limits give a 5 % maximum with no margin and no administrator, so the 10 % typed below
    // is over the limit.
    setLimits(5, 0, false);
    TFrmAltPed dlg(*ctx, *engine, saleTo("000001"), QStringLiteral("000100"));
    type(dlg.DBDesc, "10");
    // A 10 % discount on the list price of 45 gives the unit price 40,50.
    EXPECT_EQ(dlg.DBPrUnit->value(), Mn("40.50"));
    QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
    // The refused line leaves the dialog open and adds nothing to the engine.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(messages.lastText(), "Desconto acima do permitido");
    EXPECT_TRUE(engine->lines().empty());

    // With a zero unit price, the check reports the zero-values message instead of the discount
    // one.
    type(dlg.DBPrUnit, "0");
    EXPECT_EQ(messages.lastText(), kMsgValoresZerados);
}

TEST_P(OrderDialogsFormsTest, DiscountDialogShowsAndAppliesTheDiscount) {
    AuxPed l;
    l.NBOOK = "000100";
    l.QTDE = 5;
    l.PRLISTA = l.PRUNIT = Mn("50");
    l.VALOR = Mn("250");
    engine->AddItem(l);

    TFrmDesc dlg(*ctx, *engine, "000001");
    EXPECT_EQ(dlg.windowTitle(), "Desconto Geral");
    EXPECT_EQ(dlg.LblTotalLista->text(), "250,00");
    EXPECT_EQ(dlg.DescPerc->text(), "0,00");
    EXPECT_EQ(dlg.LblTotal->text(), "250,00");

    type(dlg.DescVl, "50");
    // 50,00 of a 250,00 list total is 20 %, leaving 200,00. Typing 10 % afterwards recomputes the
    // value as 25,00 and the total as 225,00.
    EXPECT_EQ(dlg.DescPerc->text(), "20,00");
    EXPECT_EQ(dlg.LblTotal->text(), "200,00");
    type(dlg.DescPerc, "10");
    EXPECT_EQ(dlg.DescVl->text(), "25,00");
    EXPECT_EQ(dlg.LblTotal->text(), "225,00");
    QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(engine->header().TOTALLIQ, Mn("225"));
    // The 10 % is spread onto the line, so its unit price of 50 becomes 45.
    EXPECT_EQ(engine->lines()[0].PRUNIT, Mn("45"));
}

TEST_P(OrderDialogsFormsTest, DiscountDialogConfirmedUnchangedIsNoOk) {
    AuxPed l;
    l.NBOOK = "000100";
    l.QTDE = 1;
    l.PRLISTA = l.PRUNIT = Mn("50");
    l.VALOR = Mn("50");
    engine->AddItem(l);
    TFrmDesc dlg(*ctx, *engine, "000001");
    dlg.show();
    QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
    // Confirming without changing the discount still closes the dialog, but with Rejected as its
    // result.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

ZC_DB_TEST_SUITE(OrderDialogsFormsTest);

}  // namespace
