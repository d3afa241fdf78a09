/*
 * Runs the counter's customer checks against the database test base. The checks cover overdue
 * instalments measured from a tolerance-shifted date, the block-on-overdue company setting, the
 * credit bureau flag, the credit limit, payment condition defaults and pending future deliveries.
 * Each check goes through SelecionaCli with a ScriptedInteraction: its fixed answer plays the
 * user's Yes or No, and its recorded messages and questions show whether the user was told or
 * asked. Settings are read with ReadCounterSettings after each setCompany change, because the
 * outcome depends on the settings that are passed in.
 */
#include "CounterFixture.h"
#include "core/Interaction.h"
#include "orders/CustomerChecks.h"

using namespace zc;
using namespace zc::orders;

namespace {

// The mode word is fixed to "Venda". Passing check as false shows which checks still run when
// checking is off.
CustomerCheckInput checkOf(const char* customer, const char* op, bool check = true) {
    CustomerCheckInput in;
    in.customer = QString::fromLatin1(customer);
    in.vOp = QString::fromLatin1(op);
    in.modeWord = QStringLiteral("Venda");
    in.check = check;
    return in;
}

}  // namespace

class CustomerChecksTest : public CounterDbTest {};

TEST_P(CustomerChecksTest, ToleranceDecidesWhatIsOverdue) {
    addInstalment("000100", today.addDays(-4), 40);
    addInstalment("000100", today.addDays(-6), 60);
    // A tolerance of 5 moves the reference date back 5 days. The instalment 4 days old falls
    // inside it and is left out, while the one 6 days old counts, so only 60 of the 100 is
    // overdue.
    const QDate ref = OverdueReferenceDate(today, 5);
    EXPECT_EQ(ref, today.addDays(-5));
    EXPECT_EQ(OverdueReceivables(*ctx, "000100", ref), Money::fromUnits(60));
    // With zero tolerance the reference date is today itself.
    EXPECT_EQ(OverdueReferenceDate(today, 0), today);
}

TEST_P(CustomerChecksTest, OverdueBlocksSalesAndOnlyWarnsQuotesAndExams) {
    addInstalment("000200", today.addDays(-10), 25);
    // The setting is written before the settings are read, so the settings below see the block.
    setCompany("bloqatraso", 1);
    const CounterSettings settings = ReadCounterSettings(*ctx);
    struct Case {
        const char* op;
        bool asked;
        bool accepted;
    };
    // With the block on, ops "2", "I" and "L" are only told and are refused even though the
    // interaction answers Yes. Ops "O" and "1" are asked instead and, answered Yes, are accepted.
    const Case cases[] = {{"2", false, false}, {"I", false, false}, {"L", false, false}, {"O", true, true}, {"1", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        core::ScriptedInteraction ui(true);
        const CustomerCheckOutcome out = SelecionaCli(*ctx, ui, settings, checkOf("000200", c.op));
        EXPECT_EQ(out.accepted, c.accepted);
        // Either way, the first text said to the user must carry the overdue warning.
        const QStringList& said = c.asked ? ui.questions : ui.messages;
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.first().contains(QStringLiteral("Este cliente tem valores em atraso.")));
    }
    // Without the block setting a sale asks, and No refuses.
    setCompany("bloqatraso", 0);
    core::ScriptedInteraction no(false);
    EXPECT_FALSE(SelecionaCli(*ctx, no, ReadCounterSettings(*ctx), checkOf("000200", "2")).accepted);
    // The question joins the customer name, the warning and the prompt with "\r".
    EXPECT_EQ(no.questions.first(), QStringLiteral("ANA PRAZO\rEste cliente tem valores em atraso.\rContinuar a operação?."));
}

