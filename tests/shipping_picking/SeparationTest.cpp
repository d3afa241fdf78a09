// Separation by product and by order, and the conference of an order: what each step writes to the
// order lines, the branch's stock counter and the picking rows, and what a refusal leaves untouched.
#include "PickingFixture.h"

#include "shipping/picking/OrderConference.h"
#include "shipping/picking/OrderSeparation.h"
#include "shipping/picking/PickingLists.h"
#include "shipping/picking/ProductSeparation.h"

using namespace zc;
using namespace zc::shipping;

// The helpers read back the three places a separation writes: the order line, the branch's stock
// counter and the picking row.
class SeparationTest : public test::PickingTest {
protected:
    // addQuote returns the nreg of its first line; later lines of the same quote follow as nreg +
    // 1 and so on, as the spread test uses.
    int lineSep(int nreg) { return value("SELECT qtsep FROM orc WHERE nreg = :r", {{":r", nreg}}).toInt(); }
    int stockSep(const QString& nbook = QStringLiteral("000001")) {
        // Only branch '01' is read, so stock counters of other branches are not counted here.
        return value("SELECT qtsep FROM estoque WHERE nbook = :b AND filial = '01'", {{":b", nbook}}).toInt();
    }
    QString pickRow(int nped) {
        // Gives "qtsep/separado" with '-' for a NULL mark, for example "2/S" once a line is
        // complete and "0/-" after an undo. It reads a single row, so it suits orders that have
        // one picking row.
        return value("SELECT qtsep || '/' || COALESCE(separado, '-') FROM axitsep WHERE nped = :n", {{":n", nped}}).toString();
    }
};

TEST_P(SeparationTest, ProductSeparationFollowsTheListAndUndoes) {
    setStock("000001", 10);
    const int a = addQuote(11, "000100", minutesAgo(30), {{"000001", 2}});
    const int b = addQuote(12, "000200", minutesAgo(20), {{"000001", 3}});
    ASSERT_EQ(PickingLists(ctx()).BuildNumberedList(false).number, 1);

    ProductSeparation sep(ctx());
    // The open list is number 1, the one just built.
    ASSERT_EQ(sep.list(), 1);
    // Order 11 is older (30 minutes against 20), so its line is served first.
    ASSERT_EQ(sep.load("000001"), ProductSeparation::LoadOutcome::Shown);
    EXPECT_EQ(sep.line().nped, 11);
    EXPECT_EQ(sep.separate(3).message, kMsgQtdeMaior);   // more than the line still needs
    EXPECT_EQ(lineSep(a), 0);
    ASSERT_TRUE(sep.separate(2).done);
    EXPECT_EQ(lineSep(a), 2);
    // The stock counter rises by the 2 separated, and the picking row is marked complete.
    EXPECT_EQ(stockSep(), 2);
    EXPECT_EQ(pickRow(11), "2/S");

    // The next search starts at the order still waiting; -2 is refused once only 1 is separated.
    ASSERT_EQ(sep.load("000001"), ProductSeparation::LoadOutcome::Shown);
    EXPECT_EQ(sep.line().nped, 12);
    // After 1 is separated, -2 would take back more than there is; -1 brings the line back to 0,
    // takes it off the stock counter (back to 2) and clears the 'S' mark.
    ASSERT_TRUE(sep.separate(1).done);
    EXPECT_EQ(sep.separate(-2).message, kMsgQtdeMaior);
    ASSERT_TRUE(sep.separate(-1).done);
    EXPECT_EQ(lineSep(b), 0);
    EXPECT_EQ(stockSep(), 2);
    EXPECT_EQ(pickRow(12), "0/-");
    // Separating all 3 leaves nothing waiting, and the list then closes itself, so no open list
    // remains.
    ASSERT_TRUE(sep.separate(3).done);
    EXPECT_EQ(sep.load("000001"), ProductSeparation::LoadOutcome::NoneWaiting);
    EXPECT_EQ(PickingLists(ctx()).OldestOpenList(), 0);
}

