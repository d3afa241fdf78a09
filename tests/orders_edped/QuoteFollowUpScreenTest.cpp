// The follow-up of a quote as a user reaches it: "&Pedido" in the quotes browser, items marked and the
// result recorded, items declared not served, invoicing through the counter form; the database is
// checked afterwards.
#include "orders_counter/CounterE2EFixture.h"
#include "SmtpTestServer.h"

#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmAtOrc.h"
#include "orders/forms/FrmEdPed.h"
#include "orders/forms/FrmEmail.h"
#include "platform/crypto/SecretBox.h"
#include "orders/forms/FrmFreteOrc.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/forms/FrmNaoAtend.h"
#include "orders/forms/FrmSinal.h"
#include "shell/forms/PendingActions.h"
#include "core/forms/FrmPreview.h"
#include "orders/TextReceipt.h"
#include "orders_print/PrintCapture.h"
#include "common/ModalWindow.h"

#include <QButtonGroup>
#include <QSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QSslConfiguration>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace zc;
using namespace zc::orders;
using zc::test::whenModal;

namespace {

// Fixture that seeds quotes and their items straight into the database, logs a user into the main
// window and drives the quotes browser into the follow-up form, then leaves the database for each
// test to check once the form is closed.
class QuoteFollowUpScreenTest : public zc::test::CounterE2ETest {
protected:
    // Inserts a quote (op 'O') for client 000100 on branch 001, dated today, with every value at
    // zero so tests set them afterwards; an empty env stores NULL for both env and dtautoriza, any
    // other env stores it with the current time as authorisation.
    void quote(int nped, const char* env) {
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env, vlped, vloutros, vlacess, dtautoriza) "
                       "VALUES (:n, 'O', '000100', '001', :d, :e, 0, 0, 0, :da)",
                       {{":n", nped}, {":d", QDate::currentDate()}, {":e", *env ? QVariant(QString::fromLatin1(env)) : QVariant()},
                        {":da", *env ? QVariant(QDateTime::currentDateTime()) : QVariant()}});
    }
    // Inserts an item whose list and unit price are both prunit and whose sale value is prunit
    // times qtde, e.g. 4 at 50 gives 200; an empty baixa stores NULL with env false (not yet
    // accepted), any other baixa stores it with env true.
    void item(int nped, const char* nbook, int qtde, double prunit, const char* baixa = "", int qtbaixa = 0) {
        const bool accepted = *baixa != 0;
        conn().execute("INSERT INTO orc (nped, nbook, qtde, qtbaixa, prlista, prunit, vlvenda, baixa, env, filial, di) "
                       "VALUES (:n, :b, :q, :qb, :p, :p, :v, :bx, :env, '001', 'D')",
                       {{":n", nped}, {":b", QString::fromLatin1(nbook)}, {":q", qtde}, {":qb", qtbaixa}, {":p", prunit},
                        {":v", prunit * qtde}, {":bx", accepted ? QVariant(QString::fromLatin1(baixa)) : QVariant()},
                        {":env", accepted}});
    }
    // The session is filled in before ctx is moved into the main window, since after that move ctx
    // is empty and later settings must go through main->context().
    void logIn(const QString& edition = QStringLiteral("Zelcora")) {
        ctx = std::make_unique<core::AppContext>(openAnother());
        auto& s = ctx->session();
        s.vSfw = edition;
        s.Dirdados = tempPath() + QLatin1Char('/');
        s.vFilial = QStringLiteral("001");
        s.NrHDLocal = 4242;
        main = std::make_unique<shell::TFrmPrincipal>(std::move(ctx));
        // Both registrations hand every counter form they open to wire, so sales started from the
        // follow-up reach the fixture's hooks.
        shell::RegisterCounterActions(*main, [this](TFrmPed& f) { wire(f); });
        shell::RegisterPendingActions(*main, [this](TFrmPed& f) { wire(f); });
        shell::Login login(main->context());
        // An ASSERT here only returns from logIn, not from the test, so a failed login leaves the
        // test running without active menus.
        ASSERT_EQ(login.verificar(QStringLiteral("MARIA"), QStringLiteral("pw")).outcome, shell::Login::Outcome::Ok);
        main->AtivaMenu(login.concluir());
    }
    // Opens the quotes browser, lists the quote, presses "&Pedido" and lets fn drive the follow-up.
    void follow(int nped, std::function<void(TFrmAtOrc*)> fn) {
        QAction* a = main->menus()->action(QStringLiteral("aOrcamento"));
        ASSERT_TRUE(a && a->isEnabled());
        bool ran = false;
        // Handlers are registered before the click that opens each modal, because the modal loop
        // blocks the click until the dialog closes; the inner handler for the follow-up is set up
        // inside the browser's handler for the same reason.
        whenModal<TFrmEdPed>([&ran, nped, fn](TFrmEdPed* b) {
            b->EdtPesquisa->setText(QString::number(nped));
            QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
            EXPECT_FALSE(b->BtnPedido->isHidden());
            EXPECT_TRUE(b->BtnPedido->isEnabled());
            whenModal<TFrmAtOrc>([&ran, fn](TFrmAtOrc* f) {
                ran = true;
                fn(f);
                // Closing whatever fn left open lets each modal loop return, first the follow-up
                // and then the browser; ran proves the follow-up form was actually reached.
                if (f->isVisible()) QTest::mouseClick(f->BtnSair, Qt::LeftButton);
            });
            QTest::mouseClick(b->BtnPedido, Qt::LeftButton);
            if (b->isVisible()) b->BtnSair->click();
        });
        a->trigger();
        EXPECT_TRUE(ran);
    }
    // Puts the grid on the item of the product.
    static void select(TFrmAtOrc* f, const char* nbook) {
        // Linear search by product code; the first match becomes the current row, and no match
        // only records a failure, leaving the previous row current for whatever the test does
        // next.
        const report::RowSet& rows = f->DBGrid1->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, "nbook").toString() == QLatin1String(nbook)) return f->DBGrid1->setCurrentRow(r);
        ADD_FAILURE() << "item not listed: " << nbook;
    }
    static void markWithEnter(TFrmAtOrc* f, const char* nbook) {
        select(f, nbook);
        // Return on the grid toggles the mark of the current item: a second press unmarks it, as
        // the totals checks below rely on.
        QTest::keyClick(f->DBGrid1->view(), Qt::Key_Return);
    }
    // Reads one value as trimmed text, so counts, codes and NULLs (empty text) compare as strings.
    QString text(const char* sql) { return conn().scalar(QString::fromLatin1(sql)).toString().trimmed(); }
};