TEST_P(CustomerChecksTest, CreditBureauRefusesOnlyWhenChecking) {
    const CounterSettings settings = ReadCounterSettings(*ctx);
    core::ScriptedInteraction ui(true);
    // Customer 000300 is flagged, so with checking on it is refused with a single message even
    // though every answer would be Yes.
    EXPECT_FALSE(SelecionaCli(*ctx, ui, settings, checkOf("000300", "2")).accepted);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first(),
              QStringLiteral("JOÃO SPC\rEste cliente tem registro no SPC/SERASA.\rPor favor, procurar Depto Financeiro."));
    core::ScriptedInteraction view(true);
    // With checking off the same customer is accepted and nothing is said.
    EXPECT_TRUE(SelecionaCli(*ctx, view, settings, checkOf("000300", "2", false)).accepted);
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_P(CustomerChecksTest, CreditLimitAsksAndNoRefuses) {
    addInstalment("000100", today.addDays(20), 150);   // not overdue, but above the limit of 100
    const CounterSettings settings = ReadCounterSettings(*ctx);
    core::ScriptedInteraction no(false);
    // Answering No to the limit question refuses the customer after exactly one question.
    const CustomerCheckOutcome out = SelecionaCli(*ctx, no, settings, checkOf("000100", "2"));
    EXPECT_FALSE(out.accepted);
    ASSERT_EQ(no.questions.size(), 1);
    EXPECT_TRUE(no.questions.first().startsWith(QStringLiteral("Limite do cliente ultrapassado = R$ 100,00")));
    core::ScriptedInteraction yes(true);
    const CustomerCheckOutcome ok = SelecionaCli(*ctx, yes, settings, checkOf("000100", "2"));
    EXPECT_TRUE(ok.accepted);
    // Once accepted, the outcome also carries the open balance of 150, the NFe permission, the
    // taxpayer flag and the customer's state.
    EXPECT_EQ(ok.saldoAberto, Money::fromUnits(150));
    EXPECT_TRUE(ok.nfeAllowed);
    EXPECT_TRUE(ok.contribuinte);
    EXPECT_EQ(ok.vUF, QStringLiteral("SP"));
}

TEST_P(CustomerChecksTest, PaymentConditionGivesSlipInstalmentsOnSales) {
    const CounterSettings settings = ReadCounterSettings(*ctx);
    core::ScriptedInteraction ui(true);
    const CustomerCheckOutcome sale = SelecionaCli(*ctx, ui, settings, checkOf("000200", "2"));
    ASSERT_TRUE(sale.accepted);
    // A sale takes the customer's payment condition as defaults: method "BR" in 3 instalments. A
    // quote for the same customer takes no defaults.
    EXPECT_TRUE(sale.paymentDefaults);
    EXPECT_EQ(sale.fpg, QStringLiteral("BR"));
    EXPECT_EQ(sale.parc, 3);
    EXPECT_FALSE(sale.nfeAllowed);   // no CNPJ/CPF
    const CustomerCheckOutcome quote = SelecionaCli(*ctx, ui, settings, checkOf("000200", "O"));
    EXPECT_FALSE(quote.paymentDefaults);
}

TEST_P(CustomerChecksTest, FutureDeliveriesPendingAreAsked) {
    // One ctr order with op "I" for the customer, plus one movcli line on it, makes exactly one
    // pending line.
    conn().execute("INSERT INTO ctr (nped, op, cliforn, filial, dtped) VALUES (500, 'I', '000200', '001', :d)", {{":d", today}});
    conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (500, '000010', 1)");
    EXPECT_EQ(PendingFutureDeliveryLines(*ctx, "000200"), 1);
    core::ScriptedInteraction no(false);
    // The future-delivery question is asked even with checking off, and No refuses the customer.
    EXPECT_FALSE(SelecionaCli(*ctx, no, ReadCounterSettings(*ctx), checkOf("000200", "2", false)).accepted);
    ASSERT_FALSE(no.questions.isEmpty());
    EXPECT_TRUE(no.questions.first().contains(QStringLiteral("Este cliente tem Vendas com Entrega Futura.")));
}

TEST(CustomerChecks, ConsumerOnlyForSalesAndSaleReturns) {
    // Only ops "2" and "4" may be made to the consumer. Every other op tried here is refused.
    for (const char* op : {"2", "4"}) EXPECT_TRUE(ConsumerAllowed(QString::fromLatin1(op))) << op;
    for (const char* op : {"1", "3", "I", "L", "O"}) EXPECT_FALSE(ConsumerAllowed(QString::fromLatin1(op))) << op;
}

ZC_DB_TEST_SUITE(CustomerChecksTest);
