/*
 * Checks the counter-form helpers against the CounterDbTest rows: the stock check that asks about
 * or refuses lines without balance and takes them out, the net weight written to the header, the
 * discount and quantity checks, the number for an order dated in the past, and the questions asked
 * before a new line. Each test builds an OrderEngine on the fixture's context and answers every
 * prompt with a ScriptedInteraction fixed to yes or no, whose questions and messages it then reads
 * back.
 */
#include "CounterFixture.h"
#include "core/Interaction.h"
#include "orders/CounterItems.h"
#include "orders/OrderEngine.h"

using namespace zc;
using namespace zc::orders;

namespace {

// Builds a product line whose VALOR comes from OrderEngine::lineValue; 5 units at 45 give 225,
// which with 2 at 30 makes the header total of 285 in the first test.
AuxPed itemLine(const char* nbook, const char* title, int qtde, int prlista, int prunit) {
    AuxPed l;
    l.NBOOK = QString::fromLatin1(nbook);
    l.TITULO = QString::fromLatin1(title);
    l.TPPROD = QStringLiteral("L");
    l.QTDE = qtde;
    l.PRLISTA = Money::fromUnits(prlista);
    l.PRUNIT = Money::fromUnits(prunit);
    l.VALOR = OrderEngine::lineValue(l.PRUNIT, qtde);
    return l;
}

}  // namespace

class CounterItemsTest : public CounterDbTest {};

// 000010 has a balance of 4 (3 available plus 1 in dp, none reserved) against 5 wanted; answering
// no takes the line out, the call returns 1 and the header drops to the remaining 2 x 30 = 60.
TEST_P(CounterItemsTest, LineWithoutBalanceIsAskedAndNoTakesItOut) {
    OrderEngine engine(*ctx);
    engine.NewOrderHeader();
    engine.AddItem(itemLine("000020", "DOM CASMURRO", 2, 30, 30));   // 10 - 2 reserved: enough
    engine.AddItem(itemLine("000010", "O NOME DA ROSA", 5, 50, 45));  // 3 + 1 in deposit: balance -1
    ASSERT_EQ(engine.header().TOTALNF, Money::fromUnits(285));

    core::ScriptedInteraction no(false);
    EXPECT_EQ(ChecaIncSemEstoque(*ctx, no, engine, 0, false), 1);
    ASSERT_EQ(no.questions.size(), 1);
    EXPECT_EQ(no.questions.first(), QStringLiteral("000010 O NOME DA ROSA\rEstoque: 4 - Reservas: 0  = Saldo: 4\r"
                                                   "Quantidade a incluir: 5\rNão há estoque disponível para esta operação. Incluir?"));
    ASSERT_EQ(engine.activeLines().size(), 1u);
    EXPECT_EQ(engine.header().TOTALNF, Money::fromUnits(60));
    EXPECT_EQ(engine.header().QTDE, 2);
}

// With the last argument true no question is asked: each short line gets a message and is taken
// out although the interaction would answer yes. 000099 has no stock row and is shown with all
// zeros, so both lines go and the call returns 2.
TEST_P(CounterItemsTest, BlockingCompanyRemovesWithErrorAndMissingRowCountsAsNoStock) {
    OrderEngine engine(*ctx);
    engine.NewOrderHeader();
    engine.AddItem(itemLine("000010", "O NOME DA ROSA", 5, 50, 50));
    engine.AddItem(itemLine("000099", "SEM ESTOQUE", 1, 10, 10));
    core::ScriptedInteraction yes(true);
    EXPECT_EQ(ChecaIncSemEstoque(*ctx, yes, engine, 0, true), 2);
    EXPECT_TRUE(yes.questions.isEmpty());
    ASSERT_EQ(yes.messages.size(), 2);
    EXPECT_TRUE(yes.messages[0].endsWith(QStringLiteral("Não há saldo disponível para esta operação.")));
    EXPECT_TRUE(yes.messages[1].contains(QStringLiteral("Estoque: 0 - Reservas: 0  = Saldo: 0")));
    EXPECT_TRUE(engine.lines().empty());
    EXPECT_TRUE(engine.header().TOTALNF.isZero());
}

// Checking starts at index 1, so only 000020 (1 wanted, 8 free) is looked at and the short 000010
// line at index 0 stays.
TEST_P(CounterItemsTest, OnlyLinesFromTheGivenOneAreChecked) {
    OrderEngine engine(*ctx);
    engine.NewOrderHeader();
    engine.AddItem(itemLine("000010", "O NOME DA ROSA", 5, 50, 50));
    engine.AddItem(itemLine("000020", "DOM CASMURRO", 1, 30, 30));
    core::ScriptedInteraction no(false);
    EXPECT_EQ(ChecaIncSemEstoque(*ctx, no, engine, 1, false), 0);
    EXPECT_EQ(engine.activeLines().size(), 2u);
}