TEST_P(SeparationTest, ProductSeparationServesQuotesAndBranchOrdersOfOneList) {
    setStock("000001", 10);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 1}});
    const int branchLine = addBranchOrder(20, minutesAgo(20), {{"000001", 2}});
    // A quote line and a branch-order line of the same product land in one list as 2 rows.
    ASSERT_EQ(PickingLists(ctx()).BuildNumberedList(false).rows, 2);
    ProductSeparation sep(ctx());
    ASSERT_EQ(sep.load("000001"), ProductSeparation::LoadOutcome::Shown);
    ASSERT_TRUE(sep.separate(1).done);
    ASSERT_EQ(sep.load("000001"), ProductSeparation::LoadOutcome::Shown);
    EXPECT_TRUE(sep.line().branchOrder);
    // The branch order is told apart by the branchOrder flag, and its party is the branch code
    // "02".
    EXPECT_EQ(sep.line().cliforn, "02");
    ASSERT_TRUE(sep.separate(2).done);
    EXPECT_EQ(value("SELECT qtsep FROM pedfil WHERE nreg = :r", {{":r", branchLine}}).toInt(), 2);
    // Both kinds add to the same stock counter: 1 + 2 = 3.
    EXPECT_EQ(stockSep(), 3);
}

TEST_P(SeparationTest, ProductSeparationSkipsLinesSeparatedElsewhere) {
    setStock("000001", 10);
    const int a = addQuote(11, "000100", minutesAgo(30), {{"000001", 2}});
    ASSERT_EQ(PickingLists(ctx()).BuildNumberedList(false).number, 1);
    // Writing qtsep directly stands for a separation done on another screen, so load() reports
    // AlreadySeparated instead of showing the line.
    conn().execute("UPDATE orc SET qtsep = 2 WHERE nreg = :r", {{":r", a}});
    ProductSeparation sep(ctx());
    EXPECT_EQ(sep.load("000001"), ProductSeparation::LoadOutcome::AlreadySeparated);
    // A wrong number typed for the forced close changes nothing.
    EXPECT_FALSE(sep.closeList(2).closed);
    EXPECT_EQ(PickingLists(ctx()).OldestOpenList(), 1);
    EXPECT_TRUE(sep.closeList(1).closed);
    EXPECT_EQ(PickingLists(ctx()).OldestOpenList(), 0);
}

TEST_P(SeparationTest, OrderSeparationSpreadsOverTheProductsLines) {
    setStock("000001", 10);
    // The two lines ask 3 and 2 of the same product, with nregs first and first + 1.
    const int first = addQuote(11, "000100", minutesAgo(30), {{"000001", 3}, {"000001", 2}});
    ASSERT_EQ(PickingLists(ctx()).BuildCustomerList(false).rows, 2);
    OrderSeparation sep(ctx());
    // loadOrder and include return an empty string on success and the refusal message otherwise.
    ASSERT_EQ(sep.loadOrder(11), "");
    // 000002 is not in order 11, so it is refused as not reserved.
    EXPECT_EQ(sep.include("000002", 1), kMsgProdutoNaoReservado);
    // The 4 units fill the first line up to its 3, and the remaining 1 goes to the second line.
    ASSERT_EQ(sep.include("000001", 4), "");
    EXPECT_EQ(lineSep(first), 3);
    EXPECT_EQ(lineSep(first + 1), 1);
    EXPECT_EQ(stockSep(), 4);
    EXPECT_EQ(count("SELECT SUM(qtsep) FROM axitsep WHERE nped = 11"), 4);
    // Taking one back empties the first line that has a separated quantity only by that one.
    ASSERT_EQ(sep.include("000001", -1), "");
    EXPECT_EQ(lineSep(first), 2);
    EXPECT_EQ(lineSep(first + 1), 1);
    EXPECT_EQ(stockSep(), 3);
    // After the undo the lines hold 2 of 3 and 1 of 2, so neither is complete and no picking row
    // keeps its mark. The header total is 3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM axitsep WHERE nped = 11 AND separado IS NOT NULL"), 0);
    EXPECT_EQ(sep.header().qtsep, 3);
}