TEST_P(QuoteFollowUpScreenTest, RecordingTheResultReservesTheAcceptedItemsAndQueuesWhatStockLacks) {
    quote(600, "");
    item(600, "000010", 4, 50);
    item(600, "000020", 15, 30);
    item(600, "000030", 1, 40);
    logIn();
    follow(600, [this](TFrmAtOrc* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Resultado de Orçamento/Licitação"));
        // In result entry nothing can be recorded or declared not served until items are marked
        // and the result recorded.
        EXPECT_FALSE(f->BtnGravar->isEnabled());
        EXPECT_FALSE(f->BtnNat->isEnabled());
        markWithEnter(f, "000010");
        markWithEnter(f, "000020");
        // 4 of 000010 plus 15 of 000020 make 19; 4 × 50 + 15 × 30 = 200 + 450 = 650, while 000030
        // stays unmarked.
        EXPECT_EQ(f->Qtde->text(), QStringLiteral("19"));
        EXPECT_EQ(f->Total->text(), QStringLiteral("650,00"));
        // Unmarking and marking again keeps the totals right.
        markWithEnter(f, "000020");
        // Unmarking 000020 takes off its 450, leaving 650 − 450 = 200.
        EXPECT_EQ(f->Total->text(), QStringLiteral("200,00"));
        markWithEnter(f, "000020");
        ASSERT_TRUE(f->BtnGravar->isEnabled());
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        // Now an order: only the accepted items, with what the branch serves now and what waits.
        EXPECT_TRUE(f->BtnGravar->isHidden());
        EXPECT_TRUE(f->BtnNat->isEnabled());
        EXPECT_EQ(f->DBGrid1->rows().rowCount(), 2);
        // 14 served now are the 4 of 000010 and 10 of 000020, worth 200 + 300 = 500; the 5 of
        // 000020 still lacking, at 30, are the 150 reserved to wait.
        EXPECT_EQ(f->Faturar->text(), QStringLiteral("14    500,00"));
        EXPECT_EQ(f->Res->text(), QStringLiteral("5    150,00"));
        // A reserved item can no longer be unmarked.
        markWithEnter(f, "000010");
        EXPECT_EQ(f->DBGrid1->rows().rowCount(), 2);
    });
    // Both accepted items become reserved (baixa R, env 1), and the unaccepted one stays NULL.
    EXPECT_EQ(text("SELECT COUNT(*) FROM orc WHERE nped = 600 AND env = 1 AND baixa = 'R'"), QStringLiteral("2"));
    EXPECT_EQ(text("SELECT COUNT(*) FROM orc WHERE nped = 600 AND nbook = '000030' AND baixa IS NULL"), QStringLiteral("1"));
    // The whole accepted quantity is reserved, including the 5 of 000020 the branch lacks.
    EXPECT_EQ(text("SELECT reserva FROM estoque WHERE nbook = '000010'"), QStringLiteral("4"));
    EXPECT_EQ(text("SELECT reserva FROM estoque WHERE nbook = '000020'"), QStringLiteral("15"));
    // Only the shortfall of 000020 is queued as supplier demand under order 0; 000010 has enough
    // stock and queues nothing.
    EXPECT_EQ(text("SELECT SUM(qtde) FROM pedfor WHERE nped = 0 AND nbook = '000020'"), QStringLiteral("5"));
    EXPECT_EQ(text("SELECT COUNT(*) FROM pedfor WHERE nbook = '000010'"), QStringLiteral("0"));
    // Closing leaves the order pending, authorised by the user, with the accepted value.
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 600"), QStringLiteral("P"));
    EXPECT_EQ(text("SELECT usautoriza FROM ctrped WHERE nped = 600"), QStringLiteral("MARIA"));
    // vlped becomes the accepted value, 650, not the value of all three items.
    EXPECT_EQ(conn().scalar("SELECT vlped FROM ctrped WHERE nped = 600").toDouble(), 650.0);
    EXPECT_FALSE(conn().scalar("SELECT dtautoriza FROM ctrped WHERE nped = 600").isNull());
}

