// The receipts screen as a user drives it: a receipt found by number, shown, and cancelled with every
// reversal of its settlement (interest, a partial payment, credit); a confirmed cash closing that
// stops the cancellation; and a failure in the middle that leaves every table as it was.
#include "FinanceFixture.h"

#include "core/CustomerCredit.h"
#include "core/Interaction.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "finance/PortfolioSettlement.h"
#include "finance/ReceiptCancellation.h"
#include "finance/forms/FrmConsRec.h"
#include "finance/forms/FrmRRec.h"
#include "finance/forms/FrmVisRec.h"

#include <QLabel>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

class FrmConsRecTest : public FinanceTest {
protected:
    // The test stops early if the base setup skipped or failed. User ANA is the administrator
    // recorded on cancellations, and `second` keeps the nreg of a 60,00 instalment that fell due
    // five days ago.
    void SetUp() override {
        FinanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO us (nome, filial, admin) VALUES ('ANA', '01', 1)");
        second = addInstalment(501, 1235, "BR", "60", today.addDays(-5));
    }
    // The 100,00 slip settled with 10,00 interest, 40,00 of the 60,00 one, and 20,00 of credit
    // created: 170,00 in cash.
    int settle() {
        conn().execute("INSERT INTO credcl (nreg, cliforn, credito, vlbaixa, baixa) VALUES (1, '000077', 0, 0, 'S')");
        PortfolioSettlement s(*ctx);
        EXPECT_TRUE(s.setCustomer("000077"));
        // Row 0 is the 100,00 instalment, paid with 10,00 interest, and row 1 is the 60,00 one,
        // paid 40,00. The settled side is 110 + 40 + 20 of credit = 170, which the single R$ line
        // of 170,00 balances.
        EXPECT_TRUE(s.postRow(0, Mn("100"), Mn("10"), Money(), ui));
        EXPECT_TRUE(s.postRow(1, Mn("40"), Money(), Money(), ui));
        EXPECT_TRUE(s.addPaymentLine({QStringLiteral("R$"), 1, {}, {}, {}, today, Mn("170")}, -1, ui));
        s.setCreditAmount(Mn("20"));
        // settle returns the new receipt number, which is above zero when the save succeeds.
        const int recibo = s.settle(QStringLiteral("BAIXA ESCOLA"), QString(), ui);
        EXPECT_GT(recibo, 0);
        return recibo;
    }
    Money money(const char* sql, const db::Params& p = {}) { return Money::fromVariant(conn().scalar(sql, p)); }
    QString text(const char* sql, const db::Params& p = {}) { return conn().scalar(sql, p).toString(); }
    // A search by number must list exactly one receipt. Selecting that row lets the buttons act on
    // it.
    void find(TFrmConsRec& f, int recibo) {
        f.NRec->setText(QString::number(recibo));
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f.Grid->rows().rowCount(), 1);
        f.Grid->setCurrentRow(0);
    }
    // The scripted interaction answers the settlement's questions without a dialog.
    core::ScriptedInteraction ui;
    int second = 0;
};

