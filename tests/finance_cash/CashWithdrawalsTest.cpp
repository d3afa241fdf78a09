// Withdrawals and supplies limited by what the register holds, and refunds of credit documents.
#include "CashFixture.h"

#include "finance/CashRegister.h"
#include "finance/CashWithdrawals.h"
#include "platform/db/Query.h"

using namespace zc;
using namespace zc::finance;

namespace {

class CashWithdrawalsTest : public CashTest {
protected:
    // Attempts a cash withdrawal and returns the refusal text, or an empty string when the
    // withdrawal is accepted and posted.
    QString withdraw(const char* fpg, const char* value) {
        return RefusalOf([&] { PostCashMove(ctx(), CashMoveKind::Sangria, QString::fromLatin1(fpg), "Retirada", Cm(value)); });
    }
    // Inserts an open credit document for customer 000100. nf 0 and an empty tipo become NULL, and
    // vlbaixa is zero unless given. A tipo of "O" is what the lookup with quote = true finds.
    void credit(int nreg, int nped, int nf, const char* vlnf, const char* credito, const char* tipo, const char* vlbaixa = "0") {
        conn().execute("INSERT INTO credcl (nreg, cliforn, nped, dtped, nf, vlnf, credito, vlbaixa, baixa, descricao, usuario, "
                       "filial, tipo) VALUES (:r, '000100', :p, :d, :nf, :v, :c, :vb, 'N', 'Cred Dev Venda Ped', 'ANA', '001', :t)",
                       {{":r", nreg}, {":p", nped}, {":d", ctx().clock().pegaData()}, {":nf", nf ? QVariant(nf) : QVariant()},
                        {":v", QVariant::fromValue(Cm(vlnf))}, {":c", QVariant::fromValue(Cm(credito))},
                        {":vb", QVariant::fromValue(Cm(vlbaixa))}, {":t", *tipo ? QVariant(QString::fromLatin1(tipo)) : QVariant()}});
    }
};

TEST_P(CashWithdrawalsTest, WithdrawalsAreLimitedByTheOpenMovementOfTheirMethod) {
    const QDate today = ctx().clock().pegaData();
    entry("R$", "100", today);
    entry("CH", "60", today);
    // Zero and negative amounts are refused with the same message.
    EXPECT_EQ(withdraw("R$", "0"), cash_msg::kNoValue);
    EXPECT_EQ(withdraw("R$", "-5"), cash_msg::kNoValue);
    // A card withdrawal is refused by method, before any balance check.
    EXPECT_EQ(withdraw("CC", "5"), cash_msg::kMethod);
    // A supply by cheque is refused, because supplies are accepted in cash only.
    EXPECT_EQ(RefusalOf([&] { PostCashMove(ctx(), CashMoveKind::Suprimento, "CH", "", Cm("5")); }), cash_msg::kMethod);
    EXPECT_EQ(withdraw("CH", "60,01"), cash_msg::kAboveAvailable);   // cheques only count cheques
    EXPECT_EQ(withdraw("R$", "100,01"), cash_msg::kAboveAvailable);
    // Accepted: 70 of the 100 in cash, leaving 30.
    EXPECT_TRUE(withdraw("R$", "70").isEmpty());
    EXPECT_EQ(withdraw("R$", "30,01"), cash_msg::kAboveAvailable);   // what was taken no longer counts
    // The 30 left plus a 20 supply gives 50 available in cash.
    PostCashMove(ctx(), CashMoveKind::Suprimento, "R$", "Troco", Cm("20"));
    CashAvailable a = AvailableForWithdrawal(ctx());
    EXPECT_EQ(a.cash, Cm("50"));
    EXPECT_EQ(a.cheques, Cm("60"));
    // The whole 60 in cheques can be withdrawn, since each method is limited by its own total.
    EXPECT_TRUE(withdraw("CH", "60").isEmpty());

    // After a closing only the movement since then is available.
    GenerateClosing(ctx(), "01", today, "ANA");
    // The closing takes in all movement up to it, so nothing is available afterwards.
    a = AvailableForWithdrawal(ctx());
    EXPECT_EQ(a.cash, Money());
    EXPECT_EQ(a.cheques, Money());
    // Every withdrawal and supply row is stamped with the closing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sgrsup WHERE nfecha IS NULL"), 0);

    // The first row by nreg is the 70 withdrawal. It takes the operator, register and branch from
    // the session and is dated today.
    db::Query q(conn(), "SELECT tipo, fpg, operador, caixa, filial, valor, obs, data FROM sgrsup ORDER BY nreg");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("tipo"), "G");
    EXPECT_EQ(q.str("operador"), "ANA");
    EXPECT_EQ(q.str("caixa"), "01");
    EXPECT_EQ(q.str("filial"), "001");
    EXPECT_EQ(q.money("valor"), Cm("70"));
    EXPECT_EQ(q.date("data"), today);
}