TEST_P(QuoteFollowUpScreenTest, AnsweringNoRecordsNothingAndClosingAnUnrecordedQuoteWritesNothing) {
    quote(601, "");
    item(601, "000010", 2, 50);
    logIn();
    follow(601, [this](TFrmAtOrc* f) {
        markWithEnter(f, "000010");
        // The answer is queued before the click because the confirmation is asked while the click
        // is being handled; false declines recording.
        messages.answers.push_back(false);
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        // Declining keeps the form in result entry with its mark, so the 2 of the item are still
        // counted.
        EXPECT_TRUE(f->BtnGravar->isVisible());
        EXPECT_EQ(f->Qtde->text(), QStringLiteral("2"));
    });
    // Closing an unrecorded quote leaves env at the NULL quote() stored, the item unaccepted and
    // no reserve taken.
    EXPECT_TRUE(conn().scalar("SELECT env FROM ctrped WHERE nped = 601").isNull());
    EXPECT_EQ(text("SELECT COUNT(*) FROM orc WHERE nped = 601 AND baixa IS NULL"), QStringLiteral("1"));
    EXPECT_EQ(text("SELECT reserva FROM estoque WHERE nbook = '000010'"), QStringLiteral("0"));
}

TEST_P(QuoteFollowUpScreenTest, ItemsNotServedAreSplitReleasedAndCloseTheOrder) {
    quote(610, "P");
    item(610, "000010", 10, 50, "R", 4);
    item(610, "000020", 3, 30, "R");
    // Reserves match what is still open: 10 ordered minus 4 invoiced for 000010, and all 3 of
    // 000020; two demand rows of 2 give 4 to reduce later.
    conn().execute("UPDATE estoque SET reserva = 6 WHERE nbook = '000010'");
    conn().execute("UPDATE estoque SET reserva = 3 WHERE nbook = '000020'");
    conn().execute("INSERT INTO pedfor (nped, nbook, qtde, filial) VALUES (0, '000020', 2, '001'), (0, '000020', 2, '001')");
    logIn();
    follow(610, [this](TFrmAtOrc* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Acompanhamento de Pedido de Cliente"));
        EXPECT_TRUE(f->BtnMTodos->isHidden());
        // Vendido shows the 4 already invoiced of 000010 at 50.
        EXPECT_EQ(f->Vendido->text(), QStringLiteral("4    200,00"));
        // Leaving the dialog changes nothing.
        select(f, "000010");
        whenModal<TFrmNaoAtend>([](TFrmNaoAtend* d) { QTest::mouseClick(d->BtnCancelar, Qt::LeftButton); });
        QTest::mouseClick(f->BtnNat, Qt::LeftButton);
        // Cancelling the not-served dialog adds nothing to the not-served totals.
        EXPECT_EQ(f->Nat->text(), QStringLiteral("0    0,00"));

        whenModal<TFrmNaoAtend>([](TFrmNaoAtend* d) {
            d->MotivoGrupo->button(1)->click();   // "Produto Esgotado"
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnNat, Qt::LeftButton);
        select(f, "000020");
        // This item is declared with the dialog's default reason, unlike 000010 above.
        whenModal<TFrmNaoAtend>([](TFrmNaoAtend* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnNat, Qt::LeftButton);
        // 6 left of 000010 at 50 plus 3 of 000020 at 30: 300 + 90 = 390, the same amount expected
        // as the partial refund value.
        EXPECT_EQ(f->Nat->text(), QStringLiteral("9    390,00"));
        EXPECT_EQ(f->followUp().totals().NotServedReason, QStringLiteral("A"));
        EXPECT_EQ(f->VlEstornoParcial(), Money::fromUnits(390));
        // An order without a down payment can reserve a not-served item again; then it is declined.
        select(f, "000020");
        // Declining the offer to reserve again is queued before the click, and the question asked
        // is checked afterwards.
        messages.answers.push_back(false);
        QTest::mouseClick(f->BtnNat, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Fazer nova reserva deste ítem?"));
    });
    // The partly invoiced item keeps what was invoiced; the rest is a new sold-out item.
    EXPECT_EQ(text("SELECT baixa || '/' || qtde || '/' || qtbaixa FROM orc WHERE nped = 610 AND nbook = '000010' AND baixa = 'F'"),
              QStringLiteral("F/4/4"));
    // The 6 not invoiced of 000010 move to a new item with baixa E, while the row for the 4
    // invoiced becomes F; 000020, declared with the other reason, gets C.
    EXPECT_EQ(text("SELECT qtde FROM orc WHERE nped = 610 AND nbook = '000010' AND baixa = 'E' AND env = 1"), QStringLiteral("6"));
    EXPECT_EQ(text("SELECT baixa FROM orc WHERE nped = 610 AND nbook = '000020'"), QStringLiteral("C"));
    // Both reserves return to zero, since everything still reserved was declared not served.
    EXPECT_EQ(text("SELECT reserva FROM estoque WHERE nbook = '000010'"), QStringLiteral("0"));
    EXPECT_EQ(text("SELECT reserva FROM estoque WHERE nbook = '000020'"), QStringLiteral("0"));
    // Supplier demand of 2 + 2 reduced by 3: the first row goes, the second keeps 1.
    EXPECT_EQ(text("SELECT COUNT(*) || '/' || SUM(qtde) FROM pedfor WHERE nped = 0 AND nbook = '000020'"), QStringLiteral("1/1"));
    // One log row per declaration; the cancelled dialog logs nothing.
    EXPECT_EQ(text("SELECT COUNT(*) FROM logus WHERE op = 'NaoAtend' AND nped = 610"), QStringLiteral("2"));
    // Everything accepted is now invoiced or not served.
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 610"), QStringLiteral("F"));
}

TEST_P(QuoteFollowUpScreenTest, InvoicingOffersTheServableQuantityAndAnUnsavedSaleKeepsTheOrderOpen) {
    quote(620, "P");
    item(620, "000010", 12, 50, "R");
    item(620, "000020", 2, 30, "C");
    logIn();
    follow(620, [](TFrmAtOrc* f) {
        ASSERT_TRUE(f->BtnFat->isEnabled());
        // −1 tells apart a counter form that never opened from one that offered no lines.
        int lines = -1, qtde = -1;
        whenModal<TFrmPed>([&](TFrmPed* p) {
            lines = int(p->engine().activeLines().size());
            if (lines > 0) qtde = p->engine().activeLines().front()->QTDE;
            // Leaving the counter form without saving must leave the follow-up open with nothing
            // invoiced now.
            p->BtnSair->click();
        });
        QTest::mouseClick(f->BtnFat, Qt::LeftButton);
        // Ten in stock of twelve; the cancelled item is not offered.
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(qtde, 10);
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->followUp().totals().InvoicedNow);
    });
    // Without a saved sale the order keeps env P.
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 620"), QStringLiteral("P"));
}

TEST_P(QuoteFollowUpScreenTest, PaymentMethodsInvoicedElsewhereAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"EX", "Utilize a rotina de Exame para faturar este orçamento"},
        {"EV", "Utilize a rotina de Envio para Congresso/Evento para faturar este orçamento"},
        {"DO", "Utilize a rotina de Doação para faturar este orçamento"},
    };
    int nped = 630;
    // All quotes are seeded before login so the browser lists them; each gets its payment method
    // and one reserved item, numbered 630 upward.
    for (const auto& [fpg, msg] : cases) {
        quote(nped, "P");
        conn().execute("UPDATE ctrped SET fpg = :f WHERE nped = :n", {{":f", QString::fromLatin1(fpg)}, {":n", nped}});
        item(nped, "000010", 1, 50, "R");
        ++nped;
    }
    logIn();
    // The counter is reset so the second loop follows the quotes in the same order as the cases.
    nped = 630;
    for (const auto& [fpg, msg] : cases) {
        // msg is copied into the lambda through an init-capture, so each follow-up checks the
        // refusal text of its own payment method.
        follow(nped++, [this, msg = msg](TFrmAtOrc* f) {
            QTest::mouseClick(f->BtnFat, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(msg));
        });
    }
}