TEST_P(SeparationTest, OrderSeparationRefusalsWriteNothing) {
    setStock("000001", 2);
    const int line = addQuote(11, "000100", minutesAgo(30), {{"000001", 5}});
    // The quote built with the extra empty argument is later refused by loadOrder with
    // kMsgPedidoAbertoFinalizado.
    addQuote(12, "000100", minutesAgo(30), {{"000001", 1}}, "");
    OrderSeparation sep(ctx());
    // include() before any order is loaded only asks for an order or a customer.
    EXPECT_EQ(sep.include("000001", 1), kMsgSelecionePedidoCliente);
    EXPECT_EQ(sep.loadOrder(99), kMsgPedidoNaoEncontrado);
    EXPECT_EQ(sep.loadOrder(12), kMsgPedidoAbertoFinalizado);
    ASSERT_EQ(sep.loadOrder(11), "");
    // Only 2 are in stock, so separating 3 is refused with kMsgQtdeEstoque.
    EXPECT_EQ(sep.include("000001", 3), kMsgQtdeEstoque);
    // -1 with nothing separated is refused with a message that ends in the fixed sentence below.
    // Neither refusal writes anything, as the next two checks confirm.
    EXPECT_TRUE(sep.include("000001", -1).endsWith("\rNão foi possível separar o produto. Verifique."));
    EXPECT_EQ(lineSep(line), 0);
    EXPECT_EQ(stockSep(), 0);
}

TEST_P(SeparationTest, PartyLoadServesAllOpenOrdersButOffersNoInvoice) {
    setStock("000001", 10);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 1}});
    addQuote(12, "000100", minutesAgo(20), {{"000001", 1}});
    OrderSeparation sep(ctx());
    // Customer 000200 has no open order, so loading by party reports that nothing is pending.
    EXPECT_EQ(sep.loadParty("000200"), kMsgSemPendencias);
    ASSERT_EQ(sep.loadParty("000100"), "");
    // The party header adds up both open orders of 000100: 1 + 1 = 2. The 2 units included then
    // cover one line in each order.
    EXPECT_EQ(sep.header().qtde, 2);
    ASSERT_EQ(sep.include("000001", 2), "");
    EXPECT_EQ(count("SELECT SUM(qtsep) FROM orc"), 2);
    // A party load never allows invoicing; nullptr is passed when no reason is wanted.
    EXPECT_FALSE(sep.mayInvoice(nullptr));
}

TEST_P(SeparationTest, BranchModeSeparatesOrdersOfOtherBranchesAndNeverInvoices) {
    setStock("000002", 10);
    const int line = addBranchOrder(20, minutesAgo(30), {{"000002", 2}});
    OrderSeparation sep(ctx());
    // In the default mode order 20 is not found; the Filial mode loads branch orders and names the
    // branch in the header.
    EXPECT_EQ(sep.loadOrder(20), kMsgPedidoNaoEncontrado);   // not a quote
    sep.setMode(OrderSeparation::Mode::Filial);
    ASSERT_EQ(sep.loadOrder(20), "");
    EXPECT_EQ(sep.header().nome, "Filial Sul");
    ASSERT_EQ(sep.include("000002", 2), "");
    EXPECT_EQ(value("SELECT qtsep FROM pedfil WHERE nreg = :r", {{":r", line}}).toInt(), 2);
    QString why;
    // Invoicing is refused in branch mode, with kMsgUseTransfSaida as the reason.
    EXPECT_FALSE(sep.mayInvoice(&why));
    EXPECT_EQ(why, kMsgUseTransfSaida);
}

TEST_P(SeparationTest, InvoicingRulesOfOrderSeparation) {
    addQuote(11, "000100", minutesAgo(30), {{"000001", 1, 0, 1}});
    // Order 11 is fully separated and may be invoiced. Order 12, built with the extra "P" and "EX"
    // arguments, is refused with kMsgUseExame. Order 13 has only 1 of 2 separated.
    addQuote(12, "000100", minutesAgo(30), {{"000001", 1, 0, 1}}, "P", "EX");
    addQuote(13, "000100", minutesAgo(30), {{"000001", 2, 0, 1}});
    OrderSeparation sep(ctx());
    QString why;
    ASSERT_EQ(sep.loadOrder(11), "");
    EXPECT_TRUE(sep.mayInvoice(&why));
    ASSERT_EQ(sep.loadOrder(12), "");
    EXPECT_FALSE(sep.mayInvoice(&why));
    EXPECT_EQ(why, kMsgUseExame);
    ASSERT_EQ(sep.loadOrder(13), "");
    // why is cleared so that the empty-reason check for order 13 is not fooled by the kMsgUseExame
    // left from order 12.
    why.clear();
    EXPECT_FALSE(sep.mayInvoice(&why));
    EXPECT_EQ(why, "");
}

