// Stock adjustment documents and the negative-stock run.
#include "SaveFixture.h"

#include "core/UserMessageError.h"
#include "stock/StockAdjustment.h"
#include "stock/StockRecalc.h"

using namespace zc;
using namespace zc::stock;

namespace {

class StockAdjustmentTest : public zc::test::SaveTest {
protected:
    // Reads the branch 001 available quantity through count().
    int disp(const char* nbook) {
        return count("SELECT disp FROM estoque WHERE nbook = :b AND filial = '001'", {{":b", nbook}});
    }
};

TEST_P(StockAdjustmentTest, ExitWritesHeaderLineAndLowersTheCounterWhichTheRecalculationAgrees) {
    // Pricing 000012 in US$ at rate 5 makes the line's list price 40 × 5 = 200, and the origin
    // flag 'I' must reach the new stock row.
    conn().execute("UPDATE livros SET moeda = 'US$', di = 'I' WHERE nbook = '000012'");
    conn().execute("INSERT INTO moedas (codigo, valor) VALUES ('US$', 5)");
    StockAdjustment adj(ctx());
    // false with 5 is an exit of 5 copies; the call returns the new document number.
    const int nped = adj.AjustaEstoque("000012", false, 5, "avaria na loja");
    db::Query h(conn(), "SELECT op, es, cliforn, tipo, filial, usuario, obs, vlped FROM ctr WHERE nped = :n");
    h.bind(":n", nped).exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.str("op"), "H");
    EXPECT_EQ(h.str("es"), "S");
    EXPECT_EQ(h.str("cliforn"), "001");
    EXPECT_EQ(h.str("tipo"), "X");
    EXPECT_EQ(h.str("usuario"), "ANA");
    // The note is stored in upper case.
    EXPECT_EQ(h.str("obs"), "AVARIA NA LOJA");
    EXPECT_EQ(h.money("vlped"), Money::fromUnits(1000));   // 40 x 5 (rate) x 5
    db::Query l(conn(), "SELECT qtde, prlista, prunit, prcusto, vlvenda, di FROM movfil WHERE nped = :n");
    l.bind(":n", nped).exec();
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.toInt("qtde"), 5);
    EXPECT_EQ(l.money("prlista"), Money::fromUnits(200));
    EXPECT_EQ(l.money("prcusto"), Money::fromUnits(50));
    // The line's sale value is the converted list price times the quantity: 200 × 5 = 1000, the
    // same as the header's vlped.
    EXPECT_EQ(l.money("vlvenda"), Money::fromUnits(1000));
    // Open statements would keep this connection on an old snapshot.
    h.finish();
    l.finish();
    // The new stock row takes the product's own origin flag.
    EXPECT_EQ(disp("000012"), -5);
    EXPECT_EQ(value("SELECT di FROM estoque WHERE nbook = '000012'").toString(), "I");
    // true is an entry: it writes op "G" and brings -5 up to -3.
    const int n2 = adj.AjustaEstoque("000012", true, 2, "achado");
    EXPECT_EQ(value("SELECT op FROM ctr WHERE nped = :n", {{":n", n2}}).toString(), "G");
    EXPECT_EQ(disp("000012"), -3);
    // Rebuilding the product's balance from its documents gives the same -3 as the counter the
    // adjustments kept.
    StockRecalc(ctx()).RecSdProduto("000012", "001", ctx().clock().pegaData());
    EXPECT_EQ(disp("000012"), -3);
}

TEST_P(StockAdjustmentTest, RefusalsWriteNothing) {
    StockAdjustment adj(ctx());
    struct Case { const char* nbook; int qtde; const char* obs; const char* message; };
    const Case cases[] = {
        {"000011", 1, "  ", "Todos os campos são obrigatórios"},
        {"", 1, "X", "Todos os campos são obrigatórios"},
        {"000011", 0, "X", "Informe uma quantidade maior que zero."},
        {"999999", 1, "X", "Código não encontrado!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            adj.AjustaEstoque(c.nbook, true, c.qtde, c.obs);
            // Reached only if the call returned without refusing.
            ADD_FAILURE() << "accepted";
        } catch (const core::UserMessageError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // After all four refusals, no header and no stock row exist.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque"), 0);
    // The catalogue screens' quantity: negative is an exit, 0 moves nothing, and the shelf is written.
    EXPECT_EQ(adj.AdjustFromQuantity("000011", 0), 0);
    const int n = adj.AdjustFromQuantity("000011", -3, "B2");
    EXPECT_EQ(value("SELECT op FROM ctr WHERE nped = :n", {{":n", n}}).toString(), "H");
    EXPECT_EQ(value("SELECT obs FROM ctr WHERE nped = :n", {{":n", n}}).toString(), "AJUSTE ESTANTE VIRTUAL");
    EXPECT_EQ(disp("000011"), -3);
    EXPECT_EQ(value("SELECT locest FROM estoque WHERE nbook = '000011'").toString(), "B2");
}

TEST_P(StockAdjustmentTest, NegativeRunWritesOneDocumentAndZeroesTheCounters) {
    StockAdjustment adj(ctx());
    // With no stock rows at all there is nothing to zero, so no document is written and 0 comes
    // back.
    EXPECT_EQ(adj.ZeroNegativeStock(), 0);
    // Branch 001 has -2, -7 and +4; branch 002 has -1, which the run must leave alone.
    conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000011', '001', -2), ('000012', '001', -7), "
                   "('000013', '001', 4), ('000014', '002', -1)");
    const int nped = adj.ZeroNegativeStock();
    ASSERT_GT(nped, 0);
    EXPECT_EQ(value("SELECT op FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), "B");
    EXPECT_EQ(value("SELECT obs FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), "Ajuste de Estoque Negativo");
    EXPECT_EQ(count("SELECT SUM(qtde) FROM movfil WHERE nped = :n", {{":n", nped}}), 9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfil WHERE nped = :n", {{":n", nped}}), 2);
    // The header's value is 2 × 50 + 7 × 40 = 380 for the two lines that bring -2 and -7 up to 0.
    EXPECT_EQ(Money::fromVariant(value("SELECT vlped FROM ctr WHERE nped = :n", {{":n", nped}})), Money::fromUnits(2 * 50 + 7 * 40));
    EXPECT_EQ(disp("000011"), 0);
    EXPECT_EQ(disp("000012"), 0);
    EXPECT_EQ(disp("000013"), 4);
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE filial = '002'"), -1);
    // A second run finds no negative counter in the branch and writes nothing.
    EXPECT_EQ(adj.ZeroNegativeStock(), 0);
}

ZC_DB_TEST_SUITE(StockAdjustmentTest);

}  // namespace
