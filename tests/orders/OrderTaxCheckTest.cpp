/*
 * Checks how order-level costs are spread over the items and how the tax check of a whole order
 * reports its results. Each test fills an OrderEngine with lines through the fixture's add helper
 * and sets header costs. It then calls ProrateOrderCostsToItems, ProrateOrderCosts or
 * CheckOrderTaxes and reads the line and header fields back. CheckOrderTaxes gets its tax tables
 * built in code, and a ScriptedInteraction records the messages the check shows.
 */
#include "OrderTestSupport.h"
#include "core/Interaction.h"
#include "orders/OrderTaxCheck.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using test::M;

namespace {

// Each test gets a fresh in-memory context and an engine with a new order header.
class OrderTaxCheckTest : public ::testing::Test {
protected:
    void SetUp() override { engine.NewOrderHeader(); }
    // Builds one line of quantity 1 whose list price, unit price and value are all the given
    // amount. The title is made from the product code, so the expected messages can name each line
    // by code and title.
    void add(const char* valor, const char* nbook = "000001", const char* tpprod = "L", const char* isbn = "9788535910667") {
        AuxPed l;
        l.NBOOK = nbook;
        l.TITULO = QStringLiteral("TITULO ") + nbook;
        l.ISBN = isbn;
        l.TPPROD = tpprod;
        l.QTDE = 1;
        l.PRLISTA = l.PRUNIT = l.VALOR = M(valor);
        engine.AddItem(l);
    }
    // Collects the freight share of each line in line order, so a whole split can be compared in
    // one assertion.
    std::vector<Money> freights() {
        std::vector<Money> v;
        for (const AuxPed& l : engine.lines()) v.push_back(l.VFRETE);
        return v;
    }
    std::unique_ptr<core::AppContext> ctx = test::memoryContext();
    OrderEngine engine{*ctx};
};

TEST_F(OrderTaxCheckTest, CostsAreSharedByLineValueWithTheRestOnTheLargestLine) {
    // Each case gives line values, an order freight and the expected freight shares. Shares follow
    // each line's part of the line total, are cut to cents, and the cent left over goes to the
    // largest line. For example, 20/50/30 with 10.01 gives 2, 5 and 3, and the leftover 0.01 lands
    // on the 50 line. With three equal lines of 10 and freight 10, each share is 3.33 and the
    // first line takes the extra cent.
    struct Case { std::vector<const char*> values; const char* freight; std::vector<const char*> shares; };
    const Case cases[] = {
        {{"10", "10", "10"}, "10", {"3.34", "3.33", "3.33"}},
        {{"100", "100", "100"}, "30", {"10", "10", "10"}},
        {{"20", "50", "30"}, "10.01", {"2", "5.01", "3"}},
        {{"1", "1", "1", "97"}, "0.05", {"0", "0", "0", "0.05"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freight);
        // The header and the items are reset for each case so that earlier lines and costs do not
        // carry over.
        engine.NewOrderHeader();
        engine.ClearItems();
        for (const char* v : c.values) add(v);
        // Taxes in the note total must not thin the shares out.
        engine.header().TOTALNF += M("45");
        // The first argument goes to the other-costs field and the second to freight, as the next
        // test shows through VOUTRO.
        engine.SetOrderFreightAndCosts(Money(), M(c.freight));
        ProrateOrderCostsToItems(engine);
        std::vector<Money> expected;
        for (const char* s : c.shares) expected.push_back(M(s));
        EXPECT_EQ(freights(), expected);
        // Spreading must leave the header freight in place.
        EXPECT_EQ(engine.header().VLFRETE, M(c.freight));
    }
}

TEST_F(OrderTaxCheckTest, EveryCostKindIsSharedAndTheNoteTotalKept) {
    add("60");
    add("40");
    engine.header().VLSEG = M("1");
    // 100 in lines plus insurance 1, other costs 2.50 and freight 7 gives the 110.50 checked
    // below.
    engine.SetOrderFreightAndCosts(M("2.50"), M("7"));
    const Money total = engine.header().TOTALNF;
    EXPECT_EQ(total, M("110.50"));
    ProrateOrderCostsToItems(engine);
    EXPECT_EQ(engine.lines()[0].VSEG + engine.lines()[1].VSEG, M("1"));
    // The other costs of 2.50 split 60/40 come to exactly 1.50 and 1.00.
    EXPECT_EQ(engine.lines()[0].VOUTRO, M("1.50"));
    EXPECT_EQ(engine.lines()[1].VOUTRO, M("1"));
    // The note total must not change when costs move from the header to the lines, nor when the
    // totals are rebuilt from those lines.
    EXPECT_EQ(engine.header().TOTALNF, total);
    engine.RebuildOrderTotals();
    EXPECT_EQ(engine.header().TOTALNF, total);
}

// With a line total of zero there is no base to share by, so the lines keep no share while the
// header keeps the whole freight.
TEST_F(OrderTaxCheckTest, NothingIsSharedOverLinesWithoutValue) {
    add("0");
    add("0");
    engine.SetOrderFreightAndCosts(Money(), M("10"));
    ProrateOrderCostsToItems(engine);
    EXPECT_EQ(freights(), (std::vector<Money>{Money(), Money()}));
    EXPECT_EQ(engine.header().VLFRETE, M("10"));
}

TEST_F(OrderTaxCheckTest, LinesWithSharesAreNotSpreadAgain) {
    add("50");
    add("50");
    engine.lines()[0].VFRETE = M("1");
    engine.SetOrderFreightAndCosts(Money(), M("10"));
    // ProrateOrderCosts does nothing while any line already has a share. Once that share is
    // cleared, the 10 splits evenly over two lines of 50.
    ProrateOrderCosts(engine);
    EXPECT_EQ(freights(), (std::vector<Money>{M("1"), Money()}));
    engine.lines()[0].VFRETE = Money();
    ProrateOrderCosts(engine);
    EXPECT_EQ(freights(), (std::vector<Money>{M("5"), M("5")}));
}

TEST_F(OrderTaxCheckTest, ListsLinesThatCannotGoIntoADocument) {
    TaxTables t = test::sampleTables();
    TipoProdutoRow incomplete = test::tipo("INC", "00");
    // A product type with no unit is what the second check must reject.
    incomplete.UN.clear();
    t.addTipoProduto(incomplete);
    OrderItemTaxes taxes(t);
    // The first line has an empty barcode and the second has a 10-digit ISBN.
    add("10", "000001", "L", "");
    add("20", "000002", "L", "0306406152");
    ItemTaxContext c;
    c.op = "2";
    c.use = "Comercial";
    c.tpnf = "NE";
    c.destUF = "RJ";
    core::ScriptedInteraction ui;

    // A missing barcode alone does not stop the document.
    OrderTaxCheckResult r = CheckOrderTaxes(engine, taxes, c, true, &ui);
    EXPECT_TRUE(r.ok);
    // The 10-digit ISBN comes back in its 13-digit form.
    EXPECT_EQ(engine.lines()[1].ISBN, "9780306406157");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], "Itens com Código de Barra/ISBN vazio ou inválido:\r\r000001 TITULO 000001\r\r\r");
    // No direction is set in the context, so the session's output direction applies. The
    // destination state is the company's own state, so the in-state code of operation 2 is used.
    EXPECT_EQ(engine.lines()[0].CFOP, "5102");  // direction taken from the session
    EXPECT_EQ(engine.header().TOTALNF, M("30"));
    // PIS of the type at 0.65% on the 30 of goods, kept in cents.
    EXPECT_EQ(engine.header().VPIS, M("0.19"));