TEST_P(SeparationTest, ConferenceMarksOnlyAnOrderThatMatches) {
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3, 0, 3}, {"000002", 1, 0, 1}});
    OrderConference conf(ctx());
    // An empty callback is passed because the order has not been conferred yet, so no question
    // comes up.
    ASSERT_EQ(conf.load(11, {}), "");
    // 000003 was never separated in this order, and 4 exceeds the 3 separated for 000001; both
    // includes are refused.
    EXPECT_EQ(conf.include("000003", 1), kMsgNaoSeparado);
    EXPECT_EQ(conf.include("000001", 4), kMsgMaiorQueSeparada);
    ASSERT_EQ(conf.include("000001", 2), "");
    ASSERT_EQ(conf.include("000002", 1), "");
    OrderConference::FinishResult r = conf.finish();
    EXPECT_EQ(r.outcome, OrderConference::Outcome::Differs);
    // Only 000001 is listed, because 000002 matches (1 of 1). The message is built from
    // '\r'-separated pieces: the code, the catalogue number and title, then separated against
    // conferred.
    EXPECT_EQ(r.message, "A Quantidade conferida difere da quantidade separada:\r\r000001 9788500000011 - DOM CASMURRO\r"
                         "Separado: 3   Conferido: 2\r");
    EXPECT_TRUE(value("SELECT conf FROM ctrped WHERE nped = 11").isNull());

    // One more unit separated meanwhile: reported, and it waits to be conferred.
    conn().execute("UPDATE orc SET qtsep = 4, qtde = 4 WHERE nped = 11 AND nbook = '000001'");
    // Now 4 are separated and 2 + 1 = 3 are conferred, so finish() reports MoreSeparated. The
    // header counts 5 separated, 4 + 1 from the other product.
    ASSERT_EQ(conf.include("000001", 1), "");
    r = conf.finish();
    EXPECT_EQ(r.outcome, OrderConference::Outcome::MoreSeparated);
    EXPECT_EQ(conf.header().qtsep, 5);
    // A further unit makes 4 conferred against 4 separated, so the order is conferred and marked
    // 'S'.
    ASSERT_EQ(conf.include("000001", 1), "");
    EXPECT_EQ(conf.finish().outcome, OrderConference::Outcome::Conferred);
    EXPECT_EQ(value("SELECT conf FROM ctrped WHERE nped = 11").toString(), "S");

    // A new conference of a conferred order clears the mark only when asked to.
    EXPECT_EQ(conf.load(11, [](const QString&) { return false; }), "");
    EXPECT_FALSE(conf.loaded());
    EXPECT_EQ(value("SELECT conf FROM ctrped WHERE nped = 11").toString(), "S");
    ASSERT_EQ(conf.load(11, [](const QString& q) { return q == kMsgJaConferido; }), "");
    EXPECT_TRUE(value("SELECT conf FROM ctrped WHERE nped = 11").isNull());
}

TEST_P(SeparationTest, ConferenceNamesAProductMissingFromTheCatalogue) {
    // Product 000009 is not in the catalogue, so the difference message uses a fixed placeholder
    // title instead of a real one.
    addQuote(11, "000100", minutesAgo(30), {{"000009", 2, 0, 2}});
    OrderConference conf(ctx());
    ASSERT_EQ(conf.load(11, {}), "");
    EXPECT_EQ(conf.finish().message, "A Quantidade conferida difere da quantidade separada:\r\r000009 Titulo órfao - Chamar suporte\r"
                                     "Separado: 2   Conferido: 0\r");
}

TEST_P(SeparationTest, CompanyRequiringConferenceRefusesSeparatingConferredOrders) {
    // With fatconf = 1 on branch 01 and the order already marked conferred, loadOrder refuses to
    // separate it with kMsgPedidoConferido.
    conn().execute("UPDATE empresa SET fatconf = 1 WHERE filial = '01'");
    setStock("000001", 10);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 2}});
    conn().execute("UPDATE ctrped SET conf = 'S' WHERE nped = 11");
    OrderSeparation sep(ctx());
    EXPECT_EQ(sep.loadOrder(11), kMsgPedidoConferido);
}

ZC_DB_TEST_SUITE(SeparationTest);