// The period starts at the register's last opening; supplies in another method never count as cash.
TEST_P(CashWithdrawalsTest, OpeningDateAndSuppliesByMethod) {
    const QDate today = ctx().clock().pegaData();
    // The cash entry from five days ago counts only while no later opening exists.
    entry("R$", "100", today.addDays(-5));
    entry("R$", "40", today);
    // A 500 supply by cheque, which is not part of the cash total.
    conn().execute("INSERT INTO sgrsup (data, tipo, fpg, caixa, valor, filial) VALUES (:d, 'P', 'CH', '01', 500, '001')",
                   {{":d", today}});
    // No opening is recorded, so both cash entries count: 100 + 40.
    EXPECT_EQ(AvailableForWithdrawal(ctx()).cash, Cm("140"));
    // An opening yesterday starts the period there, leaving only today's 40.
    conn().execute("INSERT INTO movcx (data, caixa, filial) VALUES (:d, '01', '001')", {{":d", today.addDays(-1)}});
    EXPECT_EQ(AvailableForWithdrawal(ctx()).cash, Cm("40"));
}

TEST_P(CashWithdrawalsTest, RefundConsumesTheCreditDocument) {
    // A sale credit of 80 on a note value of 80, with no tipo and no note number.
    credit(1, 700, 0, "80", "80", "");
    EXPECT_FALSE(FindCreditDocument(ctx(), true, 700).found);   // not a quote credit
    CreditDocument doc = FindCreditDocument(ctx(), false, 700);
    ASSERT_TRUE(doc.found);
    EXPECT_EQ(doc.nome, "José da Silva");
    EXPECT_EQ(doc.refundable(), Cm("80"));
    // Two cents above the note value is refused against the original value.
    EXPECT_EQ(RefusalOf([&] { RefundCredit(ctx(), doc, "R$", Cm("80,02")); }), refund_msg::kAboveOriginal);
    EXPECT_EQ(RefusalOf([&] { RefundCredit(ctx(), doc, "R$", Cm("0")); }), refund_msg::kNoValue);
    // A refund cannot be paid as customer credit.
    EXPECT_EQ(RefusalOf([&] { RefundCredit(ctx(), doc, "CL", Cm("10")); }), cash_msg::kMethod);
    EXPECT_EQ(count("SELECT COUNT(*) FROM caixa"), 0);

    // A partial refund leaves the rest as a new open credit of the same document.
    RefundCredit(ctx(), doc, "R$", Cm("30"));
    // The original document is settled at the refunded 30 and linked to its cash-book and finance
    // rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM credcl WHERE baixa = 'S' AND credito = 30 AND nregcx > 0 AND nregfin > 0"), 1);
    doc = FindCreditDocument(ctx(), false, 700);
    ASSERT_TRUE(doc.found);
    // The reopened document holds what was left: 80 − 30 = 50.
    EXPECT_EQ(doc.credito, Cm("50"));
    EXPECT_EQ(RefusalOf([&] { RefundCredit(ctx(), doc, "R$", Cm("50,02")); }), refund_msg::kAboveCredit);
    // Within the cent of tolerance only what the credit holds is consumed.
    RefundCredit(ctx(), doc, "R$", Cm("50,01"));
    // Paying 50,01 consumes the whole 50 of credit, so no open document remains.
    EXPECT_FALSE(FindCreditDocument(ctx(), false, 700).found);
    EXPECT_EQ(count("SELECT COUNT(*) FROM credcl WHERE baixa = 'N'"), 0);

    // The refunds are cash sales with a negative amount: they lower the register's balance.
    MovementQuery q;
    q.date = ctx().clock().pegaData();
    q.caixa = "01";
    // Both refunds lower the register: −(30 + 50,01) = −80,01. The cash paid counts the extra cent
    // even though the credit consumed stops at 50.
    EXPECT_EQ(Movimento(ctx(), q).saldo, -Cm("80,01"));
}

