// The payment rules without widgets: plans, cheques, cards, cash and change, the mixed lines.
#include "PaymentFixture.h"

#include "core/Interaction.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

// One expected payment line: its document number, due date and value as decimal text read by Mn.
struct Line {
    const char* ndocto;
    QDate date;
    const char* value;
};

// One configuration of the single-entry page, with the plan it must propose and produce. st is
// passed to sale as the ICMS-ST amount.
struct PlanCase {
    const char* name;
    const char* method;
    int parc;
    const char* due;
    const char* st;
    const char* ndocto;
    bool singlePayment;
    const char* shown;        // instalment value proposed
    QDate firstDue;           // proposed first due date
    std::vector<Line> lines;  // generated after OK
};

class PaymentPlanTest : public PaymentTest {};

TEST_P(PaymentPlanTest, SingleEntryPlans) {
    const QDate i = kIssue;
    // 100 in 3 proposes 33.33 and puts the lost cent on the first line. With an ST of 10, "DC" 100
    // in 2 splits (100 − 10) / 2 = 45 and adds the 10 to the first line, giving 55 and 45. Cheque
    // numbers count up from 0999 and keep their width: 0999, 1000, 1001. With a single payment, an
    // extra "PARCELA ÚNICA" line of 90 (100 with the discount of 10) comes before the normal plan.
    const std::vector<PlanCase> cases = {
        {"rest on the first", "BR", 3, "100", "0", "77", false, "33.33", QDate(2026, 4, 2),
         {{"77", QDate(2026, 4, 2), "33.34"}, {"77", QDate(2026, 5, 2), "33.33"}, {"77", QDate(2026, 6, 2), "33.33"}}},
        {"ICMS-ST on the first", "DC", 2, "100", "10", "9", false, "45", i,
         {{"9", i, "55"}, {"9", QDate(2026, 4, 2), "45"}}},
        {"one instalment with ST", "DC", 1, "100", "10", "9", false, "100", i, {{"9", i, "100"}}},
        {"cheques numbered", "CH", 3, "90", "0", "0999", false, "30", i,
         {{"0999", i, "30"}, {"1000", QDate(2026, 4, 2), "30"}, {"1001", QDate(2026, 5, 2), "30"}}},
        {"card days on business days", "CC", 3, "90", "0", "4111", false, "30", QDate(2026, 4, 1),
         {{"4111", QDate(2026, 4, 1), "30"}, {"4111", QDate(2026, 5, 4), "30"}, {"4111", QDate(2026, 6, 1), "30"}}},
        {"single payment with discount", "BR", 3, "100", "0", "77", true, "33.33", QDate(2026, 4, 2),
         {{"PARCELA ÚNICA", QDate(2026, 4, 2), "90"}, {"77", QDate(2026, 4, 2), "33.34"},
          {"77", QDate(2026, 5, 2), "33.33"}, {"77", QDate(2026, 6, 2), "33.33"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pay->configure(sale(c.method, c.due, c.parc, "000077", c.st));
        ASSERT_EQ(pay->page(), PaymentPage::Single);
        EXPECT_EQ(pay->instalmentValue(), Mn(c.shown));
        EXPECT_EQ(pay->firstDueDate(), c.firstDue);
        core::ScriptedInteraction ui;
        SingleEntry e;
        e.seller = pay->seller();
        e.ndocto = QString::fromUtf8(c.ndocto);
        // "CC" and "BR" are entered with the proposed first due date, and the other methods with
        // the issue date.
        e.dueDate = c.method == QStringLiteral("CC") || c.method == QStringLiteral("BR") ? pay->firstDueDate() : i;
        e.value = pay->instalmentValue();
        e.singlePayment = c.singlePayment;
        // The discount is set on every case but only shapes the single-payment line.
        e.singleDiscount = 10;
        const OkResult r = pay->confirmSingle(e, ui);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
        // One instalment closes at once. More go to review first.
        EXPECT_EQ(r.step, c.parc == 1 ? OkStep::Close : OkStep::Review);
        ASSERT_EQ(pay->lines().size(), qsizetype(c.lines.size()));
        for (size_t k = 0; k < c.lines.size(); ++k) {
            const auto& l = pay->lines()[qsizetype(k)];
            EXPECT_EQ(l.NDOCTO, QString::fromUtf8(c.lines[k].ndocto)) << k;
            EXPECT_EQ(l.DATA, c.lines[k].date) << k;
            // DIAS counts the days from the issue date to the line's date.
            EXPECT_EQ(l.DIAS, i.daysTo(c.lines[k].date)) << k;
            EXPECT_EQ(l.VALOR, Mn(c.lines[k].value)) << k;
        }
        EXPECT_EQ(pay->paid(), Mn(c.due));   // the single payment is not part of the payment total
        // Confirming the reviewed plan asks for a receipt confirmation for "CH" and "CC" only. The
        // other methods close.
        if (c.parc > 1) {
            core::ScriptedInteraction again;
            EXPECT_EQ(pay->confirmLines(pay->seller(), again).step,
                      c.method == QStringLiteral("CH") || c.method == QStringLiteral("CC") ? OkStep::ConfirmReceipt
                                                                                            : OkStep::Close);
            EXPECT_TRUE(again.messages.isEmpty()) << again.messages.join('|').toStdString();
        }
    }
}

TEST_P(PaymentPlanTest, SingleEntryRefusals) {
    struct Case {
        const char* name;
        const char* method;
        int parc;
        const char* party;
        const char* seller;
        QDate due;
        const char* ndocto;
        const char* value;
        const char* message;
    };
    // Each case breaks one rule: a blank seller, a due date before the issue date, a cheque number
    // that is not all digits, a value 0.01 above the order, or "BR" for the consumer 000001. The
    // first message names the rule.
    const std::vector<Case> cases = {
        {"no seller", "BR", 1, "000077", " ", kIssue, "1", "100", "Selecione o Vendedor antes de continuar"},
        {"due before issue", "BR", 1, "000077", "V01", kIssue.addDays(-1), "1", "100",
         "Data de vencimento inferior a data de emissão."},
        {"cheque number", "CH", 2, "000077", "V01", kIssue, "12A", "50", "Digite o número do cheque (somente números)"},
        {"over the amount", "DC", 2, "000077", "V01", kIssue, "1", "100.01",
         "Valor do pagamento maior do que o valor do pedido/nota. Corrija"},
        {"term for the consumer", "BR", 1, "000001", "V01", kIssue, "1", "100",
         "Não é possível vender a prazo para consumidor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pay->configure(sale(c.method, "100", c.parc, c.party));
        core::ScriptedInteraction ui;
        SingleEntry e;
        e.seller = QString::fromLatin1(c.seller);
        e.ndocto = QString::fromLatin1(c.ndocto);
        e.dueDate = c.due;
        e.value = Mn(c.value);
        // Any step other than Close counts as a refusal here.
        EXPECT_NE(pay->confirmSingle(e, ui).step, OkStep::Close);
        EXPECT_EQ(ui.messages.value(0), QString::fromUtf8(c.message));
    }
}

TEST_P(PaymentPlanTest, ConfigurePicksPageSellerAndCondition) {
    // The sixth argument of 50 is taken as a down payment, leaving a total NF of 150 − 50 = 100,
    // as the value label shows.
    pay->configure(sale("R$", "150", 1, "000077", "0", "50"));
    EXPECT_EQ(pay->page(), PaymentPage::Cash);
    EXPECT_EQ(pay->totalNF(), Mn("100"));
    EXPECT_EQ(pay->seller(), "V01");   // the party's seller
    EXPECT_EQ(pay->valueLabel(), "Valor: 150,00 - Sinal: 50,00 = Saldo: 100,00");
    EXPECT_EQ(pay->methodLabel(), "Forma Pgto: Reais");

    // An unknown party seller falls back to the user; the condition "3N030060090" gives the plan.
    pay->configure(sale("DC", "100", 3, "000088"));
    EXPECT_EQ(pay->seller(), "ANA");
    // When the party's condition matches the 3 instalments, the plan is built at once and the
    // lines page opens in review.
    EXPECT_EQ(pay->page(), PaymentPage::Lines);
    EXPECT_TRUE(pay->reviewing());
    ASSERT_EQ(pay->lines().size(), 3);
    // The condition's plan also puts the leftover cent first: 33.34, then 33.33 for the rest.
    EXPECT_EQ(pay->lines()[0].VALOR, Mn("33.34"));
    EXPECT_EQ(pay->lines()[1].DATA, QDate(2026, 5, 4));   // 60 days is the 1 May holiday
    EXPECT_EQ(pay->lines()[1].DIAS, 63);
    EXPECT_EQ(pay->lines()[2].VALOR, Mn("33.33"));

    // Not the condition's instalments, or a method without receivables: typed on the single page.
    pay->configure(sale("DC", "100", 2, "000088"));
    EXPECT_EQ(pay->page(), PaymentPage::Single);
    EXPECT_TRUE(pay->lines().isEmpty());

    // No instalments is one: nothing is divided by zero.
    pay->configure(sale("DC", "100", 0));
    EXPECT_EQ(pay->instalments(), 1);
    // With the instalments treated as one, the whole 100 is the instalment value.
    EXPECT_EQ(pay->instalmentValue(), Mn("100"));
    EXPECT_EQ(pay->seller(), "V01");
}

TEST_P(PaymentPlanTest, CashAndChange) {
    struct Case {
        const char* tendered;
        OkStep step;
        const char* change;
        const char* message;
    };
    // Exact cash and cash over the total both go on to receipt confirmation. Short cash is refused
    // with the shortfall: 100 − 99.99 = 0,01.
    const std::vector<Case> cases = {
        {"100", OkStep::ConfirmReceipt, "0", ""},
        {"120", OkStep::ConfirmReceipt, "20", ""},
        {"99.99", OkStep::Refused, "0", "Valor inferior ao total do pedido em R$0,01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tendered);
        pay->configure(sale("R$", "100"));
        core::ScriptedInteraction ui;
        const OkResult r = pay->confirmCash(pay->seller(), Mn(c.tendered), false, ui);
        EXPECT_EQ(r.step, c.step);
        EXPECT_EQ(ui.messages.value(0), QString::fromUtf8(c.message));
        // Refused cases stop here, since no line is checked for them.
        if (c.step == OkStep::Refused) continue;
        EXPECT_EQ(r.kind, ReceiptKind::Cash);
        ASSERT_EQ(pay->lines().size(), 1);
        EXPECT_EQ(pay->lines()[0].TIPO, "R$");
        // The cash line stores the amount tendered, 120, not the total. The change, 20, is kept
        // apart.
        EXPECT_EQ(pay->lines()[0].VALOR, Mn(c.tendered));
        EXPECT_EQ(pay->change(), Mn(c.change));
    }
}

TEST_P(PaymentPlanTest, MixedLines) {
    struct Add {
        const char* method;
        const char* ndocto;
        int parc;
        const char* value;
    };
    struct Case {
        const char* name;
        const char* party;
        std::vector<Add> adds;
        OkStep step;
        const char* change;
        const char* message;
    };
    // Change may only come from cash: 60 card + 50 cash = 110 gives 10 change, but 100 card + 20
    // cash is refused even though 20 change is worked out. A plan short of the order, 90 against
    // 100, is refused. Cheques of 100 in two pass. A term method is refused for the consumer.
    const std::vector<Case> cases = {
        {"exact", "000077", {{"CD", "", 1, "60"}, {"R$", "", 1, "40"}}, OkStep::ConfirmReceipt, "0", ""},
        {"cash with change", "000077", {{"CD", "", 1, "60"}, {"R$", "", 1, "50"}}, OkStep::ConfirmReceipt, "10", ""},
        {"change not from cash", "000077", {{"CD", "", 1, "100"}, {"R$", "", 1, "20"}}, OkStep::Refused, "20",
         "Valor do pagamento maior do que o valor do pedido/nota. Corrija"},
        {"short", "000077", {{"BR", "5", 2, "90"}}, OkStep::Refused, "0",
         "Valor do pagamento diferente do valor do pedido/nota. Corrija"},
        {"cheques in two", "000077", {{"CH", "10", 2, "100"}}, OkStep::ConfirmReceipt, "0", ""},
        {"term for the consumer", "000001", {{"BR", "5", 1, "100"}}, OkStep::Refused, "0",
         "Não é possível vender a prazo para consumidor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pay->configure(sale("OU", "100", 1, c.party));
        ASSERT_EQ(pay->page(), PaymentPage::Lines);
        core::ScriptedInteraction ui;
        for (const auto& a : c.adds)
            ASSERT_TRUE(pay->addMixed({QString::fromUtf8(a.method), QString::fromLatin1(a.ndocto), a.parc,
                                       Mn(a.value), kIssue, QString()},
                                      ui));
        const OkResult r = pay->confirmLines(pay->seller(), ui);
        EXPECT_EQ(r.step, c.step);
        EXPECT_EQ(pay->change(), Mn(c.change));
        EXPECT_EQ(ui.messages.value(0), QString::fromUtf8(c.message));
    }
    // Cheques added in two: consecutive numbers, the rest on the first.
    pay->configure(sale("OU", "100"));
    core::ScriptedInteraction ui;
    // 100 in 3 cheques from number 10 gives 33.34, 33.33, 33.33 numbered 10, 11, 12, leaving a
    // balance of zero.
    ASSERT_TRUE(pay->addMixed({"CH", "10", 3, Mn("100"), kIssue, "341"}, ui));
    ASSERT_EQ(pay->lines().size(), 3);
    EXPECT_EQ(pay->lines()[0].VALOR, Mn("33.34"));
    EXPECT_EQ(pay->lines()[2].NDOCTO, "12");
    EXPECT_EQ(pay->balance(), Money());
    // Removing and changing lines moves the totals.
    pay->removeLine(0);
    EXPECT_EQ(pay->balance(), Mn("33.34"));
    // A zero value is refused with a message and leaves the line unchanged.
    EXPECT_FALSE(pay->setLineValue(0, Money(), ui));
    EXPECT_EQ(ui.messages.value(0), "O Valor não pode ser negativo ou zerado!");
    // Raising the first remaining line to 66.67 makes 66.67 + 33.33 = 100, so both the balance and
    // the change are zero again.
    EXPECT_TRUE(pay->setLineValue(0, Mn("66.67"), ui));
    EXPECT_EQ(pay->balance(), Money());
    EXPECT_EQ(pay->change(), Money());
    // Refused additions add nothing.
    ui.messages.clear();
    // An empty cheque number, a cheque number with a letter and a negative value are each refused
    // with their own message, in that order, and the line count stays at 2.
    EXPECT_FALSE(pay->addMixed({"CH", "", 1, Mn("10"), kIssue, ""}, ui));
    EXPECT_FALSE(pay->addMixed({"CH", "1X", 2, Mn("10"), kIssue, ""}, ui));
    EXPECT_FALSE(pay->addMixed({"R$", "", 1, Mn("-1"), kIssue, ""}, ui));
    EXPECT_EQ(ui.messages, QStringList({"Digite o número do cheque para continuar",
                                        "Digite o número do cheque (somente números)",
                                        "O Valor não pode ser negativo ou zerado!"}));
    EXPECT_EQ(pay->lines().size(), 2);
}

ZC_DB_TEST_SUITE(PaymentPlanTest);

}  // namespace
