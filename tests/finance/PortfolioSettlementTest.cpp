// The settlement rules without the screen: shares, the split into principal and increase, row checks,
// partial settlements, credit used and over-payment credit.
#include "FinanceFixture.h"

#include "core/Interaction.h"
#include "finance/PortfolioSettlement.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

// Shares are cut to cents and the cents left over go to the first line: 100 / 6 gives 16.66 six
// times, 99.96, so the first gets 16.66 + 0.04 = 16.70.
TEST(PaymentShares, RestGoesToTheFirstLine) {
    struct Case {
        const char* value;
        int n;
        std::vector<const char*> shares;
    };
    const Case cases[] = {
        {"100", 3, {"33.34", "33.33", "33.33"}},
        {"10", 4, {"2.50", "2.50", "2.50", "2.50"}},
        {"100", 6, {"16.70", "16.66", "16.66", "16.66", "16.66", "16.66"}},
        {"0.05", 1, {"0.05"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + std::to_string(c.n));
        const QList<Money> s = PaymentShares(Mn(c.value), c.n);
        ASSERT_EQ(s.size(), int(c.shares.size()));
        for (int k = 0; k < s.size(); ++k) EXPECT_EQ(s[k], Mn(c.shares[size_t(k)])) << k;
    }
}

// The increase passed in is used up line by line: of 3 all is increase, leaving 2; of 50, 2 is
// increase and 48 principal, leaving 0.
TEST(SplitPayment, IncreaseFallsOnTheFirstLines) {
    Money i = Mn("5"), d;
    const PaymentSplit a = SplitPayment(Mn("3"), i, d);
    EXPECT_EQ(a.vlvencto, Money());
    EXPECT_EQ(a.vlacresc, Mn("3"));
    const PaymentSplit b = SplitPayment(Mn("50"), i, d);
    EXPECT_EQ(b.vlvencto, Mn("48"));
    EXPECT_EQ(b.vlacresc, Mn("2"));
    EXPECT_EQ(i, Money());
}

// Gives each test a scripted interaction that records the messages the settlement shows.
class PortfolioSettlementTest : public FinanceTest {
protected:
    core::ScriptedInteraction ui;
};

TEST_P(PortfolioSettlementTest, RowChecksAndEnableRule) {
    PortfolioSettlement s(*ctx);
    ASSERT_TRUE(s.setCustomer("000077"));
    // The only row is the fixture's receivable of 100.
    ASSERT_EQ(s.rows().size(), 1);
    EXPECT_EQ(s.openBalance(), Mn("100"));
    // Settling 100.01 against 100 owed is refused.
    EXPECT_FALSE(s.postRow(0, Mn("100.01"), Money(), Money(), ui));
    EXPECT_EQ(ui.messages.last(), "O valor baixado não pode ser maior que o devido");
    // The fourth argument larger than the amount would make the final value negative, so the row
    // is refused.
    EXPECT_FALSE(s.postRow(0, Mn("10"), Money(), Mn("11"), ui));
    EXPECT_EQ(ui.messages.last(), "O valor final não pode ser negativo");
    EXPECT_EQ(s.totalSettled(), Money());
    EXPECT_FALSE(s.canSettle());

    // Equal once cut to cents.
    ASSERT_TRUE(s.postRow(0, Mn("100"), Mn("0.009"), Money(), ui));
    // A single cash line of 100; -1 as the index adds a new line.
    ASSERT_TRUE(s.addPaymentLine({QStringLiteral("R$"), 1, {}, {}, {}, today, Mn("100")}, -1, ui));
    EXPECT_TRUE(s.canSettle());
    // Removing the only payment line makes the settlement impossible again.
    s.removePaymentLine(0);
    EXPECT_FALSE(s.canSettle());
}

TEST_P(PortfolioSettlementTest, ChequesCardsAndMonthlyDates) {
    PortfolioSettlement s(*ctx);
    ASSERT_TRUE(s.setCustomer("000077"));
    // Settling on 31 January tests month ends.
    s.setSettleDate(QDate(2026, 1, 31));
    // Three cheques numbered up from 0100 at one-month steps; February ends on the 28th, and March
    // goes back to day 31.
    ASSERT_TRUE(s.addPaymentLine({QStringLiteral("CH"), 3, QStringLiteral("0100"), QStringLiteral("001"), {},
                                  QDate(2026, 1, 31), Mn("100")},
                                 -1, ui));
    ASSERT_EQ(s.lines().size(), 3);
    EXPECT_EQ(s.lines()[0].NDOCTO, "0100");
    EXPECT_EQ(s.lines()[2].NDOCTO, "0102");
    EXPECT_EQ(s.lines()[1].DTVENCTO, QDate(2026, 2, 28));
    EXPECT_EQ(s.lines()[2].DTVENCTO, QDate(2026, 3, 31));
    // Several cheques need a number to count from.
    EXPECT_FALSE(s.addPaymentLine({QStringLiteral("CH"), 2, QStringLiteral("A1"), {}, {}, today, Mn("10")}, -1, ui));
    EXPECT_EQ(ui.messages.last(), "Nr Documento inválido. Corrija antes de continuar");
    // Card instalments repeat the number, 30 days apart from the card's first date, on business days.
    ASSERT_TRUE(s.addPaymentLine({QStringLiteral("CC"), 2, QStringLiteral("4444"), {}, QStringLiteral("A9"),
                                  s.cardFirstDate("CC"), Mn("10")},
                                 -1, ui));
    EXPECT_EQ(s.lines()[3].NDOCTO, "4444");
    EXPECT_EQ(s.lines()[4].NDOCTO, "4444");
    EXPECT_EQ(s.lines()[3].DTVENCTO, QDate(2026, 3, 2));
    EXPECT_EQ(s.lines()[4].DTVENCTO, QDate(2026, 4, 1));
    // Cheques 100 and card 10 add up to 110.
    EXPECT_EQ(s.totalReceived(), Mn("110"));
}

TEST_P(PortfolioSettlementTest, PartialWithInterestOverPaymentAndCredit) {
    auto& db = conn();
    // An open credit of 10 for the customer, none of it used.
    db.execute("INSERT INTO credcl (nreg, cliforn, nped, dtped, vlnf, credito, vlbaixa, baixa, descricao) VALUES "
               "(1, '000077', 0, :d, 10, 10, 0, 'N', 'CRED DEV')",
               {{":d", today}});
    PortfolioSettlement s(*ctx);
    ASSERT_TRUE(s.setCustomer("000077"));
    EXPECT_EQ(s.creditAvailable(), Mn("10"));
    ASSERT_TRUE(s.postRow(0, Mn("30"), Mn("2"), Money(), ui));
    // 5 set as the credit amount; the settlement later turns it into a new credit of 5.
    s.setCreditAmount(Mn("5"));
    // 30 principal + 2 interest + 5 credit = 37: 4 from the customer's credit, 33 in cash.
    ASSERT_TRUE(s.addPaymentLine({QStringLiteral("CL"), 1, {}, {}, {}, today, Mn("10.01")}, -1, ui));
    ASSERT_TRUE(s.addPaymentLine({QStringLiteral("R$"), 1, {}, {}, {}, today, Mn("26.99")}, -1, ui));
    ASSERT_TRUE(s.canSettle());
    EXPECT_EQ(s.settle(QStringLiteral("BAIXA PARCIAL"), {}, ui), 0);
    EXPECT_EQ(ui.messages.last(), "Crédito do Cliente utilizado maior que o disponível");
    // Index 0 twice: the first removal shifts the other line to index 0.
    s.removePaymentLine(0);
    s.removePaymentLine(0);
    ASSERT_TRUE(s.addPaymentLine({QStringLiteral("CL"), 1, {}, {}, {}, today, Mn("4")}, -1, ui));
    ASSERT_TRUE(s.addPaymentLine({QStringLiteral("R$"), 1, {}, {}, {}, today, Mn("33")}, -1, ui));
    const int recibo = s.settle(QStringLiteral("BAIXA PARCIAL"), {}, ui);
    // The first receipt gets number 1.
    ASSERT_EQ(recibo, 1);

    db::Query inst(db, "SELECT vlvencto, vlpgto, baixa FROM movfin WHERE nped = 500 AND fpg = 'BR'");
    inst.exec();
    ASSERT_TRUE(inst.next());
    // 100 owed less 30 principal paid leaves 70.
    EXPECT_EQ(inst.money("vlvencto"), Mn("70"));
    // What is left owed is the principal: today's interest was paid today.
    EXPECT_EQ(inst.money("vlpgto"), Mn("70"));
    EXPECT_EQ(inst.str("baixa"), "N");
    // The interest lands on the first payment row.
    db::Query pay(db, "SELECT fpg, vlvencto, vlacresc, vlpgto FROM movfin WHERE fpg IN ('CL', 'R$') ORDER BY nreg");
    pay.exec();
    ASSERT_TRUE(pay.next());
    // The first row, the credit line, carries the 2 of interest; the cash row of 33 is principal
    // only.
    EXPECT_EQ(pay.money("vlacresc"), Mn("2"));
    EXPECT_EQ(pay.money("vlvencto"), Mn("2"));
    ASSERT_TRUE(pay.next());
    EXPECT_EQ(pay.money("vlvencto"), Mn("33"));
    // Credit used: the credit of 10 cut to 4 and a remainder of 6; the over-payment becomes a new credit.
    EXPECT_EQ(Money::fromVariant(db.scalar("SELECT SUM(credito - vlbaixa) FROM credcl WHERE baixa = 'N'")), Mn("11"));
    EXPECT_EQ(db.scalar("SELECT descricao FROM credcl WHERE credito = 5").toString(),
              "Ref. diferença na baixa de títulos em carteira");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM recibos WHERE recibo = 1 AND dc = 'D' AND tipo = 'CL' AND ndocto = 'Cred Cliente'").toInt(), 1);
    // The receipt total is 4 from credit plus 33 in cash, 37.
    EXPECT_EQ(Money::fromVariant(db.scalar("SELECT valor FROM ctrrec WHERE recibo = 1")), Mn("37"));
    // Interest cash entry "D" with the instalment's note number.
    EXPECT_EQ(db.scalar("SELECT descricao FROM caixa WHERE dc = 'D'").toString(), "Juros/Multa Ped/NF 1234");
}

TEST_P(PortfolioSettlementTest, OtherBranchWithoutSwitchWritesNoCash) {
    // Every receivable moves to branch 02, and the settlement is set to branch 02 before the
    // customer loads.
    conn().execute("UPDATE movfin SET filial = '02'");
    PortfolioSettlement s(*ctx);
    s.setBranch(QStringLiteral("02"));
    ASSERT_TRUE(s.setCustomer("000077"));
    ASSERT_TRUE(s.postRow(0, Mn("100"), Mn("3"), Money(), ui));
    // 103 covers 100 principal and 3 interest.
    ASSERT_TRUE(s.addPaymentLine({QStringLiteral("R$"), 1, {}, {}, {}, today, Mn("103")}, -1, ui));
    ASSERT_EQ(s.settle(QStringLiteral("OUTRA FILIAL"), {}, ui), 1);
    // Settling for the other branch writes no cash rows.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM caixa").toInt(), 0);
    // No cash entry for the interest, so the payment row carries no increase.
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlacresc FROM movfin WHERE fpg = 'R$'")), Money());
}

ZC_DB_TEST_SUITE(PortfolioSettlementTest);