TEST_P(CashWithdrawalsTest, RefundRowsAndDescriptions) {
    // Quote credit 701; 702 is a sale credit with no note; 703 and 704 carry note numbers 4455 and
    // 4456.
    credit(1, 701, 0, "10", "10", "O");
    credit(2, 702, 0, "10", "10", "");
    credit(3, 703, 4455, "10", "10", "");
    credit(4, 704, 4456, "10", "10", "");
    credit(5, 705, 0, "10", "10", "", "2");   // already committed: not refundable
    EXPECT_FALSE(FindCreditDocument(ctx(), false, 705).found);
    // Expected texts for each refund: the credit-consumption row in the cash book, the payment
    // row, and the finance row. A note number switches the wording to "NF"; the cash refund with a
    // note reads "Devolução" where the card refund reads "Estorno".
    const struct {
        bool quote;
        int number;
        const char* fpg;
        const char* credit;
        const char* payment;
        const char* finance;
    } cases[] = {
        {true, 701, "R$", "ESTORNO/DEV REF CANCELAMENTO ORÇAMENTO 701", "Estorno Ref Cancelamento Orçamento 701",
         "ESTORNO REF CANC ORÇAMENTO 701 José da Silva"},
        {false, 702, "CH", "ESTORNO/DEVOLUÇÃO REF DEV VENDA 702", "Estorno CH Ref Dev Venda 702",
         "ESTORNO CH REF DEV VENDA 702 José da Silva"},
        {false, 703, "R$", "ESTORNO/DEVOLUÇÃO REF NF DEV VENDA 4455", "Devolução R$ Ref NF Dev Venda 4455",
         "DEVOLUÇÃO R$ REF NF DEV VENDA 4455 José da Silva"},
        {false, 704, "CC", "ESTORNO/DEVOLUÇÃO REF NF DEV VENDA 4456", "Estorno CC Ref NF Dev Venda 4456",
         "ESTORNO CC REF NF DEV VENDA 4456 José da Silva"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const CreditDocument doc = FindCreditDocument(ctx(), c.quote, c.number);
        ASSERT_TRUE(doc.found);
        RefundCredit(ctx(), doc, c.fpg, Cm("10"));
        // Quote credits are recorded by norc and sale credits by nped.
        const QString col = c.quote ? "norc" : "nped";
        const db::Params p{{":n", c.number}};
        // The credit-consumption row is the cash-book credit in method 'CL'.
        EXPECT_EQ(conn().scalar("SELECT descricao FROM caixa WHERE dc = 'C' AND fpg = 'CL' AND " + col + " = :n", p).toString(),
                  QString::fromUtf8(c.credit));
        // The payment row is the cash-book debit for the same document.
        EXPECT_EQ(conn().scalar("SELECT descricao FROM caixa WHERE dc = 'D' AND " + col + " = :n", p).toString(),
                  QString::fromUtf8(c.payment));
        db::Query m(conn(), "SELECT descricao, fpg, vlpgto, tipo, baixa, ndocto, caixa, ccusto FROM movfin WHERE " + col + " = :n");
        m.bind(p).exec();
        ASSERT_TRUE(m.next());
        EXPECT_EQ(m.str("descricao"), QString::fromUtf8(c.finance));
        EXPECT_EQ(m.str("fpg"), c.fpg);
        EXPECT_EQ(m.money("vlpgto"), -Cm("10"));
        EXPECT_EQ(m.str("caixa"), "01");
        // Only the documents with a note number, 703 and 704, fill ndocto.
        EXPECT_EQ(m.str("ndocto").isEmpty(), c.number < 703);
        // Each refund of the full 10 consumes its document.
        EXPECT_FALSE(FindCreditDocument(ctx(), c.quote, c.number).found);
    }
}

}  // namespace

ZC_DB_TEST_SUITE(CashWithdrawalsTest);
