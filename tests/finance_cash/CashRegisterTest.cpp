// A register's movement and its closing: selection, balance, stamps, confirmation and cancellation.
#include "CashFixture.h"

#include "finance/CashReceiptTexts.h"
#include "finance/CashRegister.h"
#include "finance/CashWithdrawals.h"

using namespace zc;
using namespace zc::finance;

namespace {

class CashRegisterTest : public CashTest {
protected:
    Money sumOf(const report::RowSet& rows, const char* col) {
        Money t;
        for (int r = 0; r < rows.rowCount(); ++r) t += Money::fromVariant(rows.value(r, QString::fromLatin1(col)));
        return t;
    }
};

// A counter day: sales in cash (with change given), card, cheque and slip, a withdrawal and a supply,
// then the closing of the day. Its balance is the cash rows of the day plus the supply less the
// withdrawal, every row is stamped, a second closing of the day is refused, and the printout matches
// the reviewed receipt texts.
TEST_P(CashRegisterTest, CounterDayClosesWithTheBalanceOfItsCashRows) {
    const int cashSale = sale("000011", 50, pay({{"R$", "50"}}));   // 100,00 tendered, 50,00 change: 50 kept
    const int cardSale = sale("000012", 40, pay({{"CC", "40"}}));
    const int chequeSale = sale("000013", 30, pay({{"CH", "25"}, {"R$", "5"}}));
    const int slipSale = sale("000014", 20, pay({{"BR", "20"}}));
    ASSERT_GT(cashSale * cardSale * chequeSale * slipSale, 0);
    ASSERT_TRUE(RefusalOf([&] { PostCashMove(ctx(), CashMoveKind::Sangria, "R$", "Troco do banco", Cm("30")); }).isEmpty());
    ASSERT_TRUE(RefusalOf([&] { PostCashMove(ctx(), CashMoveKind::Suprimento, "R$", "Fundo de troco", Cm("12,50")); }).isEmpty());

    // The day is put on a fixed date so that the printout can be compared with its reviewed text.
    const QDate day(2026, 3, 10);
    conn().execute("UPDATE movfin SET dtlcto = :d, dtvencto = :d2", {{":d", day}, {":d2", day}});
    conn().execute("UPDATE ctr SET dtped = :d, hora = '18:40'", {{":d", day}});
    conn().execute("UPDATE sgrsup SET data = :d", {{":d", day}});

    const int n = GenerateClosing(ctx(), "01", day, "ANA");
    EXPECT_EQ(n, 1);
    const Money cashRows = Money::fromVariant(conn().scalar(
        "SELECT SUM(valor) FROM caixa WHERE dc = 'C' AND fpg IN ('R$', 'CC', 'CH') AND caixa = '01'"));
    EXPECT_EQ(cashRows, Cm("120"));
    const CashClosing c = LoadClosing(ctx(), "01", n);
    ASSERT_TRUE(c.found);
    EXPECT_FALSE(c.fechado);
    EXPECT_EQ(c.valor, cashRows + Cm("12,50") - Cm("30"));
    EXPECT_EQ(c.horaFim.toString("HH:mm"), "18:40");   // a past day ends at its last sale
    EXPECT_EQ(stamped(n), count("SELECT COUNT(*) FROM movfin"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sgrsup WHERE nfecha = 1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE vldesc IS NULL"), 0);

    MovementQuery q;
    q.nfecha = n;
    q.caixa = "01";
    const CashMovement m = Movimento(ctx(), q);
    EXPECT_EQ(sumOf(m.recebimentos, "vlpgto"), cashRows);
    EXPECT_EQ(sumOf(m.vendasPrazo, "vlpgto"), Cm("20"));
    EXPECT_EQ(m.saldo, c.valor);

    // A second closing of the register for the same day is refused, pending or confirmed.
    EXPECT_EQ(RefusalOf([&] { GenerateClosing(ctx(), "01", day, "ANA"); }), closing_msg::kPending);
    ctx().session().vUsuario = "BETO";
    ConfirmClosing(ctx(), "01", n);
    ctx().session().vUsuario = "ANA";
    EXPECT_EQ(RefusalOf([&] { GenerateClosing(ctx(), "01", day, "ANA"); }), closing_msg::kSameDay);
    EXPECT_EQ(RefusalOf([&] { GenerateClosing(ctx(), "01", day.addDays(1), "ANA"); }), closing_msg::kNoMovement);

    const CashClosing done = LoadClosing(ctx(), "01", n);
    EXPECT_TRUE(done.fechado);
    EXPECT_EQ(done.conferente, "BETO");
    for (int width : {48, 64}) {
        for (bool detailed : {true, false}) {
            CashPrintout p;
            p.title = ClosingTitle(done);
            p.details = ClosingDetails(done);
            p.totalCaption = "Saldo:";
            p.totalValue = done.valor.toDisplay();
            p.detailed = detailed;
            ExpectGolden(ImpMiniFCaixa(width, "Livraria Estação", p, m),
                         QStringLiteral("fechamento_%1_%2.txt").arg(detailed ? "detalhado" : "resumido").arg(width));
        }
    }
}

// Which entries a closing takes and how each counts.
TEST_P(CashRegisterTest, ClosingSelectionAndBalanceRules) {
    const QDate d = ctx().clock().pegaData().addDays(-3);
    entry("R$", "100", d);
    entry("R$", "-15", d);               // refund: lowers receipts and balance
    entry("CL", "-40", d);               // credit used: only under customer credit
    entry("R$", "70", d, "E");           // written off: stamped, not counted
    entry("R$", "9", d, "S", "D");       // other side: stamped, not counted
    entry("R$", "33", d, "S", "C", "02");   // another register: untouched
    entry("R$", "50", d.addDays(1));     // after the closing date: neither counted nor stamped

    MovementQuery preview;
    preview.date = d;
    preview.upToDate = true;
    preview.openOnly = true;
    preview.caixa = "01";
    const CashMovement m = Movimento(ctx(), preview);
    EXPECT_EQ(m.recebimentos.rowCount(), 2);
    EXPECT_EQ(m.credCliente.rowCount(), 1);
    EXPECT_EQ(m.saldo, Cm("85"));

    const int n = GenerateClosing(ctx(), "01", d, "ANA");
    EXPECT_EQ(stamped(n), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE nfecha IS NULL AND caixa = '01'"), 1);
    EXPECT_EQ(LoadClosing(ctx(), "01", n).valor, Cm("85"));
    // No sale that day: the end time is the server's time.
    EXPECT_TRUE(LoadClosing(ctx(), "01", n).horaFim.isValid());
}

TEST_P(CashRegisterTest, OnlyTheRegistersOwnWorkstationGenerates) {
    entry("R$", "10", ctx().clock().pegaData());
    EXPECT_EQ(RefusalOf([&] { GenerateClosing(ctx(), "02", ctx().clock().pegaData(), "ANA"); }), closing_msg::kOwnRegister);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrcx"), 0);
}

// The operator cannot check their own closing; only an administrator cancels a pending one, which
// releases its entries and leaves the earlier confirmed closing alone.
TEST_P(CashRegisterTest, ConfirmationAndCancellationRights) {
    const QDate d1 = ctx().clock().pegaData().addDays(-2), d2 = d1.addDays(1);
    entry("R$", "10", d1);
    const int first = GenerateClosing(ctx(), "01", d1, "ANA");
    EXPECT_EQ(RefusalOf([&] { ConfirmClosing(ctx(), "01", first); }), closing_msg::kSameChecker);
    ctx().session().vUsuario = "BETO";
    ConfirmClosing(ctx(), "01", first);
    EXPECT_EQ(RefusalOf([&] { ConfirmClosing(ctx(), "01", first); }), closing_msg::kNotPending);

    ctx().session().vUsuario = "ANA";
    entry("R$", "20", d2);
    PostCashMove(ctx(), CashMoveKind::Suprimento, "R$", "", Cm("5"));
    conn().execute("UPDATE sgrsup SET data = :d", {{":d", d2}});
    const int second = GenerateClosing(ctx(), "01", d2, "ANA");
    EXPECT_EQ(second, 2);
    EXPECT_EQ(RefusalOf([&] { CancelClosing(ctx(), "01", second); }), closing_msg::kAdminOnly);
    ctx().session().vUsuario = "CHEFE";
    EXPECT_EQ(RefusalOf([&] { CancelClosing(ctx(), "01", first); }), closing_msg::kNotPending);
    CancelClosing(ctx(), "01", second);
    EXPECT_FALSE(LoadClosing(ctx(), "01", second).found);
    EXPECT_EQ(stamped(second), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sgrsup WHERE nfecha IS NULL"), 1);
    EXPECT_EQ(stamped(first), 1);
    EXPECT_TRUE(LoadClosing(ctx(), "01", first).fechado);
    // The released entries go into the next closing, numbered after the confirmed one.
    ctx().session().vUsuario = "ANA";
    EXPECT_EQ(GenerateClosing(ctx(), "01", d2, "ANA"), 2);
    EXPECT_EQ(stamped(2), 1);
}

}  // namespace

ZC_DB_TEST_SUITE(CashRegisterTest);
