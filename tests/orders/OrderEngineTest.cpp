/*
 * Exercises OrderEngine, which keeps an order header and its lines and updates the header totals
 * as lines are added, changed and removed. Helpers build lines with consistent values and
 * recompute every total from the lines that are not excluded, to compare with what the engine
 * keeps. Other tests cover the header setters and their rules for empty arguments, field
 * assignment by name and type tag, list-price documents, freight and costs, line numbering across
 * orders, and half-to-even rounding of line values. A seeded random run of 3000 edits checks the
 * incremental totals, then compares them with a full rebuild.
 */
#include "OrderTestSupport.h"
#include "orders/OrderError.h"

#include <gtest/gtest.h>
#include <random>

using namespace zc;
using namespace zc::orders;
using test::M;

namespace {

// The value is derived with lineValue from unit price and quantity, so each built line agrees with
// the engine's own rounding.
AuxPed line(const char* nbook, int qtde, const char* lista, const char* unit, const char* tpprod = "L") {
    AuxPed l;
    l.NBOOK = nbook;
    l.QTDE = qtde;
    l.PRLISTA = M(lista);
    l.PRUNIT = M(unit);
    l.VALOR = OrderEngine::lineValue(l.PRUNIT, qtde);
    l.TPPROD = tpprod;
    return l;
}

// The header totals recomputed from the active lines, to compare with what the engine keeps.
void expectTotalsMatchLines(const OrderEngine& e) {
    Money lista, liq, ipi, st, fre, seg, out, bicms, icms, pis, cofins, bst, prod, desc;
    int qtde = 0;
    for (const AuxPed& l : e.lines()) {
        // Removed lines stay in lines() marked excluded and must add nothing to any total.
        if (l.excluded()) continue;
        qtde += l.QTDE;
        lista += l.PRLISTA * int64_t(l.QTDE);
        liq += l.VALOR;
        ipi += l.VIPI;
        st += l.VST;
        fre += l.VFRETE;
        seg += l.VSEG;
        out += l.VOUTRO;
        bicms += l.BASEICMS;
        icms += l.VICMS;
        pis += l.VPIS;
        cofins += l.VCOFINS;
        bst += l.BASEICMSST;
        prod += l.VALOR;
    }
    const AuxCtr& h = e.header();
    EXPECT_EQ(h.QTDE, qtde);
    EXPECT_EQ(h.TOTALLISTA, lista);
    EXPECT_EQ(h.TOTALLIQ, liq);
    EXPECT_EQ(h.VLFRETE, fre);
    EXPECT_EQ(h.VLSEG, seg);
    EXPECT_EQ(h.VLACESS, out);
    EXPECT_EQ(h.TOTALOUTROS, h.VLFRETE + h.VLSEG + h.VLACESS);
    // The note total is the net total plus IPI, ST and the other costs.
    EXPECT_EQ(h.TOTALNF, h.TOTALLIQ + ipi + st + h.TOTALOUTROS);
    EXPECT_EQ(h.VLIPI, ipi);
    EXPECT_EQ(h.VLICMSST, st);
    EXPECT_EQ(h.BASEICMS, bicms);
    EXPECT_EQ(h.VLICMS, icms);
    EXPECT_EQ(h.VPIS, pis);
    EXPECT_EQ(h.VCOFINS, cofins);
    EXPECT_EQ(h.BASEICMSST, bst);
    EXPECT_EQ(h.TOTALPROD, prod);  // documents without list prices
}

// Each test gets a fresh in-memory context and an engine bound to it.
class OrderEngineTest : public ::testing::Test {
protected:
    std::unique_ptr<core::AppContext> ctx = test::memoryContext();
    OrderEngine engine{*ctx};
};

TEST_F(OrderEngineTest, NewHeaderHasDefaultsAndNoTotals) {
    // Setting a total first shows that NewOrderHeader zeroes totals rather than keeping them.
    engine.header().TOTALNF = M("5");
    engine.NewOrderHeader();
    const AuxCtr& h = engine.header();
    EXPECT_EQ(h.FRETECTA, "1");
    EXPECT_EQ(h.QTCOMPL, 1);
    EXPECT_EQ(h.DTPED, QDate::currentDate());
    EXPECT_EQ(h.USUARIO, "MARIA");
    EXPECT_EQ(h.FILIAL, "01");
    EXPECT_TRUE(h.TOTALNF.isZero());
    EXPECT_EQ(h.QTDE, 0);
    EXPECT_TRUE(h.CLIFORN.isEmpty());
}

TEST_F(OrderEngineTest, HeaderSettersKeepWhatEmptyArgumentsDoNotReplace) {
    engine.NewOrderHeader();
    engine.SetOrderParty("2", "000123", "C", 3, 7, "ESC1", "TR1", "VEND1");
    // Zero and empty arguments leave the earlier values in place; only the non-empty party code
    // replaces CLIFORN.
    engine.SetOrderParty("2", "000124", "C", 0, 0, "", "", "");
    EXPECT_EQ(engine.header().CLIFORN, "000124");
    EXPECT_EQ(engine.header().VENDEDOR, "VEND1");
    EXPECT_EQ(engine.header().ALUNO, 7);
    EXPECT_EQ(engine.header().ENTREGA, 3);
    EXPECT_EQ(engine.header().INSTITUICAO, "ESC1");

    engine.header().FRETECTA = "3";
    // FRETECTA follows the boolean rather than the old value: false gives "1" over the "3" set
    // above, true gives "2"; a count of 0 keeps QTCOMPL at 1 while 4 replaces it; observation
    // lines are joined with CR LF.
    engine.SetOrderShippingData("", "CAIXA", "", {"linha 1", "linha 2"}, 0, false, "", "", "");
    EXPECT_EQ(engine.header().FRETECTA, "1");
    EXPECT_EQ(engine.header().QTCOMPL, 1);
    EXPECT_EQ(engine.header().ESPECIE, "CAIXA");
    EXPECT_EQ(engine.header().OBSNF, "linha 1\r\nlinha 2");
    engine.SetOrderShippingData("", "", "", {}, 4, true, "", "", "");
    EXPECT_EQ(engine.header().FRETECTA, "2");
    EXPECT_EQ(engine.header().QTCOMPL, 4);

    engine.SetOrderFiscalNumber("1234", "NE", "1", "12345678909");
    EXPECT_EQ(engine.header().NF, 1234);
    EXPECT_EQ(engine.header().TPNF, "NE");
    // The fiscal number must be all digits; "12a" throws OrderError.
    EXPECT_THROW(engine.SetOrderFiscalNumber("12a", "NE", "1", ""), OrderError);
}

TEST_F(OrderEngineTest, HeaderFieldByNameConvertsByTag) {
    engine.NewOrderHeader();
    engine.SetOrderHeaderField("parc", "3", "I");
    engine.SetOrderHeaderField("TotalNF", "1.234,56", "F");
    engine.SetOrderHeaderField("UF", "SPX", "T");   // cut to the field's width
    engine.SetOrderHeaderField("FPG", "BR", "?");   // unknown tag assigns nothing
    EXPECT_EQ(engine.header().PARC, 3);
    EXPECT_EQ(engine.header().TOTALNF, M("1234.56"));
    EXPECT_EQ(engine.header().UF, "SP");
    EXPECT_TRUE(engine.header().FPG.isEmpty());
    EXPECT_THROW(engine.SetOrderHeaderField("PARC", "três", "I"), OrderError);
    // "12.5" is refused under tag F, unlike "1.234,56" above.
    EXPECT_THROW(engine.SetOrderHeaderField("TOTALNF", "12.5", "F"), OrderError);
    EXPECT_THROW(engine.SetOrderHeaderField("NAOEXISTE", "1", "T"), OrderError);
}

TEST_F(OrderEngineTest, ListPriceDocumentsCountListValueAndDiscount) {
    struct Case { const char* valor; const char* prod; const char* desc; };
    // In list-price mode TOTALPROD is list price times quantity, 10 × 2 = 20, and TOTALDESC is
    // that less the line value: 20 − 18 = 2, 20 − 19.995 = 0.005 which rounds to 0, and 20 − 19.99
    // = 0.01.
    const Case cases[] = {{"18", "20", "2"}, {"19.995", "20", "0"}, {"19.99", "20", "0.01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valor);
        engine.NewOrderHeader();
        engine.setListPriceDocuments(true);
        engine.ClearItems();
        AuxPed l = line("000001", 2, "10", "9");
        l.VALOR = M(c.valor);
        engine.AddItem(l);
        EXPECT_EQ(engine.header().TOTALPROD, M(c.prod));
        EXPECT_EQ(engine.header().TOTALDESC, M(c.desc));
        // A line of another type counts its value.
        engine.AddItem(line("000002", 1, "10", "9", "X"));
        EXPECT_EQ(engine.header().TOTALPROD, M(c.prod) + M("9"));
    }
}

TEST_F(OrderEngineTest, FreightAndCostsReplaceEarlierHeaderCosts) {
    engine.NewOrderHeader();
    engine.header().TOTALNF = M("100");
    // Freight 5 plus costs 10 give 15 in other costs and 100 + 15 in the note total; each call
    // replaces the earlier costs, so 0 and 20 give 100 + 20 = 120.
    engine.SetOrderFreightAndCosts(M("5"), M("10"));
    EXPECT_EQ(engine.header().TOTALOUTROS, M("15"));
    EXPECT_EQ(engine.header().TOTALNF, M("115"));
    // A second call with the same values does not count them twice.
    engine.SetOrderFreightAndCosts(M("5"), M("10"));
    EXPECT_EQ(engine.header().TOTALNF, M("115"));
    engine.SetOrderFreightAndCosts(M("0"), M("20"));
    EXPECT_EQ(engine.header().TOTALOUTROS, M("20"));
    EXPECT_EQ(engine.header().TOTALNF, M("120"));
}

TEST_F(OrderEngineTest, LineNumbersKeepGrowingAcrossOrders) {
    engine.NewOrderHeader();
    engine.AddItem(line("000001", 1, "10", "10"));
    engine.AddItem(line("000002", 1, "10", "10"));
    // Neither NewOrderHeader nor ClearItems resets the line counter, so the third line ever added
    // gets NINT 3, and a new line has status "I".
    engine.NewOrderHeader();
    engine.ClearItems();
    engine.AddItem(line("000003", 1, "10", "10"));
    EXPECT_EQ(engine.lines()[0].NINT, 3);
    EXPECT_EQ(engine.lines()[0].ST, "I");

    int shared = 40;  // the data module's counter
    // Given a pointer, the engine numbers lines from that outside counter and increments it, 40 to
    // 41.
    OrderEngine other(*ctx, &shared);
    other.AddItem(line("000001", 1, "10", "10"));
    EXPECT_EQ(other.lines()[0].NINT, 41);
    EXPECT_EQ(shared, 41);
}

// Regression: a line removed and added back used to leave its taxes and costs counted twice.
TEST_F(OrderEngineTest, RemovedLineTakesItsTaxesAndCostsAlong) {
    engine.NewOrderHeader();
    AuxPed l = line("000001", 2, "50", "45");
    l.VIPI = M("4.50");
    l.VST = M("3.10");
    l.VFRETE = M("2");
    l.VICMS = M("10.80");
    engine.AddItem(l);
    const AuxCtr before = engine.header();
    // RemoveItem keeps the line in place with status "E" and takes out all its amounts, so adding
    // the same line again restores exactly the earlier totals.
    engine.RemoveItem(0);
    EXPECT_EQ(engine.lines()[0].ST, "E");
    EXPECT_TRUE(engine.header().TOTALNF.isZero());
    EXPECT_TRUE(engine.header().VLICMS.isZero());
    engine.AddItem(l);
    EXPECT_EQ(engine.header().TOTALNF, before.TOTALNF);
    EXPECT_EQ(engine.header().VLICMS, before.VLICMS);
    EXPECT_EQ(engine.header().VLFRETE, before.VLFRETE);
    expectTotalsMatchLines(engine);
}

TEST_F(OrderEngineTest, TotalsFollowAnySequenceOfAddChangeAndRemove) {
    // The fixed seed keeps the edit sequence reproducible.
    std::mt19937 rng(20240611);
    auto money = [&](int maxCents) { return Money::fromRaw(int64_t(rng() % unsigned(maxCents)) * 100); };
    auto randomLine = [&] {
        AuxPed l;
        l.NBOOK = QString::number(rng() % 1000).rightJustified(6, u'0');
        l.TPPROD = "L";
        l.QTDE = int(rng() % 20) - 3;  // reversals bring negative quantities
        l.PRLISTA = money(20000);
        l.PRUNIT = money(20000);
        l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
        l.VIPI = money(500);
        l.VST = money(500);
        l.VFRETE = money(300);
        l.VSEG = money(100);
        l.VOUTRO = money(100);
        l.BASEICMS = money(30000);
        l.VICMS = money(3000);
        l.VPIS = money(100);
        l.VCOFINS = money(300);
        l.BASEICMSST = money(30000);
        return l;
    };
    engine.NewOrderHeader();
    for (int step = 0; step < 3000; ++step) {
        const int n = int(engine.lines().size());
        // Four in ten steps add a line, and every step does when the list is empty; four change a
        // line not excluded; two remove a line at a random index.
        const unsigned op = rng() % 10;
        if (n == 0 || op < 4) engine.AddItem(randomLine());
        else if (op < 8) {
            const int i = int(rng() % unsigned(n));
            if (!engine.lines()[size_t(i)].excluded()) engine.ChangeItem(i, randomLine());
        } else engine.RemoveItem(int(rng() % unsigned(n)));
        // Totals are compared in full every 97th step and again at the end.
        if (step % 97 == 0) {
            SCOPED_TRACE(step);
            expectTotalsMatchLines(engine);
        }
    }
    expectTotalsMatchLines(engine);
    const AuxCtr kept = engine.header();
    // A full rebuild from the lines must reach the same totals the incremental updates kept.
    engine.RebuildOrderTotals();
    EXPECT_EQ(engine.header().TOTALNF, kept.TOTALNF);
    EXPECT_EQ(engine.header().TOTALLISTA, kept.TOTALLISTA);
}

TEST_F(OrderEngineTest, ChangedLineBecomesChangedAndKeepsItsNumber) {
    engine.NewOrderHeader();
    engine.AddItem(line("000001", 1, "10", "10"));
    AuxPed c = line("000001", 3, "10", "8");
    // ChangeItem marks the line "A" but keeps its NINT; totals now come from 3 units at 8, which
    // is 24.
    engine.ChangeItem(0, c);
    EXPECT_EQ(engine.lines()[0].ST, "A");
    EXPECT_EQ(engine.lines()[0].NINT, 1);
    EXPECT_EQ(engine.header().QTDE, 3);
    EXPECT_EQ(engine.header().TOTALLIQ, M("24"));
    engine.RemoveItem(0);
    // A removed line can no longer be changed.
    EXPECT_THROW(engine.ChangeItem(0, c), OrderError);
}

TEST(OrderLineValue, RoundsHalvesToTheEvenCent) {
    // Halves go to the even cent: 0.125 gives 0.12 and 0.135 gives 0.14; 33.3333 × 3 = 99.9999
    // rounds to 100; a negative quantity gives a negative value.
    EXPECT_EQ(OrderEngine::lineValue(M("0.125"), 1), M("0.12"));
    EXPECT_EQ(OrderEngine::lineValue(M("0.135"), 1), M("0.14"));
    EXPECT_EQ(OrderEngine::lineValue(M("33.3333"), 3), M("100"));
    EXPECT_EQ(OrderEngine::lineValue(M("12.50"), -2), M("-25"));
}

}  // namespace