    add("5", "000003", "INC");
    r = CheckOrderTaxes(engine, taxes, c, true, &ui);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.productTypeIssues, "000003 TITULO 000003 - Tipo: INC TIPO INC\r");
    EXPECT_TRUE(ui.messages.last().contains("Itens faltando informações no Tipo de Produto:\r\r000003"));
    // Totals are still rebuilt even though the check fails.
    EXPECT_EQ(engine.header().TOTALLIQ, M("35"));
}

TEST_F(OrderTaxCheckTest, TellsTheNewTotalWhenTaxesAddToIt) {
    TaxTables t = test::sampleTables();
    TipoProdutoRow tp = test::tipo("L", "10", 1);
    // A 10% IPI on a line of 100 adds 10 to the note, so the check reports a new total of 110,00.
    tp.IPI = M("10");
    t.addTipoProduto(tp);
    OrderItemTaxes taxes(t);
    add("100");
    ItemTaxContext c;
    c.direction = "S";
    c.op = "2";
    c.use = "Comercial";
    c.tpnf = "NE";
    c.destUF = "RJ";
    core::ScriptedInteraction ui;
    EXPECT_TRUE(CheckOrderTaxes(engine, taxes, c, true, &ui).ok);
    EXPECT_EQ(engine.header().VLIPI, M("10"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], "Novo total da Nota, com impostos: 110,00");
}

}  // namespace