TEST_P(QuoteFollowUpScreenTest, FreightRaisesTheOrderValueByTheDifference) {
    quote(640, "P");
    // 2 items at 50 make 100; with 10 of freight/other the order is worth 110.
    conn().execute("UPDATE ctrped SET vloutros = 10, vlped = 110 WHERE nped = 640");
    item(640, "000010", 2, 50, "R");
    logIn();
    follow(640, [](TFrmAtOrc* f) {
        EXPECT_EQ(f->Total->text(), QStringLiteral("110,00"));
        ASSERT_TRUE(f->BtnFrete->isEnabled());
        // Cancelling the dialog changes nothing.
        whenModal<TFrmFreteOrc>([](TFrmFreteOrc* d) { QTest::mouseClick(d->BtnCancelar, Qt::LeftButton); });
        QTest::mouseClick(f->BtnFrete, Qt::LeftButton);
        // A cancelled freight dialog leaves the total at 110.
        EXPECT_EQ(f->Total->text(), QStringLiteral("110,00"));
        whenModal<TFrmFreteOrc>([](TFrmFreteOrc* d) {
            zc::test::typeInto(d->Vlfrete, QStringLiteral("25,00"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnFrete, Qt::LeftButton);
        // Freight of 25 replaces the previous 10, so the total rises by the 15 difference: 110 +
        // 15 = 125.
        EXPECT_EQ(f->Total->text(), QStringLiteral("125,00"));
        EXPECT_EQ(f->Frete->text(), QStringLiteral("25,00"));
        // Observations typed are kept when the memo is left.
        f->Memo1->setFocus();
        QTest::keyClicks(f->Memo1, QStringLiteral("entregar pela manha"));
        // Moving focus away from the memo is what saves the observation, checked in the database
        // once the form is closed.
        f->VisAtOrc->setFocus();
    });
    EXPECT_EQ(conn().scalar("SELECT obs FROM ctrped WHERE nped = 640").toString(), QStringLiteral("entregar pela manha"));
    EXPECT_EQ(conn().scalar("SELECT vloutros FROM ctrped WHERE nped = 640").toDouble(), 25.0);
    EXPECT_EQ(conn().scalar("SELECT vlped FROM ctrped WHERE nped = 640").toDouble(), 125.0);
}

TEST_P(QuoteFollowUpScreenTest, WhatWasPaidForItemsNotServedGoesBackToTheCustomer) {
    quote(660, "P");
    // One instalment paid by card for the whole order value, matched by a receivable of 130 posted
    // against quote 660.
    conn().execute("UPDATE ctrped SET fpg = 'CC', parc = 1, vlped = 130 WHERE nped = 660");
    item(660, "000010", 2, 50, "R");
    item(660, "000020", 1, 30, "R");
    conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, norc, nsite, fpg, baixa, vlpgto, vlvencto) VALUES "
                   "('C', 'C', '000100', '001', 660, 0, 'CC', 'N', 130, 130)");
    logIn();
    follow(660, [this](TFrmAtOrc* f) {
        // LblSinal shows what the customer has already paid.
        EXPECT_EQ(f->LblSinal->text(), QStringLiteral("130,00"));
        select(f, "000010");
        whenModal<TFrmNaoAtend>([](TFrmNaoAtend* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnNat, Qt::LeftButton);
        // With a down payment the item cannot be reserved again.
        select(f, "000010");
        QTest::mouseClick(f->BtnNat, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não é possível fazer nova reserva em pedidos com Sinal"));
    });
    // The 100 of the item not served is refunded; the 30 still to invoice stays paid.
    EXPECT_EQ(text("SELECT descricao FROM caixa"), QStringLiteral("Estorno Ref Canc Parcial Orçamento 660"));
    // 2 × 50 = 100 not served is refunded as customer credit, and the cash entry describes the
    // refund.
    EXPECT_EQ(conn().scalar("SELECT credito FROM credcl").toDouble(), 100.0);
    // The order stays pending because 000020 is still reserved.
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 660"), QStringLiteral("P"));
}

TEST_P(QuoteFollowUpScreenTest, WebOrderPaidBySlipIsConfirmedWithTheSlipFeeOnTop) {
    // Company settings for this case: autobrig on and a slip fee of 3.5 for web orders.
    conn().execute("UPDATE empresa SET autobrig = 1, vlbolsite = 3.5");
    quote(670, "");
    // A web order (nsite 9001) paid by slip in one instalment of 100, with a document number of 16
    // characters.
    conn().execute("UPDATE ctrped SET nsite = 9001, fpg = 'BR', parc = 1, vlped = 100, ndocto = '1234567890123456', "
                   "usuario = 'LOJA' WHERE nped = 670");
    item(670, "000010", 2, 50);
    logIn();
    follow(670, [](TFrmAtOrc* f) {
        markWithEnter(f, "000010");
        // An empty confirmation records nothing.
        whenModal<QInputDialog>([](QInputDialog* d) { d->reject(); });
        // Rejecting the confirmation dialog leaves the quote unrecorded, with Gravar still shown.
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_TRUE(f->BtnGravar->isVisible());
        whenModal<QInputDialog>([](QInputDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Confirmação de Pagamento"));
            d->setTextValue(QStringLiteral("BOL778899"));
            d->accept();
        });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_TRUE(f->BtnGravar->isHidden());
    });
    // The typed confirmation code becomes the authorisation and the web status becomes 3, with one
    // web log row for that status.
    EXPECT_EQ(text("SELECT autoriza FROM ctrped WHERE nped = 670"), QStringLiteral("BOL778899"));
    EXPECT_EQ(text("SELECT stsite FROM ctrped WHERE nped = 670"), QStringLiteral("3"));
    // A document number of 16 characters keeps its last four once the payment is confirmed.
    EXPECT_EQ(text("SELECT ndocto FROM ctrped WHERE nped = 670"), QStringLiteral("3456"));
    EXPECT_EQ(text("SELECT COUNT(*) FROM logsite WHERE nsite = 9001 AND stsite = 3"), QStringLiteral("1"));
    // The receivables add the slip fee to the order value: 100 + 3.5 = 103.5.
    EXPECT_EQ(conn().scalar("SELECT SUM(vlvencto) FROM movfin WHERE nsite = 9001").toDouble(), 103.5);
    EXPECT_EQ(text("SELECT reserva FROM estoque WHERE nbook = '000010'"), QStringLiteral("2"));
}

TEST_P(QuoteFollowUpScreenTest, DownPaymentAskedOnRecordingAndANothingPaidAnswerPostsNothing) {
    // With pedirsinal on, recording asks for a down payment through TFrmSinal.
    conn().execute("UPDATE empresa SET pedirsinal = 1");
    quote(680, "");
    item(680, "000020", 1, 30);
    logIn();
    follow(680, [](TFrmAtOrc* f) {
        markWithEnter(f, "000020");
        // Giving up in the payment dialog leaves the quote as it was.
        whenModal<TFrmSinal>([](TFrmSinal* d) { QTest::mouseClick(d->BtnCancelar, Qt::LeftButton); });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_TRUE(f->BtnGravar->isVisible());
        whenModal<TFrmSinal>([](TFrmSinal* d) {
            // The payment method is chosen by the data value stored in the combo, not by its
            // visible position.
            d->DBFpg->setCurrentIndex(d->DBFpg->findData(QStringLiteral("R$")));
            zc::test::typeInto(d->valor, QStringLiteral("0"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_TRUE(f->BtnGravar->isHidden());
    });
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 680"), QStringLiteral("P"));
    // A zero payment records the order as pending with no payment method and posts no receivable,
    // though the item is still reserved.
    EXPECT_TRUE(conn().scalar("SELECT fpg FROM ctrped WHERE nped = 680").isNull());
    EXPECT_EQ(text("SELECT COUNT(*) FROM movfin"), QStringLiteral("0"));
    EXPECT_EQ(text("SELECT reserva FROM estoque WHERE nbook = '000020'"), QStringLiteral("1"));
}

TEST_P(QuoteFollowUpScreenTest, EmailSendsTheItemsOfTheChosenView) {
    using zc::test::SmtpTestServer;
    SmtpTestServer srv;
    // The SMTP server's certificate is added to the default SSL configuration for the send, and
    // the saved configuration is restored once the follow-up has closed.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusted = saved;
    trusted.addCaCertificate(SmtpTestServer::certificate());
    QSslConfiguration::setDefaultConfiguration(trusted);
    conn().execute("UPDATE cliforn SET email = 'ana@leitora.com.br' WHERE codigo = '000100'");
    // The mail password is stored sealed with the key file kept in the data directory the session
    // uses, so the send can open it.
    const QString sealed = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(tempPath() + QLatin1Char('/')))
                               .encrypt(QStringLiteral("s3nh@ forte"));
    conn().execute("UPDATE us SET email = 'vendas@livraria.com.br', nome_email = 'Maria Souza', servsmtp = '127.0.0.1', "
                   "portasmtp = :p, ssl = 0, userid = 'vendas@livraria.com.br', senhaemail = :s WHERE nome = 'MARIA'",
                   {{":p", srv.port()}, {":s", sealed}});
    quote(650, "P");
    item(650, "000010", 2, 50, "R");
    item(650, "000020", 1, 30, "F", 1);
    logIn();
    follow(650, [](TFrmAtOrc* f) {
        ASSERT_TRUE(f->BtnEmail->isEnabled());
        f->VisAtOrc->setCurrentIndex(3);   // "Faturado"
        // The invoiced view lists only 000020, the one item with baixa F.
        ASSERT_EQ(f->DBGrid1->rows().rowCount(), 1);
        bool opened = false;
        whenModal<TFrmEmail>([&opened](TFrmEmail* d) {
            opened = true;
            EXPECT_EQ(d->LblOp->text(), QStringLiteral("Pedido: "));
            EXPECT_TRUE(d->LblDescricao->text().endsWith(QStringLiteral(" - Itens Faturados/Entregues")));
            EXPECT_EQ(d->EdAssunto->text(), QStringLiteral("Pedido 650 - LIVRARIA CENTRAL"));
            EXPECT_EQ(d->Emailto->text(), QStringLiteral("ana@leitora.com.br"));
            // Sending from inside the handler lets the message reach the server before the dialog
            // returns.
            QTest::mouseClick(d->BtnEnviar, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
        EXPECT_TRUE(opened);
    });
    QSslConfiguration::setDefaultConfiguration(saved);
    ASSERT_EQ(srv.messages().size(), 1);
    const QString wire = srv.messages().front();
    // The body is taken from after the first blank line, which ends the headers, and
    // base64-decoded into the HTML checked below.
    const QString html = QString::fromUtf8(QByteArray::fromBase64(wire.mid(wire.indexOf("\r\n\r\n") + 4).toLatin1()));
    EXPECT_TRUE(html.contains(QStringLiteral("DOM CASMURRO"))) << html.toStdString();
    // The reserved item must not appear, since only the chosen view is sent.
    EXPECT_FALSE(html.contains(QStringLiteral("O NOME DA ROSA")));
    EXPECT_TRUE(html.contains(QStringLiteral("F - Faturado/Entregue")));
}

TEST_P(QuoteFollowUpScreenTest, PrintingTheInvoicedViewListsOnlyInvoicedItemsWithTheBalanceStillToReceive) {
    quote(655, "P");
    conn().execute("UPDATE ctrped SET fpg = 'R$', parc = 1, ndocto = NULL, obs = 'Entregar pela manhã' WHERE nped = 655");
    item(655, "000010", 2, 50, "R");
    item(655, "000020", 1, 30, "F", 1);
    conn().execute("UPDATE base SET obs = '5'");
    conn().execute("UPDATE cliforn SET email = 'ana@leitora.com.br' WHERE codigo = '000100'");
    logIn();
    QStringList page;
    follow(655, [&page](TFrmAtOrc* f) {
        ASSERT_TRUE(f->BtnImp->isEnabled());
        f->VisAtOrc->setCurrentIndex(3);   // "Faturado"
        // The preview is caught by class name; the handler keeps the texts of page 0 and closes it
        // so the print click returns.
        auto preview = zc::test::OnModal("zc::core::TFrmPreview", [&page](QWidget* w) {
            page = static_cast<core::TFrmPreview*>(w)->document().pageTexts(0);
            w->close();
        });
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        EXPECT_TRUE(preview.ran());
    });
    const QString all = page.join(QLatin1Char('|'));
    EXPECT_TRUE(page.contains(QStringLiteral("Pedido de Cliente: Itens Faturados/Entregues"))) << all.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Nº: 655")));
    EXPECT_TRUE(all.contains(QStringLiteral("ASSIS - DOM CASMURRO"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("NOME DA ROSA")));
    EXPECT_TRUE(all.contains(QStringLiteral("Saldo a receber: 130,00"))) << all.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Atenção: A nota fiscal será enviada para: ana@leitora.com.br")));
    EXPECT_TRUE(page.contains(QStringLiteral("Entregar pela manhã")));
    // Printing writes nothing.
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 655"), QStringLiteral("P"));
}

TEST_P(QuoteFollowUpScreenTest, ReceiptPrinterGetsThePositionWithListPriceAndDiscount) {
    quote(656, "P");
    conn().execute("UPDATE ctrped SET vendedor = 'V01', vloutros = 5 WHERE nped = 656");
    // An item sold at 40 from a list price of 50, 2 units for 80, with 5 of freight/other on the
    // order.
    conn().execute("INSERT INTO orc (nped, nbook, qtde, qtbaixa, prlista, prunit, vlvenda, baixa, env, filial, di) "
                   "VALUES (656, '000010', 2, 0, 50, 40, 80, 'R', 1, '001', 'D')");
    logIn();
    main->context().session().vModImp = QStringLiteral("Mini Impressora");
    main->context().session().vImpPed = QStringLiteral("LPT1");
    auto jobs = std::make_shared<zc::orders::test::CapturedJobs>();
    QStringList lines;
    follow(656, [&](TFrmAtOrc* f) {
        // The receipt is built with a factory that captures print jobs instead of sending them,
        // and with the port check replaced by anyPortButAbsent.
        f->makeReceipt = [&]() {
            auto r = std::make_unique<TextReceipt>(main->context(), zc::orders::test::captureFactory(jobs));
            r->MiniImpressora().portAvailable = zc::orders::test::anyPortButAbsent;
            return r;
        };
        // The receipt is laid out at 48 columns for the line checks below.
        lines = f->receiptLines(48);
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        // A printer that cannot be activated prints nothing.
        main->context().session().vImpPed = QStringLiteral("ausente");
        // With the printer set to "ausente" the second print produces no job, so exactly one
        // document is captured.
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    });
    ASSERT_EQ(jobs->docs.size(), 1u);
    EXPECT_EQ(lines.value(8), QStringLiteral("Cod/Descricao      Qtde   PrUnit Desc%     Valor"));
    // Discount is (50 − 40) / 50 = 20%, and the value is 2 × 40 = 80.
    EXPECT_TRUE(lines.value(11).endsWith(QStringLiteral("     2 x      50,00 20,00%      80,00"))) << lines.value(11).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Qtde:    2             Total Produtos:     80,00")));
    // Total is 80 of products plus 5 of freight/other: 85.
    EXPECT_TRUE(lines.contains(QStringLiteral("Frete/Outros:     5,00         Total:     85,00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Operador: MARIA - Vendedor: V01")));
    EXPECT_EQ(lines.last(), QStringLiteral("********** DOCUMENTO SEM VALOR FISCAL **********"));
    EXPECT_TRUE(QString::fromLatin1(jobs->docs.front()).contains(QStringLiteral("DOCUMENTO SEM VALOR FISCAL")));
}

// Orders served by picking (distribution edition): separated quantities on the items.
TEST_P(QuoteFollowUpScreenTest, SeparationVariantKeepsWhatWasSeparatedWhenTheRestIsNotServed) {
    quote(670, "P");
    item(670, "000010", 10, 50, "R");
    item(670, "000020", 10, 30, "R", 6);
    item(670, "000030", 10, 40, "R");
    // 000010 and 000020 have 4 separated each and 000030 has 2; 000020 also has 6 invoiced, so 6 +
    // 4 cover its whole 10.
    conn().execute("UPDATE orc SET qtsep = 4 WHERE nped = 670 AND nbook IN ('000010', '000020')");
    conn().execute("UPDATE orc SET qtsep = 2 WHERE nped = 670 AND nbook = '000030'");
    conn().execute("UPDATE estoque SET reserva = 10 WHERE nbook = '000010'");
    conn().execute("UPDATE estoque SET disp = 5 WHERE nbook = '000030'");
    // Where only conferred orders are invoiced, this one is not yet.
    conn().execute("UPDATE empresa SET fatconf = 1");
    // The "Tamblor" edition opens the separation variant of the form, FrmAtOrc2, with six views.
    logIn(QStringLiteral("Tamblor"));
    follow(670, [this](TFrmAtOrc* f) {
        EXPECT_EQ(f->objectName(), QStringLiteral("FrmAtOrc2"));
        // With fatconf on, invoicing is disabled until the order is conferred.
        EXPECT_FALSE(f->BtnFat->isEnabled());
        EXPECT_TRUE(f->BtnFuraFila->isHidden());
        ASSERT_EQ(f->VisAtOrc->count(), 6);
        // "Separar": 10 ordered, 2 separated, 5 available; "A faturar": what is separated.
        f->VisAtOrc->setCurrentIndex(2);
        // 000020 is missing from "Separar" because invoiced plus separated already make its 10.
        ASSERT_EQ(f->DBGrid1->rows().rowCount(), 2);
        const QStringList listed{f->DBGrid1->rows().value(0, "nbook").toString(), f->DBGrid1->rows().value(1, "nbook").toString()};
        EXPECT_TRUE(listed.contains(QStringLiteral("000030")) && listed.contains(QStringLiteral("000010")));
        f->VisAtOrc->setCurrentIndex(3);
        EXPECT_EQ(f->DBGrid1->rows().rowCount(), 3);
        // The separated quantities add up to 4 + 4 + 2 = 10, worth 4 × 50 + 4 × 30 + 2 × 40 = 200
        // + 120 + 80 = 400.
        EXPECT_EQ(f->Faturar->text(), QStringLiteral("10    400,00"));
        // Nothing to print in an empty view.
        f->VisAtOrc->setCurrentIndex(5);
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        // The not-served view is empty, so printing it is refused with a message.
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem Itens não Atendidos para imprimir"));
        f->VisAtOrc->setCurrentIndex(0);
        // Invoiced and separated together make the whole item: refused before anything is asked.
        select(f, "000020");
        QTest::mouseClick(f->BtnNat, Qt::LeftButton);
        // 000020's 6 invoiced plus 4 separated equal its quantity, so the declaration is refused
        // before any question or dialog.
        EXPECT_EQ(messages.lastText(), QStringLiteral("Item já separado. Deve ser retirado da expedição antes de cancelar"));
        // Partly separated: the rest, 6, is declared not served after the question.
        select(f, "000010");
        // The yes to the question is queued before the dialog handler, in the order they appear
        // during the click.
        messages.answers.push_back(true);
        whenModal<TFrmNaoAtend>([](TFrmNaoAtend* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnNat, Qt::LeftButton);
    });
    // 000010 splits: the reserved row keeps the 4 separated, and the 6 not served go to a new
    // cancelled row with nothing separated.
    EXPECT_EQ(text("SELECT baixa || '/' || qtde || '/' || qtsep FROM orc WHERE nped = 670 AND nbook = '000010' AND baixa = 'R'"),
              QStringLiteral("R/4/4"));
    EXPECT_EQ(text("SELECT qtde || '/' || qtsep FROM orc WHERE nped = 670 AND nbook = '000010' AND baixa = 'C'"), QStringLiteral("6/0"));
    // The reserve drops by the 6 not served: 10 − 6 = 4.
    EXPECT_EQ(text("SELECT reserva FROM estoque WHERE nbook = '000010'"), QStringLiteral("4"));
    // The refused item keeps its quantity, invoiced amount and reserved state.
    EXPECT_EQ(text("SELECT qtde || '/' || qtbaixa || '/' || baixa FROM orc WHERE nped = 670 AND nbook = '000020'"), QStringLiteral("10/6/R"));
}

TEST_P(QuoteFollowUpScreenTest, SeparationVariantAnsweredNoRecordsTheQuoteAsSentWithoutReserving) {
    quote(671, "");
    item(671, "000010", 4, 50);
    item(671, "000020", 15, 30);
    logIn(QStringLiteral("Tamblor"));
    follow(671, [this](TFrmAtOrc* f) {
        markWithEnter(f, "000020");
        ASSERT_TRUE(f->BtnGravar->isEnabled());
        // Declining here still records the quote as sent, but reserves nothing.
        messages.answers.push_back(false);
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        // Still a quote in result entry.
        EXPECT_FALSE(f->BtnGravar->isHidden());
        EXPECT_FALSE(f->BtnNat->isEnabled());
    });
    // env becomes E and the marked item is accepted (env 1) with baixa still NULL, no reserve and
    // no supplier demand.
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 671"), QStringLiteral("E"));
    EXPECT_EQ(text("SELECT COUNT(*) FROM orc WHERE nped = 671 AND env = 1 AND baixa IS NULL"), QStringLiteral("1"));
    EXPECT_EQ(text("SELECT COUNT(*) FROM orc WHERE nped = 671 AND baixa = 'R'"), QStringLiteral("0"));
    EXPECT_EQ(text("SELECT reserva FROM estoque WHERE nbook = '000020'"), QStringLiteral("0"));
    EXPECT_EQ(text("SELECT COUNT(*) FROM pedfor"), QStringLiteral("0"));
}

// The state and web status an order takes on closing, from what was accepted (T), not served (N)
// and invoiced (V), whether a sale was made now and why items were not served.
TEST(QuoteFollowUpClosing, StateAndWebStatusFollowWhatWasServed) {
    // t, n and v are the marked, not-served and invoiced quantities; env and status are the
    // expected closing state and web status.
    struct Case {
        int t, n, v;
        bool invoicedNow;
        const char* reason;
        const char* env;
        int status;
    };
    const Case cases[] = {
        {10, 0, 4, true, "", "P", 97},   {10, 2, 8, true, "C", "F", 99},  {10, 3, 0, false, "C", "P", 9},
        {10, 3, 0, false, "A", "P", 9},  {10, 3, 0, false, "E", "P", 7},  {10, 3, 7, false, "E", "F", 98},
        {10, 3, 7, false, "C", "F", 96}, {10, 10, 0, false, "E", "C", 6}, {10, 10, 0, false, "A", "C", 10},
        {10, 0, 0, false, "", "P", 0},
    };
    for (const Case& c : cases) {
        FollowUpTotals t;
        t.MarkedQty = c.t;
        t.NotServedQty = c.n;
        t.InvoicedQty = c.v;
        t.InvoicedNow = c.invoicedNow;
        t.NotServedReason = QString::fromLatin1(c.reason);
        // The quantities are streamed with each failure so the failing row can be told apart.
        EXPECT_EQ(QuoteFollowUp::closingState(t), QString::fromLatin1(c.env)) << c.t << "/" << c.n << "/" << c.v;
        EXPECT_EQ(QuoteFollowUp::closingSiteStatus(t), c.status) << c.t << "/" << c.n << "/" << c.v << " " << c.reason;
    }
}

}  // namespace

ZC_DB_TEST_SUITE(QuoteFollowUpScreenTest);