// 2 x 1000 g plus 500 g is 2500 g, written as 2,5 kg; after 000020's weight is set to 0 the call
// returns false and shows a message.
TEST_P(CounterItemsTest, NetWeightInKilogramsWithDecimalComma) {
    OrderEngine engine(*ctx);
    engine.NewOrderHeader();
    engine.AddItem(itemLine("000010", "O NOME DA ROSA", 2, 50, 50));   // 2 x 1000 g
    engine.AddItem(itemLine("000020", "DOM CASMURRO", 1, 30, 30));     // 500 g
    core::ScriptedInteraction ui(true);
    EXPECT_TRUE(CalcPesoLiq(*ctx, ui, engine));
    EXPECT_EQ(engine.header().PLIQ, QStringLiteral("2,5"));

    conn().execute("UPDATE livros SET peso = 0 WHERE nbook = '000020'");
    EXPECT_FALSE(CalcPesoLiq(*ctx, ui, engine));
    EXPECT_EQ(ui.messages.last(),
              QStringLiteral("O produto 000020 - DOM CASMURRO\restá sem peso cadastrado. Corrija ante de continuar"));
}

// With only the discounted line, both checks return false. After a line with equal list and unit
// price and quantity 0 is added, SemDesconto asks and returns true on a no, and TemNegativo
// returns true with a message.
TEST_P(CounterItemsTest, ValidationChecks) {
    OrderEngine engine(*ctx);
    engine.NewOrderHeader();
    engine.AddItem(itemLine("000010", "O NOME DA ROSA", 1, 50, 45));
    core::ScriptedInteraction no(false);
    EXPECT_FALSE(SemDesconto(no, engine));
    EXPECT_FALSE(TemNegativo(no, engine));
    engine.AddItem(itemLine("000020", "DOM CASMURRO", 0, 30, 30));
    EXPECT_TRUE(SemDesconto(no, engine));
    EXPECT_EQ(no.questions.last(), QStringLiteral("Existem itens sem desconto. Continuar?"));
    EXPECT_TRUE(TemNegativo(no, engine));
    EXPECT_EQ(no.messages.last(), QStringLiteral("A quantidade não pode ser zerada ou negativa"));
}

// Order 10 is dated the day before d and orders 11 and 12 today; asking for d gives 13, past the
// taken 11 and 12, and asking for a day before all three orders gives 1.
TEST_P(CounterItemsTest, OldDateNumberSkipsTakenNumbers) {
    const QDate d = today.addDays(-30);
    conn().execute("INSERT INTO ctr (nped, op, dtped) VALUES (10, '2', :d)", {{":d", d.addDays(-1)}});
    conn().execute("INSERT INTO ctr (nped, op, dtped) VALUES (11, '2', :d)", {{":d", today}});
    conn().execute("INSERT INTO ctr (nped, op, dtped) VALUES (12, '2', :d)", {{":d", today}});
    EXPECT_EQ(NPedAntigo(*ctx, d), 13);
    EXPECT_EQ(NPedAntigo(*ctx, d.addDays(-10)), 1);
}

// ConfirmNewLine returns false when its one question is answered no, and when a supplier gets the
// pending-order message.
TEST_P(CounterItemsTest, QuestionsBeforeANewLine) {
    OrderEngine engine(*ctx);
    engine.NewOrderHeader();
    NewLineCheck c;
    c.modeWord = QStringLiteral("Venda");
    c.vOp = QStringLiteral("2");
    c.partyKind = QStringLiteral("CL");
    c.nbook = QStringLiteral("000010");
    core::AxExameRow held;
    held.nbook = QStringLiteral("000010");
    c.examRows << held;
    core::ScriptedInteraction no(false);
    EXPECT_FALSE(ConfirmNewLine(no, engine, c));
    EXPECT_EQ(no.questions.first(),
              QStringLiteral("O cliente possui este produto em exame/reserva.\rIncluir, mantendo o exame/reserva anterior?"));

    // A supplier with the product pending gets a message and no line.
    c.partyKind = QStringLiteral("FF");
    core::ScriptedInteraction yes(true);
    EXPECT_FALSE(ConfirmNewLine(yes, engine, c));
    EXPECT_EQ(yes.messages.first(), QStringLiteral("Existe pedido em aberto deste produto"));

    // Sold-out products in a quote, imported products without exchange rate in a purchase.
    NewLineCheck q;
    q.modeWord = QStringLiteral("Orçamento");
    q.partyKind = QStringLiteral("CL");
    q.nbook = QStringLiteral("000020");
    q.statcd = QStringLiteral("X");
    EXPECT_FALSE(ConfirmNewLine(no, engine, q));
    EXPECT_EQ(no.questions.last(), QStringLiteral("Este produto está esgotado ou fora de estoque. Incluir?"));
    NewLineCheck p;
    p.modeWord = QStringLiteral("Compra");
    p.partyKind = QStringLiteral("FF");
    p.nbook = QStringLiteral("000030");
    // A purchase of a US$ product with no vCambio asks before adding; once vCambio is set, the
    // same call returns true even with an interaction that answers no.
    p.moeda = QStringLiteral("US$");
    EXPECT_FALSE(ConfirmNewLine(no, engine, p));
    EXPECT_TRUE(no.questions.last().startsWith(QStringLiteral("Você vai incluir um produto importado")));
    p.vCambio = Money::fromDouble(5.2);
    EXPECT_TRUE(ConfirmNewLine(no, engine, p));
}

ZC_DB_TEST_SUITE(CounterItemsTest);
