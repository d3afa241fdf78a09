// The payment dialog driven offscreen: what is typed reaches the payment lines, refusals keep it open.
#include "PaymentFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/forms/FrmFat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

class FrmFatTest : public PaymentTest {
protected:
    // setText alone does not emit editingFinished, so the signal is sent by hand to run the
    // dialog's reaction to finished typing.
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->setText(text);
        emit e->editingFinished();
    }
    // Every dialog is given the issue date kIssue, a receipt callback that records the kind and
    // confirms, and then Configura with the method, the party, two zero amounts, the value and the
    // instalments. The default party 000077 can buy on term, while 000001 is the consumer.
    void open(TFrmFat& dlg, const char* method, const char* value, int parc, const char* party = "000077") {
        dlg.vDtEmissao = kIssue;
        dlg.receiptConfirmation = [this](ReceiptKind k) {
            receipts.push_back(k);
            return true;
        };
        dlg.Configura(QString::fromUtf8(method), QString::fromLatin1(party), Money(), Money(), Mn(value), parc);
    }
    core::MessageCapture messages;
    std::vector<ReceiptKind> receipts;
};

TEST_P(FrmFatTest, PlanIsReviewedThenConfirmed) {
    TFrmFat dlg(*ctx);
    // "BR" in 3 of 100 proposes 33.33 per instalment on the single page, with the party's seller
    // V01.
    open(dlg, "BR", "100", 3);
    EXPECT_EQ(dlg.windowTitle(), "Finalização da Venda");
    EXPECT_EQ(dlg.Pages->currentWidget(), dlg.pg1);
    EXPECT_EQ(dlg.LblValor->text(), "Valor: 100,00");
    EXPECT_EQ(dlg.LblPg->text(), "Forma Pgto: 3 BR");
    EXPECT_EQ(dlg.EdtVendedor->code(), "V01");
    EXPECT_EQ(dlg.EdtValor->value(), Mn("33.33"));
    EXPECT_EQ(dlg.EdtVencto->date(), QDate(2026, 4, 2));
    EXPECT_FALSE(dlg.CBParcUnica->isHidden());

    // The first OK does not accept. It moves to the PgOutros review with three rows, and the
    // leftover cent sits on the first row: 33,34 + 33,33 + 33,33 = 100.
    dlg.BtnOK->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Pages->currentWidget(), dlg.PgOutros);
    EXPECT_TRUE(dlg.PnIncluir->isHidden());
    ASSERT_EQ(dlg.Grid->rowCount(), 3);
    EXPECT_EQ(dlg.Grid->item(0, 5)->text(), "33,34");
    // The reviewer moves a cent between instalments in the grid; the plan still adds up.
    dlg.Grid->item(0, 5)->setText("33,33");
    dlg.Grid->item(1, 5)->setText("33,34");
    dlg.Grid->item(2, 3)->setText("100");
    EXPECT_EQ(dlg.payment().lines()[2].DATA, kIssue.addDays(100));
    // The second OK accepts the reviewed plan without any message.
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    EXPECT_TRUE(receipts.empty());   // a bank slip is not received at the counter
    EXPECT_EQ(dlg.firstDate(), QDate(2026, 4, 2));
    EXPECT_EQ(dlg.seller(), "V01");
}

TEST_P(FrmFatTest, MixedLinesWithChange) {
    TFrmFat dlg(*ctx);
    // "OU" for the consumer opens the lines page directly and leaves the term methods "BR" and
    // "OU" out of the method list.
    open(dlg, "OU", "100", 1, "000001");
    EXPECT_EQ(dlg.Pages->currentWidget(), dlg.PgOutros);
    EXPECT_FALSE(dlg.BtnExcluir->isHidden());
    EXPECT_EQ(dlg.FpgOu->findData("BR"), -1);   // the consumer is offered no term method
    EXPECT_EQ(dlg.FpgOu->findData("OU"), -1);
    EXPECT_EQ(dlg.ValorOu->value(), Mn("100"));

    // Choosing "CD" disables the instalment field.
    dlg.FpgOu->setCurrentIndex(dlg.FpgOu->findData("CD"));
    EXPECT_FALSE(dlg.DBParc->isEnabled());
    type(dlg.ValorOu, "70");
    dlg.BtnIncluir->click();
    // After 70 is added, the value field proposes the remaining 30 and the method switches to
    // "R$".
    EXPECT_EQ(dlg.ValorOu->value(), Mn("30"));
    EXPECT_EQ(dlg.FpgOu->currentData().toString(), "R$");
    type(dlg.ValorOu, "50");
    dlg.BtnIncluir->click();
    // Adding 50 in cash makes 70 + 50 = 120 paid against 100, so the change is 20.
    EXPECT_EQ(dlg.LblPgOU->text(), "Pago: 120,00");
    EXPECT_EQ(dlg.LblTrocoOu->text(), "Troco: 20,00");

    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Only the card line asks for a receipt confirmation.
    EXPECT_EQ(receipts, std::vector<ReceiptKind>{ReceiptKind::Card});
    EXPECT_EQ(dlg.vlTroco(), Mn("20"));
    EXPECT_EQ(dlg.payment().lines().size(), 2);
}

TEST_P(FrmFatTest, CashShortIsRefused) {
    TFrmFat dlg(*ctx);
    open(dlg, "R$", "100", 1);
    EXPECT_EQ(dlg.Pages->currentWidget(), dlg.Reais);
    // Typing 99,99 against 100 shows -0,01 and warns at once. OK then refuses with the 0,01
    // shortfall.
    type(dlg.VlReais, "99,99");
    EXPECT_EQ(dlg.LblTroco->text(), "-0,01");
    EXPECT_EQ(messages.lastText(),
              "O valor digitado é menor que o total do pedido.\rVolte para a tela anterior para conceder o desconto desejado");
    dlg.BtnOK->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(messages.lastText(), "Valor inferior ao total do pedido em R$0,01");
    // 120 in cash is accepted with 20 change and a single cash receipt confirmation.
    type(dlg.VlReais, "120");
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(receipts, std::vector<ReceiptKind>{ReceiptKind::Cash});
    EXPECT_EQ(dlg.vlTroco(), Mn("20"));
}

ZC_DB_TEST_SUITE(FrmFatTest);

}  // namespace