TEST_P(FrmConsRecTest, CancelReversesTheWholeSettlement) {
    const int recibo = settle();
    const int first = conn().scalar("SELECT MIN(nreg) FROM movfin WHERE nped = 500").toInt();
    // After the settlement the fully paid instalment is E. The partly paid one keeps 20,00 in
    // vlpgto: 60 less the 40 paid.
    ASSERT_EQ(text("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", first}}), "E");
    ASSERT_EQ(money("SELECT vlpgto FROM movfin WHERE nreg = :n", {{":n", second}}), Mn("20"));
    const int cashBefore = conn().scalar("SELECT COUNT(*) FROM caixa").toInt();

    core::MessageCapture messages;
    TFrmConsRec f(*ctx);
    QStringList labels;
    // The hook records each receipt's number label instead of showing the report.
    f.showReceipt = [&](TFrmRRec& rel, bool) { labels << rel.NRec; };
    // askReason returns the cancellation reason in place of asking the user.
    f.askReason = [] { return QStringLiteral("cliente devolveu o dinheiro"); };
    f.show();
    ASSERT_TRUE(f.BtnCancelar->isEnabled());
    // A number that is not one is refused before any search.
    f.NRec->setText("12a");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Número de recibo inválido");
    find(f, recibo);
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    // The label pads the number to four digits, so receipt 1 reads "Número: 0001".
    EXPECT_EQ(labels.last(), QStringLiteral("Número: %1").arg(recibo, 4, 10, QLatin1Char('0')));

    // Answering true confirms the cancellation question.
    messages.answers = {true};
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Recibo Cancelado e Baixas estornadas!");

    // Cash: the 170,00 given back, the interest taken back; instalments owed again in full.
    EXPECT_EQ(money("SELECT valor FROM caixa WHERE dc = 'D' AND descricao = 'Cancelamento BAIXA ESCOLA'"), Mn("170"));
    EXPECT_EQ(money("SELECT valor FROM caixa WHERE dc = 'C' AND descricao = 'Cancelamento de Juros'"), Mn("10"));
    // Exactly two cash rows are added: the refund of the payment and the reversal of the interest.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM caixa").toInt(), cashBefore + 2);
    EXPECT_EQ(text("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", first}}), "N");
    EXPECT_EQ(money("SELECT vlpgto FROM movfin WHERE nreg = :n", {{":n", first}}), Mn("100"));
    EXPECT_EQ(text("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", second}}), "N");
    EXPECT_EQ(money("SELECT vlpgto FROM movfin WHERE nreg = :n", {{":n", second}}), Mn("60"));
    EXPECT_EQ(money("SELECT vlvencto FROM movfin WHERE nreg = :n", {{":n", second}}), Mn("60"));
    // The payment row is gone, the credit the settlement created is used up.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE baixa = 'S'").toInt(), 0);
    // The credit the settlement created is marked S, so it can no longer be used.
    EXPECT_EQ(text("SELECT baixa FROM credcl WHERE descricao LIKE 'Ref. diferen%'"), "S");
    // uscanc records ANA, the user added in SetUp.
    EXPECT_EQ(text("SELECT uscanc FROM ctrrec WHERE recibo = :r", {{":r", recibo}}), "ANA");
    EXPECT_EQ(text("SELECT motivo FROM auditoria WHERE tpev = 'CANCREC'"), "cliente devolveu o dinheiro");

    // Listed still, marked, printed as cancelled, and not cancelled twice.
    find(f, recibo);
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    // A cancelled receipt is printed with a prefix in front of its number label.
    EXPECT_EQ(labels.last(), QStringLiteral("RECIBO CANCELADO!          Número: %1").arg(recibo, 4, 10, QLatin1Char('0')));
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Recibo já cancelado!");
}

TEST_P(FrmConsRecTest, CreditConsumedComesBackAsNewCredit) {
    // An unused credit of 50,00, spent below through a CL payment line on 50,00 of the 60,00
    // instalment, brings the customer's credit balance to zero.
    conn().execute("INSERT INTO credcl (nreg, cliforn, credito, vlbaixa, baixa, descricao) VALUES (5, '000077', 50, 0, 'N', 'DEV')");
    PortfolioSettlement s(*ctx);
    ASSERT_TRUE(s.setCustomer("000077"));
    ASSERT_TRUE(s.postRow(1, Mn("50"), Money(), Money(), ui));
    ASSERT_TRUE(s.addPaymentLine({QStringLiteral("CL"), 1, {}, {}, {}, today, Mn("50")}, -1, ui));
    const int recibo = s.settle(QStringLiteral("USO DE CREDITO"), QString(), ui);
    ASSERT_GT(recibo, 0);
    ASSERT_EQ(core::CustomerCreditBalance(*ctx, "000077"), Money());

    core::ScriptedInteraction yes(true);
    // The cancellation gets its answers from `yes` and its reason from the lambda, and it reports
    // the result as a CancelOutcome.
    EXPECT_EQ(CancelReceipt(*ctx, recibo, yes, [] { return QStringLiteral("engano"); }), CancelOutcome::Done);
    // The credit that was spent comes back as a new credcl row whose description names the
    // receipt. The balance returns to 50,00 and the instalment to its full 60,00.
    EXPECT_EQ(money("SELECT credito FROM credcl WHERE descricao = :d", {{":d", QStringLiteral("Ref. Cancelamento do Recibo %1").arg(recibo)}}),
              Mn("50"));
    EXPECT_EQ(core::CustomerCreditBalance(*ctx, "000077"), Mn("50"));
    EXPECT_EQ(money("SELECT vlpgto FROM movfin WHERE nreg = :n", {{":n", second}}), Mn("60"));
}

TEST_P(FrmConsRecTest, ConfirmedClosingStopsAndEmptyReasonStops) {
    const int recibo = settle();
    // The payment row went into closing 3 of register 1, confirmed.
    conn().execute("UPDATE movfin SET nfecha = 3, caixa = '1' WHERE baixa = 'S'");
    conn().execute("INSERT INTO ctrcx (filial, caixa, nfecha, fechado) VALUES ('01', '1', 3, 1)");
    // With no administrator the cancellation is refused outright by the confirmed closing, and the
    // reason is given in a message.
    conn().execute("UPDATE us SET admin = 0");
    core::ScriptedInteraction yes(true);
    EXPECT_EQ(CancelReceipt(*ctx, recibo, yes, [] { return QStringLiteral("x"); }), CancelOutcome::ClosedRegister);
    EXPECT_EQ(yes.messages.last(), "O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado");
    // An administrator is asked; a pending closing lets the cancellation through.
    conn().execute("UPDATE us SET admin = 1");
    // This interaction says no only to the question starting "O Caixa" and yes to everything else.
    // Declining it still yields ClosedRegister.
    core::ScriptedInteraction no(std::function<bool(const QString&)>([](const QString& q) { return !q.startsWith("O Caixa"); }));
    EXPECT_EQ(CancelReceipt(*ctx, recibo, no, [] { return QStringLiteral("x"); }), CancelOutcome::ClosedRegister);
    // Once the closing is pending the check passes. An empty reason then stops with NoReason
    // before anything is written, so uscanc stays empty.
    conn().execute("UPDATE ctrcx SET fechado = 0");
    EXPECT_EQ(CancelReceipt(*ctx, recibo, yes, [] { return QString(); }), CancelOutcome::NoReason);
    EXPECT_TRUE(text("SELECT uscanc FROM ctrrec WHERE recibo = :r", {{":r", recibo}}).isEmpty());
}

