/*
 * Tests the general discount in two layers. The pure figures from DiscountFromPercent,
 * DiscountFromValue and CurrentDiscount are checked against a 250,00 list total.
 * OrderDiscount::apply is then run on an engine that holds real lines. Each apply receives figures
 * computed beforehand plus a ScriptedInteraction that records every message and question. The test
 * checks the returned DiscountOutcome, each line's new price and discount, and the header totals.
 * Limits come from the fixture's setLimits and the product cost from the database, and both are
 * set before the OrderDiscount is built.
 */
#include "DialogsFixture.h"

#include "core/Interaction.h"
#include "orders/OrderDiscount.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

TEST(OrderDiscountFigures, PercentAndValueGiveEachOther) {
    struct Case {
        const char* name;
        bool byPercent;
        double percent;
        const char* value;
        double expPercent;
        const char* expValue;
        const char* expTotal;
    };
    // The negative value is clamped to no discount at all. 37,50 of 250,00 gives exactly 15 % and
    // a total of 212,50.
    const Case cases[] = {
        {"10 % of 250,00", true, 10, "0", 10, "25", "225"},
        {"50,00 of 250,00", false, 0, "50", 20, "50", "200"},
        {"no percentage", true, 0, "0", 0, "0", "250"},
        {"negative value", false, 0, "-5", 0, "0", "250"},
        {"37,50 is exactly 15 %", false, 0, "37.5", 15, "37.5", "212.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DiscountFigures f = c.byPercent ? DiscountFromPercent(Mn("250"), c.percent)
                                              : DiscountFromValue(Mn("250"), Mn(c.value));
        EXPECT_EQ(f.percent, c.expPercent);
        EXPECT_EQ(f.value, Mn(c.expValue));
        EXPECT_EQ(f.total, Mn(c.expTotal));
    }
    // With the list total equal to the net total, the order has no discount yet.
    const DiscountFigures open = CurrentDiscount(Mn("250"), Mn("250"));
    EXPECT_EQ(open.percent, 0);
    EXPECT_EQ(open.value, Money());
    EXPECT_EQ(open.total, Mn("250"));
    EXPECT_EQ(DiscountFromValue(Money(), Mn("10")).percent, 0);   // no list total: no division
    // With both totals at zero, the percentage is 0 instead of a division by zero.
    EXPECT_EQ(CurrentDiscount(Money(), Money()).percent, 0);
}

class OrderDiscountTest : public OrderDialogsTest {
protected:
    // Two lines of list 100,00 and 150,00, the second with its own discount of 10 %.
    void twoLines() {
        addProduct("000101", "150", "150", "0", 0, 5);
        addLines();
    }
    // The second line is sold at 135 against a list price of 150, which gives it its own 10 %
    // discount.
    void addLines() {
        engine->AddItem(line("000100", 1, "100", "100"));
        engine->AddItem(line("000101", 1, "150", "135"));
    }
    AuxPed line(const char* nbook, int qtde, const char* list, const char* unit) {
        AuxPed l;
        l.NBOOK = nbook;
        l.QTDE = qtde;
        l.PRLISTA = Mn(list);
        l.PRUNIT = Mn(unit);
        // The discount is derived from the list and unit prices so that every test line is
        // consistent, e.g. 150 and 135 give 10.
        l.DESCONTO = DiscountPercent(l.PRLISTA, l.PRUNIT);
        l.VALOR = OrderEngine::lineValue(l.PRUNIT, qtde);
        l.TPPROD = "L";
        return l;
    }
};

TEST_P(OrderDiscountTest, GeneralDiscountReplacesTheLineDiscounts) {
    engine->setListPriceDocuments(true);
    twoLines();
    OrderDiscount d(*ctx, *engine, "000001", "CL");
    core::ScriptedInteraction ui;
    // 20 % of 250 replaces each line's own discount: 100 becomes 80 and 150 becomes 120 (not 135
    // less 20 %), so the net total is 200.
    ASSERT_EQ(d.apply(DiscountFromPercent(Mn("250"), 20), ui), DiscountOutcome::Applied);
    for (const AuxPed& l : engine->lines()) {
        SCOPED_TRACE(l.NBOOK.toStdString());
        EXPECT_EQ(l.DESCONTO, 20);
        EXPECT_EQ(l.PRUNIT, l.NBOOK == "000100" ? Mn("80") : Mn("120"));
    }
    const AuxCtr& h = engine->header();
    EXPECT_EQ(h.TOTALLIQ, Mn("200"));
    EXPECT_EQ(h.TOTALNF, Mn("200"));
    // Regression: the product and discount totals of list-price documents stayed at the old values.
    EXPECT_EQ(h.TOTALPROD, Mn("250"));
    EXPECT_EQ(h.TOTALDESC, Mn("50"));

    // Confirming the discount the order already has applies nothing.
    EXPECT_EQ(d.apply(CurrentDiscount(h.TOTALLISTA, h.TOTALLIQ), ui), DiscountOutcome::Unchanged);
}

TEST_P(OrderDiscountTest, MaximumAndMarginBindCustomerDocumentsOnly) {
    twoLines();
    // With a cost of 10 for 000100, the margin cases below leave that line at 12, and 12 / 10 =
    // 1.20.
    conn().execute("UPDATE livros SET prcusto = 10 WHERE nbook = '000100'");
    struct Case {
        const char* name;
        const char* kind;
        const char* party;
        double descmax, margem;
        bool admin;
        const char* value;   // over the list total of 250,00
        DiscountOutcome outcome;
        const char* said;
    };
    // The 37,50 case is 15 % exactly, so a discount equal to the maximum passes. Customer 000077
    // and the supplier document "FF" are not held to the maximum or the margin, and neither is an
    // administrator. For the margin, an administrator is asked instead of refused.
    const Case cases[] = {
        {"20 % above a 15 % maximum", "CL", "000001", 15, 0, false, "50", DiscountOutcome::AboveMaximum,
         "Desconto acima do permitido"},
        {"exactly the maximum", "CL", "000001", 15, 0, false, "37.5", DiscountOutcome::Applied, nullptr},
        {"customer with its own discount", "CL", "000077", 15, 0, false, "50", DiscountOutcome::Applied, nullptr},
        {"administrator", "CL", "000001", 15, 0, true, "50", DiscountOutcome::Applied, nullptr},
        // 100,00 less 88 % is 12,00 over a cost of 10,00.
        {"margin 1.20 below 1.30", "CL", "000001", 0, 1.3, false, "220", DiscountOutcome::BelowMargin,
         "Desconto acima da margem permitida"},
        {"administrator asked about the margin", "CL", "000001", 0, 1.3, true, "220", DiscountOutcome::Applied,
         "Desconto acima da margem permitida. Continuar?"},
        {"supplier document", "FF", "ED0001", 15, 1.3, false, "220", DiscountOutcome::Applied, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case empties the lines and totals and adds them again, so a discount applied by an
        // earlier case does not carry over.
        engine->ClearItems();
        engine->ClearOrderTotals();
        addLines();
        setLimits(c.descmax, c.margem, c.admin);
        OrderDiscount d(*ctx, *engine, c.party, c.kind);
        core::ScriptedInteraction ui;
        const AuxCtr before = engine->header();
        EXPECT_EQ(d.apply(DiscountFromValue(Mn("250"), Mn(c.value)), ui), c.outcome);
        // Messages and questions are joined, so each case expects at most one text, whichever way
        // it was shown.
        const QStringList said = ui.messages + ui.questions;
        EXPECT_EQ(said, c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList{});
        // A refused or unchanged outcome must leave the net total exactly as it was before apply.
        if (c.outcome != DiscountOutcome::Applied) EXPECT_EQ(engine->header().TOTALLIQ, before.TOTALLIQ);
    }
}

ZC_DB_TEST_SUITE(OrderDiscountTest);

}  // namespace
