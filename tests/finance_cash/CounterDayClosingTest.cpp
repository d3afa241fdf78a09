// A counter day from the menus to the closing: a sale through the counter form paid by card and in cash
// with change, a withdrawal and a supply through their dialog, and the register closed and checked on
// the closing form. The closing holds exactly the day's cash rows; a second closing finds nothing.
#include "orders_counter/CounterE2EFixture.h"

#include "core/widgets/MoneyEdit.h"
#include "finance/forms/FrmCFCx.h"
#include "finance/forms/FrmSgrSup.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmPergImp.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// End-to-end base that drives the main window's menus and the modal dialogs they open.
class CounterDayClosingTest : public zc::test::CounterE2ETest {
protected:
    // Sells one book from the counter menu. The payment is split by choosing method "OU": the card
    // part first, then the cash tendered. The change label is checked, the receipt is printed, and
    // the form is closed.
    void sell(const char* isbn, const char* card, const char* cash, const char* change) {
        fromMenu("aVenda", [=](orders::TFrmPed* f) {
            QTest::mouseClick(f->BtnCF, Qt::LeftButton);
            // Confirms the order dialog with its defaults.
            whenModal<orders::TFrmAltPed>([](orders::TFrmAltPed* d) { d->BtnOK->click(); });
            f->EdtCod->setFocus();
            QTest::keyClicks(f->EdtCod, QString::fromLatin1(isbn));
            QTest::keyClick(f->EdtCod, Qt::Key_Return);
            f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("OU")));
            whenModal<orders::TFrmFat>([=](orders::TFrmFat* d) {
                d->FpgOu->setCurrentIndex(d->FpgOu->findData(QStringLiteral("CC")));
                typeInto(d->ValorOu, QString::fromLatin1(card));
                QTest::mouseClick(d->BtnIncluir, Qt::LeftButton);
                d->FpgOu->setCurrentIndex(d->FpgOu->findData(QStringLiteral("R$")));
                typeInto(d->ValorOu, QString::fromLatin1(cash));
                QTest::mouseClick(d->BtnIncluir, Qt::LeftButton);
                // The change is the cash tendered less what the card left to pay, e.g. 40 − (50 −
                // 30) = 20.
                EXPECT_EQ(d->LblTrocoOu->text(), QStringLiteral("Troco: ") + QString::fromLatin1(change));
                QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            });
            whenModal<orders::TFrmPergImp>([](orders::TFrmPergImp* d) { QTest::mouseClick(d->BtnImp, Qt::LeftButton); });
            QTest::mouseClick(f->BtnX, Qt::LeftButton);
            // If the form stays open, the last message shown is printed with the failure.
            EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
        });
    }
    // Posts a withdrawal or supply through its dialog on the main window's context and expects the
    // dialog to accept it.
    void cashMove(CashMoveKind kind, const char* value) {
        TFrmSgrSup d(main->context(), kind);
        d.show();
        typeInto(d.EdValor, QString::fromLatin1(value));
        d.MemoOBS->setPlainText(QStringLiteral("Conferência"));
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted) << messages.lastText().toStdString();
    }
    QStringList receipt;
    // Filters, previews, queues a yes and saves. For the first user this generates the closing;
    // for the checker it confirms it.
    void closeOn(TFrmCFCx& f) {
        f.Output.onReceipt = [this](const QStringList& lines, bool) { receipt = lines; };
        f.show();
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        messages.answers.push_back(true);
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    }
};

TEST_P(CounterDayClosingTest, SalesWithdrawalSupplyAndTheClosingOfTheDay) {
    // Adds the second user who will confirm the closing.
    conn().execute("INSERT INTO us (nome, filial) VALUES ('BETO', '001')");
    logIn();
    // Places the sales and cash moves on register 01.
    main->context().session().vNCaixa = QStringLiteral("01");
    sell("9788500000010", "30", "40", "20,00");   // 50,00: 30,00 card, 40,00 tendered for 20,00
    sell("9788500000027", "10", "25", "5,00");    // 30,00: 10,00 card, 25,00 tendered for 5,00
    ASSERT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = '2'"), 2);
    cashMove(CashMoveKind::Sangria, "15");
    cashMove(CashMoveKind::Suprimento, "7,50");

    {
        TFrmCFCx f(main->context(), CashEntry::Fechamento);
        closeOn(f);
        EXPECT_EQ(f.result(), QDialog::Accepted) << messages.lastText().toStdString();
    }
    // Cash and card credits on register 01: 20 + 20 in cash net of change, plus 30 + 10 by card.
    const Money cashRows = Money::fromVariant(conn().scalar(
        "SELECT SUM(valor) FROM caixa WHERE dc = 'C' AND fpg IN ('R$', 'CC') AND caixa = '01'"));
    EXPECT_EQ(cashRows, Money::fromUnits(80));   // the change stays out: 20 + 20 in cash, 40 by card
    // The closing's value is those rows less the 15 withdrawal plus the supply term.
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT valor FROM ctrcx WHERE nfecha = 1 AND caixa = '01'")),
              cashRows - Money::fromUnits(15) + Money::fromRaw(75000));
    // Every finance row of the day now belongs to a closing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE nfecha IS NULL"), 0);
    // The withdrawal and the supply both belong to closing 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sgrsup WHERE nfecha = 1"), 2);
    EXPECT_TRUE(receipt.join('\n').contains("Prévia do Fechamento de Caixa #1"));
    EXPECT_TRUE(receipt.join('\n').contains("Saldo: 72,50"));

    // The checker confirms it; afterwards there is nothing left to close that day.
    main->context().session().vUsuario = QStringLiteral("BETO");
    {
        TFrmCFCx f(main->context(), CashEntry::Fechamento);
        closeOn(f);
    }
    // The confirmed closing records the checker.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrcx WHERE fechado = 1 AND conferente = 'BETO'"), 1);
    // A third user finds no pending closing and is offered a new one.
    main->context().session().vUsuario = QStringLiteral("MARIA");
    TFrmCFCx again(main->context(), CashEntry::Fechamento);
    again.show();
    QTest::mouseClick(again.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(again.NrFecha->text(), "GERAR");
    QTest::mouseClick(again.BtnVis, Qt::LeftButton);
    // The day has nothing left outside a closing, so the preview refuses and saving stays
    // disabled.
    EXPECT_EQ(messages.lastText(), "Não existe movimento de caixa com estes critérios");
    EXPECT_FALSE(again.BtnGravar->isEnabled());
    // No second closing is written.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrcx"), 1);
}

}  // namespace

// Instantiates the parameterised suite for the fixture.
ZC_DB_TEST_SUITE(CounterDayClosingTest);