TEST_P(FrmConsRecTest, FailureLeavesEverythingAsItWas) {
    const int recibo = settle();
    const int cash = conn().scalar("SELECT COUNT(*) FROM caixa").toInt();
    // MIN and MAX of baixa joined into one string give a compact fingerprint of the instalment
    // states, to compare after the failure.
    const QString states = text("SELECT MIN(baixa) || MAX(baixa) FROM movfin");
    // The audit row, the last write, cannot be written.
    conn().execute("ALTER TABLE auditoria RENAME TO auditoria_x");
    core::ScriptedInteraction yes(true);
    EXPECT_ANY_THROW(CancelReceipt(*ctx, recibo, yes, [] { return QStringLiteral("motivo"); }));
    // The table is renamed back right away, so the checks below and later tests find it.
    conn().execute("ALTER TABLE auditoria_x RENAME TO auditoria");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM caixa").toInt(), cash);
    EXPECT_EQ(text("SELECT MIN(baixa) || MAX(baixa) FROM movfin"), states);
    // 20,00 left on the partly paid instalment means its reversal was undone too.
    EXPECT_EQ(money("SELECT vlpgto FROM movfin WHERE nreg = :n", {{":n", second}}), Mn("20"));
    EXPECT_TRUE(text("SELECT uscanc FROM ctrrec WHERE recibo = :r", {{":r", recibo}}).isEmpty());
}

TEST_P(FrmConsRecTest, SearchByPeriodCustomerAndBranch) {
    const int recibo = settle();
    // Receipt 900 is the same customer on the same day but in branch 02, so only the branch filter
    // can exclude it.
    conn().execute("INSERT INTO ctrrec (recibo, cliente, dtcad, valor, filial) VALUES (900, '000077', :d, 5, '02')", {{":d", today}});
    ReceiptFilter f;
    f.from = today.addDays(-1);
    f.to = today;
    f.customer = "000077";
    report::RowSet rows = FindReceipts(*ctx, f);
    ASSERT_EQ(rows.rowCount(), 1);   // the other branch's receipt is not listed
    EXPECT_EQ(rows.value(0, "recibo").toInt(), recibo);
    // The one-day window thirty days ago holds no receipt.
    f.from = f.to = today.addDays(-30);
    EXPECT_TRUE(FindReceipts(*ctx, f).isEmpty());
    f.recibo = recibo;   // a number ignores the period
    EXPECT_EQ(FindReceipts(*ctx, f).rowCount(), 1);
}

TEST_P(FrmConsRecTest, TextPrinterShowsTheViewerAndPrintsText) {
    const int recibo = settle();
    // With a text printer the view and print buttons go to the text hooks instead of the report.
    ctx->session().vModImp = QStringLiteral("Matricial (Texto)");
    TFrmConsRec f(*ctx);
    int viewed = 0;
    QString printed;
    f.showTextReceipt = [&](int n) { viewed = n; };
    f.printTextReceipt = [&](int n, const QString& d) {
        printed = QString::number(n) + "/" + d;
        return true;
    };
    f.show();
    find(f, recibo);
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(viewed, recibo);
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_EQ(printed, QString::number(recibo) + "/BAIXA ESCOLA");

    // The receipt viewer opened directly shows one payment line, the three documents and the
    // 170,00 total.
    TFrmVisRec v(*ctx, recibo);
    EXPECT_EQ(v.GridRec->rows().rowCount(), 1);
    EXPECT_EQ(v.GridDoc->rows().rowCount(), 3);   // two instalments and the credit created
    EXPECT_EQ(v.LblTotal->text(), "170,00");
    EXPECT_EQ(v.LblNome->text(), "000077 - ESCOLA ALFA");
    printed.clear();
    v.printText = [&](int n, const QString& d) {
        printed = QString::number(n) + "/" + d;
        return true;
    };
    QTest::mouseClick(v.BtnImp, Qt::LeftButton);
    EXPECT_EQ(printed, QString::number(recibo) + "/BAIXA ESCOLA");
}

ZC_DB_TEST_SUITE(FrmConsRecTest);
