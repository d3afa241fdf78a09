// The goods a seller holds on exam: the check, and the link that ties order lines to exam lines
// without ever settling an exam line beyond what it holds.
#include "SellersFixture.h"

#include "core/Interaction.h"
#include "orders/OrderEngine.h"
#include "orders/SellerExamStock.h"

using namespace zc;
using namespace zc::orders;

class SellerExamStockTest : public SellersDbTest {
protected:
    // An order in memory of one line of the product at the price.
    void line(OrderEngine& e, const char* nbook, int qtde, double prunit = 30) {
        AuxPed l;
        l.NBOOK = QString::fromLatin1(nbook);
        l.QTDE = qtde;
        l.PRLISTA = Money::fromDouble(30);
        l.PRUNIT = Money::fromDouble(prunit);
        l.VALOR = OrderEngine::lineValue(l.PRUNIT, qtde);
        l.VICMS = Money::fromDouble(qtde * 1.1);
        e.AddItem(l);
    }
    std::vector<const AuxPed*> active(OrderEngine& e) {
        std::vector<const AuxPed*> out;
        for (AuxPed* l : e.activeLines()) out.push_back(l);
        return out;
    }
};

TEST_P(SellerExamStockTest, CheckCountsOpenLinesOnlyAndStopsAtTheFirstShortLine) {
    addOrder(10, "1", "CV1", "V1", {{"000011", 5, 3}, {"000012", 4, 4}});
    conn().execute("UPDATE movcli SET baixa = 'N' WHERE nbook = '000012'");   // settled: counts nothing
    addOrder(11, "1", "CV2", "V2", {{"000012", 9, 0}});                       // another seller's
    core::ScriptedInteraction ui;
    EXPECT_EQ(SellerExamOpenQuantity(*ctx, "CV1", "000011"), 2);
    EXPECT_TRUE(SellerHasExamStock(*ctx, ui, "Venda Crediário", "CV1", "000011", 2));
    EXPECT_FALSE(SellerHasExamStock(*ctx, ui, "Venda Crediário", "CV1", "000011", 3));
    OrderEngine e(*ctx);
    line(e, "000012", 1);
    line(e, "000011", 9);
    EXPECT_FALSE(CheckSellerExamStock(*ctx, ui, "Venda Crediário", "CV1", e));
    ASSERT_EQ(ui.messages.size(), 2);   // one for the single check, one for the order
    EXPECT_EQ(ui.messages.last(), "O vendedor não dispõe do produto 000012 em exame para atender esta operação.");
    EXPECT_EQ(SellerExamAccount(*ctx, "V2"), "CV2");
}

TEST_P(SellerExamStockTest, LineNeedingSeveralExamLinesIsSplitOnePerExamLine) {
    struct Case {
        const char* what;
        std::vector<int> open;          // open quantities of the exam lines, in nreg order
        int qtde;
        std::vector<std::pair<int, int>> parts;   // (exam line index, quantity) of the order lines
    };
    const Case cases[] = {
        {"one line covers it", {5}, 4, {{0, 4}}},
        {"2 and 5 for 4: 2 from the first, 2 from the second", {2, 5}, 4, {{0, 2}, {1, 2}}},
        {"2 and 1 for 3: never 3 on the line holding 1", {2, 1}, 3, {{0, 2}, {1, 1}}},
        {"not held: left unlinked", {1}, 3, {{-1, 3}}},
    };
    int nped = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn().execute("DELETE FROM movcli");
        conn().execute("DELETE FROM ctr");
        QList<int> exam;
        for (int open : c.open) exam << addOrder(++nped, "1", "CV1", "V1", {{"000011", open, 0}}).first();
        OrderEngine e(*ctx);
        line(e, "000011", c.qtde);
        const Money total = e.header().TOTALNF, icms = e.header().VLICMS;
        LinkItemsToSellerExam(*ctx, e, "CV1", "Venda");
        const auto lines = active(e);
        ASSERT_EQ(lines.size(), c.parts.size());
        Money vicms;
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto [idx, q] = c.parts[i];
            EXPECT_EQ(lines[i]->QTDE, q);
            EXPECT_EQ(lines[i]->NREGANT, idx < 0 ? 0 : exam[idx]);
            EXPECT_EQ(lines[i]->OPANT, idx < 0 ? QString() : QStringLiteral("1"));
            vicms = vicms + lines[i]->VICMS;
        }
        // The split keeps the order's value and taxes.
        EXPECT_EQ(e.header().TOTALNF, total);
        EXPECT_EQ(e.header().VLICMS, icms);
        EXPECT_EQ(vicms, Money::fromDouble(c.qtde * 1.1));
    }
}

TEST_P(SellerExamStockTest, DonationTakesTheExamLinePricesAndTheTotalsFollow) {
    const int exam = addOrder(10, "1", "CV1", "V1", {{"000011", 5, 0}}).first();
    conn().execute("UPDATE movcli SET prlista = 30, prunit = 24, desconto = 20 WHERE nreg = :r", {{":r", exam}});
    OrderEngine e(*ctx);
    line(e, "000011", 2, 30);
    EXPECT_EQ(e.header().TOTALNF, Money::fromUnits(60));
    LinkItemsToSellerExam(*ctx, e, "CV1", "Doação");
    const AuxPed& l = *active(e).front();
    EXPECT_EQ(l.NREGANT, exam);
    EXPECT_EQ(l.PRUNIT, Money::fromUnits(24));
    EXPECT_DOUBLE_EQ(l.DESCONTO, 20);
    EXPECT_EQ(l.VALOR, Money::fromUnits(48));
    EXPECT_EQ(e.header().TOTALNF, Money::fromUnits(48));
    // A sale keeps its own prices.
    OrderEngine s(*ctx);
    line(s, "000011", 2, 30);
    LinkItemsToSellerExam(*ctx, s, "CV1", "Venda");
    EXPECT_EQ(active(s).front()->PRUNIT, Money::fromUnits(30));
}

ZC_DB_TEST_SUITE(SellerExamStockTest);
