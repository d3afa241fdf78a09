// The product history card: kinds, counters and the running balance of the movement list.
#include "SaveFixture.h"

#include "stock/ProductHistory.h"

using namespace zc;
using namespace zc::stock;

namespace {

// Builds a history line with a fixed name and date, so a classification result depends only on op,
// es, qtde, opant, baixa and qtbaixa; the last three default to empty or zero.
HistoryLine line(const char* op, const char* es, int qtde, const char* opant = "", const char* baixa = "", int qtbaixa = 0) {
    HistoryLine l;
    l.op = QString::fromLatin1(op);
    l.es = QString::fromLatin1(es);
    l.qtde = qtde;
    l.opant = QString::fromLatin1(opant);
    l.baixa = QString::fromLatin1(baixa);
    l.qtbaixa = qtbaixa;
    l.nome = QStringLiteral("Fulano");
    l.dtped = QDate(2026, 3, 1);
    return l;
}

TEST(ProductHistoryRules, CustomerLinesByKind) {
    struct Case {
        HistoryLine l;
        // An empty optional means the Entrada or Saída column is left blank for that row.
        std::optional<int> entra, saida;
        MoveKind kind;
        const char* op;
    };
    // A plain sale fills only Saída; an exam line shows its whole 5 even with 2 settled; op "0"
    // with a negative quantity is a cancelled sale with no kind; op "I" fills both columns; an
    // entry of op "4" fills only Entrada.
    const Case cases[] = {
        {line("2", "S", 3), {}, 3, MoveKind::Venda, "Venda"},
        {line("2", "S", 2, "1", "", 0), 2, 2, MoveKind::Venda, "VdaExame"},   // exam goods: nets to zero
        {line("1", "S", 5, "", "", 2), {}, 5, MoveKind::Exame, "Exame"},
        {line("0", "S", -4, "2", "0"), {}, -4, MoveKind::None, "CancVenda"},
        {line("I", "S", 1), 1, 1, MoveKind::VdEF, ""},
        {line("4", "E", 1, "2", "E"), 1, {}, MoveKind::OutE, "DevVdaCgr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        HistoryCounters n;
        const HistoryRow r = ClassifyCustomerLine(c.l, n, {});
        EXPECT_EQ(r.entra, c.entra);
        EXPECT_EQ(r.saida, c.saida);
        EXPECT_EQ(r.tipo, c.kind);
        // The op label is checked only where the case names one; the VdEF case does not.
        if (*c.op) EXPECT_EQ(r.op, QString::fromLatin1(c.op));
    }
    // Fresh counters for the running totals: exame ends at 5 − 2 settled = 3, and vendas at 4,
    // since the sale with baixa "0" is left out.
    HistoryCounters n;
    ClassifyCustomerLine(line("1", "S", 5, "", "", 2), n, {});
    ClassifyCustomerLine(line("2", "S", 3, "", "0"), n, {});   // a cancelled sale is not counted
    ClassifyCustomerLine(line("2", "S", 4), n, {});
    EXPECT_EQ(n.exame, 3);
    EXPECT_EQ(n.vendas, 4);
}

TEST(ProductHistoryRules, BranchAndSupplierLinesAndTheBalanceWalk) {
    HistoryCounters n;
    // A branch line of op "G" whose cliforn is "DP" is named as a deposit adjustment and fills
    // both columns with 2.
    HistoryLine dep = line("G", "E", 2);
    dep.cliforn = QStringLiteral("DP");
    const HistoryRow d = ClassifyBranchLine(dep, n, {});
    EXPECT_EQ(d.nome, "Ajuste Estoque - Depósito");
    EXPECT_EQ(d.entra, 2);
    EXPECT_EQ(d.saida, 2);
    // op "M" with opant "5" is a purchase that fills both columns, so it does not change the
    // balance.
    const HistoryRow m = ClassifySupplierLine(line("M", "E", 3, "5"), n, {});
    EXPECT_EQ(m.entra, 3);
    EXPECT_EQ(m.saida, 3);
    EXPECT_EQ(m.tipo, MoveKind::Compra);
    ClassifySupplierLine(line("5", "E", 8, "", "", 3), n, {});
    // The counter keeps 8 − 3 settled = 5 from the op "5" line.
    EXPECT_EQ(n.csg, 5);

    // An out line of -3 shows 3 under "Entrada" and raises the balance by 3.
    std::vector<HistoryRow> rows(3);
    // The rows are given out of date order; the checks that follow show WalkBalance sorts them by
    // date before it runs the balance.
    rows[0].data = QDate(2026, 1, 2); rows[0].nped = 2; rows[0].entra = 10;
    rows[1].data = QDate(2026, 1, 3); rows[1].nped = 3; rows[1].saida = -3;
    rows[2].data = QDate(2026, 1, 1); rows[2].nped = 9; rows[2].saida = 4;
    // Traced from opening 0: Jan 1 out 4 gives -4, Jan 2 in 10 gives 6, Jan 3 out -3 becomes in 3
    // and gives 9, the returned final balance.
    EXPECT_EQ(WalkBalance(rows, 0), 9);
    EXPECT_EQ(rows[0].nped, 9);
    EXPECT_EQ(rows[0].saldo, -4);
    EXPECT_EQ(rows[2].entra, 3);
    EXPECT_FALSE(rows[2].saida.has_value());
    EXPECT_EQ(rows[2].saldo, 9);
    // The balance before a date is that of the last row dated earlier: 6 after Jan 2; a date after
    // all rows gives the final 9.
    EXPECT_EQ(BalanceBefore(rows, QDate(2026, 1, 3)), 6);
    EXPECT_EQ(BalanceBefore(rows, QDate(2027, 1, 1)), 9);
}

// No seeding of its own; each test inserts its documents.
class ProductHistoryTest : public zc::test::SaveTest {};

TEST_P(ProductHistoryTest, CardOfAProductInTheBranch) {
    // Writes a document header by user ANA; the branch comes from the header and defaults to 001.
    auto doc = [&](int n, const char* op, const char* es, const char* cf, const char* tipo, QDate d, const char* fil = "001") {
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, usuario) VALUES (:n, :op, :es, :c, :t, :f, :d, 'ANA')",
                       {{":n", n}, {":op", op}, {":es", es}, {":c", cf}, {":t", tipo}, {":f", fil}, {":d", d}});
    };
    // Writes one unsettled line for product 000011 in the given movement table.
    auto item = [&](const char* table, int n, int q) {
        conn().execute(QStringLiteral("INSERT INTO %1 (nped, nbook, filial, qtde, qtbaixa) VALUES (:n, '000011', '001', :q, 0)")
                           .arg(QLatin1String(table)),
                       {{":n", n}, {":q", q}});
    };
    doc(1, "6", "E", "ED0001", "F", QDate(2025, 5, 2));
    item("movfor", 1, 10);
    doc(2, "2", "S", "000100", "C", QDate(2025, 6, 3));
    item("movcli", 2, 3);
    doc(3, "2", "S", "000100", "C", QDate(2026, 2, 3));
    item("movcli", 3, 1);
    doc(4, "9", "S", "002", "X", QDate(2026, 2, 4));
    item("movfil", 4, 2);
    // Its line is written with branch 001, but the header says 002 and it stays off the card: the
    // card has 4 rows, documents 1 to 4.
    doc(5, "2", "S", "000100", "C", QDate(2026, 2, 5), "002");   // another branch
    item("movcli", 5, 7);
    // An authorised reservation of 2 copies at 10 each gives reservedTotal 2 and reservedValue 20.
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, env, dtped, dtautoriza) VALUES (50, 'R', '000100', '001', 'E', :d, :d2)",
                   {{":d", QDate(2026, 1, 1)}, {":d2", QDate(2026, 1, 1)}});
    conn().execute("INSERT INTO reserva (nped, nbook, qtde, qtbaixa, prunit) VALUES (50, '000011', 2, 0, 10)");
    // A supplier order line with nped 0 is the single pending row, named "Item sem Pedido", and
    // gives pendingTotal 6.
    conn().execute("INSERT INTO pedfor (nped, nbook, qtde, qtbaixa, filorigem) VALUES (0, '000011', 6, 0, '001')");

    ProductHistory h(ctx());
    const HistoryCard c = h.Load("000011", "001");
    ASSERT_EQ(c.rows.size(), 4u);
    // 10 bought − 3 sold − 1 sold − 2 transferred = 4.
    EXPECT_EQ(c.final, 4);
    EXPECT_EQ(c.counters.compras, 10);
    EXPECT_EQ(c.counters.vendas, 4);
    EXPECT_EQ(c.counters.outS, 2);
    EXPECT_EQ(c.rows[0].nome, "Editora Um");
    EXPECT_EQ(c.reservedTotal, 2);
    EXPECT_EQ(c.reservedValue, Money::fromUnits(20));
    ASSERT_EQ(c.pending.rowCount(), 1);
    EXPECT_EQ(c.pending.value(0, "nome").toString(), "Item sem Pedido");
    EXPECT_EQ(c.pendingTotal, 6);
    ASSERT_TRUE(c.sales.any);
    EXPECT_EQ(c.sales.firstYear, 2025);
    // Sales are indexed [month − 1][year − firstYear]: June 2025 is [5][0] with 3, February 2026
    // is [1][1] with 1.
    EXPECT_EQ(c.sales.qty[5][0], 3);
    EXPECT_EQ(c.sales.qty[1][1], 1);
    // A period from February 2026 opens with the balance before it.
    const int opening = BalanceBefore(c.rows, QDate(2026, 2, 1));
    // Before February 2026 only the purchase of 10 and the sale of 3 remain: 10 − 3 = 7.
    EXPECT_EQ(opening, 7);
    const HistoryCard p = h.Load("000011", "001", std::make_pair(QDate(2026, 2, 1), QDate(2026, 2, 28)), opening);
    // February keeps the sale of 1 and the transfer of 2; starting from 7 they end at 7 − 1 − 2 =
    // 4, as for the whole card.
    EXPECT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(p.final, 4);
    // A product without movements: nothing, and no sales.
    const HistoryCard e = h.Load("000015", "001");
    EXPECT_TRUE(e.rows.empty());
    EXPECT_EQ(e.final, 0);
    EXPECT_FALSE(e.sales.any);
}

ZC_DB_TEST_SUITE(ProductHistoryTest);

}  // namespace
