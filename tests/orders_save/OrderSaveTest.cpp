// Orders saved through the engine, and what every table holds afterwards.
#include "SaveFixture.h"

#include "core/PaymentWorkSet.h"
#include "orders/ItemSaveSteps.h"

#include <QElapsedTimer>

using namespace zc;
using namespace zc::orders;
using zc::test::SaveLine;
using zc::test::SetSession;

namespace {

// Fixture for whole-order saves through OrderSaver, run once per database dialect. Its helpers
// build payment lists, read one stock counter, and replay a standard two-line sale, so a test can
// save several orders and compare table contents between saves.
class OrderSaveTest : public zc::test::SaveTest {
protected:
    // Builds the payment grid from (type, value) pairs in the given order. Each value goes through
    // Money::fromDouble, so 9.10 and 0.90 arrive as money amounts that later add up to exactly 10.
    core::AxPgto payments(std::initializer_list<std::pair<const char*, double>> lines) {
        core::AxPgto out;
        int i = 0;
        for (const auto& [tipo, valor] : lines) {
            core::AxPgtoRow r;
            r.TIPO = QString::fromLatin1(tipo);
            r.VALOR = Money::fromDouble(valor);
            r.DATA = QDate(2030, 1, 10).addDays(30 * i++);
            out << r;
        }
        return out;
    }
    // Reads one counter of the estoque row for a product and branch, with branch 001 unless told
    // otherwise. The counter name is pasted into the SQL text rather than bound, so only a column
    // name from the test itself may be passed.
    int stock(const QString& nbook, const QString& counter, const QString& filial = QStringLiteral("001")) {
        return count(QStringLiteral("SELECT %1 FROM estoque WHERE nbook = :b AND filial = :f").arg(counter),
                     {{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}});
    }
    // A sale of two lines (one at 20 % off) paid 50.00 in cash and 2 bank slips, in the session.
    bool trySale(OrderSaver& saver, core::Session& session) {
        // Operation 2 with direction "S". These same values are what the sale test later finds in
        // ctr.op and ctr.es.
        SetSession(session, QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        // The two lines total 120: 000011 is 2 units at 40 against a list price of 50 (the 20 %
        // off), and 000012 is 1 unit at its list price of 40.
        auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 2, 50, 40),
                                                  SaveLine(QStringLiteral("000012"), 1, 40, 40)});
        e->header().VENDEDOR = QStringLiteral("VEND1");
        // The last member names the table the lines go to: movcli for customer operations, movfor
        // for the purchase, movfil for the transfer.
        SaveOrderArgs a{QStringLiteral("2"), {}, {}, QStringLiteral("movcli")};
        // 50 cash plus two slips of 35 pays exactly the 120 of the lines.
        return saver.SaveOrder(*e, payments({{"R$", 50}, {"BR", 35}, {"BR", 35}}), a);
    }
    // Fails the current test with the saver's message when the sale is refused. It still returns
    // vNPED, which is 0 after a failed save.
    int saveSale(OrderSaver& saver) {
        EXPECT_TRUE(trySale(saver, ctx().session())) << saver.lastMessage;
        return saver.vNPED;
    }
};

// A plain sale, checked in every table it touches, and the order number given to the next save.
TEST_P(OrderSaveTest, SaleWritesHeaderLinesStockFinanceAndCommission) {
    OrderSaver saver(ctx(), ui);
    const int nped = saveSale(saver);
    ASSERT_GT(nped, 0);
    // The saved number is also copied into the session, not only kept on the saver.
    EXPECT_EQ(ctx().session().vNPED, nped);
    db::Query h(conn(), QStringLiteral("SELECT op, cliforn, tipo, es, usuario, filial, vlped, fpg, caixa, comissao, vendedor "
                                       "FROM ctr WHERE nped = :n"));
    h.bind(QStringLiteral(":n"), nped).exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.str("op"), "2");
    EXPECT_EQ(h.str("tipo"), "C");
    EXPECT_EQ(h.str("es"), "S");
    EXPECT_EQ(h.str("usuario"), "ANA");
    // 2 x 40 + 1 x 40 = 120. The header keeps the unit prices, not the list prices.
    EXPECT_EQ(h.money("vlped"), Money::fromUnits(120));
    // With several payment lines, the header's payment form is the first line's "R$".
    EXPECT_EQ(h.str("fpg"), "R$");
    EXPECT_EQ(h.str("caixa"), "01");
    EXPECT_DOUBLE_EQ(h.toDouble("comissao"), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movcli WHERE nped = :n"), {{":n", nped}}), 2);
    EXPECT_EQ(stock("000011", "disp"), -2);   // the first movement creates the row at 0
    // One unit of 000012 sold from a row that started at 0.
    EXPECT_EQ(stock("000012", "disp"), -1);
    // One debit for the sale, one credit for the cash line; the slips are receivables.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE nped = :n AND dc = 'D' AND valor = 120"), {{":n", nped}}), 1);
    // The credit carries only the cash line's 50. The two slips of 35 stay out of caixa.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE nped = :n AND dc = 'C' AND valor = 50"), {{":n", nped}}), 1);
    // All three payment lines, the cash line included, become customer receivables in movfin.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nped = :n AND tipo = 'C' AND dc = 'C'"), {{":n", nped}}), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT descricao FROM movfin WHERE nped = :n AND fpg = 'R$'"), {{":n", nped}}).toString(),
              QStringLiteral("Ped %1 José da Silva").arg(nped));
    // 20 % off: the publisher band (15-30) beats the product band (0-10); 0 % takes the seller's rate.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT comissaovd FROM movcli WHERE nped = :n AND nbook = '000011'"), {{":n", nped}}).toDouble(), 7);
    // 000012 is sold at list, a 0 % discount, so it falls to the seller's rate. That rate, 3, is
    // also what ctr.comissao shows.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT comissaovd FROM movcli WHERE nped = :n AND nbook = '000012'"), {{":n", nped}}).toDouble(), 3);
    // Numbers follow the highest order.
    EXPECT_EQ(saveSale(saver), nped + 1);
}

// A purchase that settles open supplier-order lines oldest first and recomputes the average cost
// from the stock held before the goods came in.
TEST_P(OrderSaveTest, PurchaseSettlesSupplierOrdersAndMovesAverageCostFromStockBeforeReceipt) {
    // Supplier order 70, still open (env "E"), for the supplier that is also the bought book's
    // publisher.
    conn().execute(QStringLiteral("INSERT INTO ctrped (nped, op, cliforn, env, filial) VALUES (70, 'P', 'ED0001', 'E', '001')"));
    conn().execute(QStringLiteral("INSERT INTO pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit) VALUES (70, '000011', 6, 0, 50, 30)"));
    // Two open lines of 6 and 8 units. The 14 units are what estoque.qtped starts with below.
    conn().execute(QStringLiteral("INSERT INTO pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit) VALUES (70, '000011', 8, 0, 50, 30)"));
    // Before the purchase there are 10 units in stock and 14 on order for branch 001.
    conn().execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, qtped, reserva, exame, dp, ev, consig) VALUES ('000011', '001', 10, 14, 0, 0, 0, 0, 0)"));
    SetSession(ctx().session(), QStringLiteral("6"), QStringLiteral("Compra"), QStringLiteral("E"), QStringLiteral("FF"));
    // 10 units bought at 30 each with list price 60, to be paid by bank slip.
    auto e = order(QStringLiteral("ED0001"), {SaveLine(QStringLiteral("000011"), 10, 60, 30)}, QStringLiteral("BR"));
    OrderSaver saver(ctx(), ui);
    // 300 = 10 x 30, posted as a single payable.
    ASSERT_TRUE(saver.SaveOrder(*e, payments({{"BR", 300}}), {QStringLiteral("6"), {}, {}, QStringLiteral("movfor")}))
        << saver.lastMessage;
    const int nped = saver.vNPED;
    // 10 in stock plus the 10 received.
    EXPECT_EQ(stock("000011", "disp"), 20);
    EXPECT_EQ(stock("000011", "qtped"), 4);   // 10 settled
    // The first line's 6 units are fully covered, so it is closed with the purchase's operation
    // code "6" as its baixa.
    EXPECT_EQ(value(QStringLiteral("SELECT baixa FROM pedfor ORDER BY nreg LIMIT 1")).toString(), "6");
    // The remaining 4 of the 10 are booked on the second line, leaving it open with 8 - 4 still to
    // come.
    EXPECT_EQ(count(QStringLiteral("SELECT qtbaixa FROM pedfor ORDER BY nreg DESC LIMIT 1")), 4);
    // (20 x 10 + 300) / (10 + 10) = 25, not (20 x 20 + 300) / 30.
    EXPECT_EQ(Money::fromVariant(value(QStringLiteral("SELECT prcusto FROM livros WHERE nbook = '000011'"))), Money::fromUnits(25));
    // A book bought above its list price: list 60, sale price 60 x the publisher factor 1.5.
    EXPECT_EQ(Money::fromVariant(value(QStringLiteral("SELECT list FROM livros WHERE nbook = '000011'"))), Money::fromUnits(60));
    // The sale price is derived from the new list price, not from the purchase price of 30.
    EXPECT_EQ(Money::fromVariant(value(QStringLiteral("SELECT sellpr FROM livros WHERE nbook = '000011'"))), Money::fromUnits(90));
    // Exactly one payable to the supplier, for the single slip.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nped = :n AND tipo = 'F' AND dc = 'D'"), {{":n", nped}}), 1);
    // The purchase writes nothing to caixa, because its only payment line is a slip.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE nped = :n"), {{":n", nped}}), 0);
    // One purchase line in movfor, the line table named in the save arguments.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movfor WHERE nped = :n"), {{":n", nped}}), 1);
}

// A return of part of a sale credits the customer. It writes off the open slips of that sale only
// when they are single payments, and leaves another order's slips open.
TEST_P(OrderSaveTest, SaleReturnCreditsTheCustomerAndWritesOffOnlyThatOrdersSinglePayment) {
    OrderSaver saver(ctx(), ui);
    const int sale = saveSale(saver);
    // A second identical sale, whose slips must not be touched by the return.
    const int other = saveSale(saver);
    // Marks the slips of both sales as single payments, so only the link to the returned sale can
    // tell them apart.
    conn().execute(QStringLiteral("UPDATE movfin SET nominal = 'UNICA' WHERE fpg = 'BR'"));
    // The returned line names this sale line as its origin: operation "2" plus the line's nreg.
    const int line = value(QStringLiteral("SELECT nreg FROM movcli WHERE nped = :n AND nbook = '000011'"), {{":n", sale}}).toInt();
    // Operation 4 in direction "E".
    SetSession(ctx().session(), QStringLiteral("4"), QStringLiteral("Devolução"), QStringLiteral("E"), QStringLiteral("CL"));
    // Returns the whole 2 units at 40, so the credit is 2 x 40 = 80. The list price of 50 is
    // ignored.
    auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 2, 50, 40, QStringLiteral("2"), line)});
    // No payment lines: the value goes to the customer's credit instead.
    ASSERT_TRUE(saver.SaveOrder(*e, {}, {QStringLiteral("4"), {}, {}, QStringLiteral("movcli")})) << saver.lastMessage;
    const int ret = saver.vNPED;
    EXPECT_EQ(stock("000011", "disp"), -2);   // -2 -2 +2
    EXPECT_EQ(value(QStringLiteral("SELECT descricao FROM credcl WHERE nped = :n"), {{":n", ret}}).toString(),
              QStringLiteral("Cred Dev Venda Ped %1 José da Silva").arg(ret));
    EXPECT_EQ(Money::fromVariant(value(QStringLiteral("SELECT credito FROM credcl WHERE nped = :n"), {{":n", ret}})), Money::fromUnits(80));
    // The returned sale's two slips are written off with baixa "E".
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nped = :n AND baixa = 'E'"), {{":n", sale}}), 2);
    // The other sale's two slips keep baixa "N" even though they are also marked single payments.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nped = :n AND baixa = 'N' AND fpg = 'BR'"), {{":n", other}}), 2);
    // The origin line gets the return's operation code as its baixa.
    EXPECT_EQ(value(QStringLiteral("SELECT baixa FROM movcli WHERE nreg = :r"), {{":r", line}}).toString(), "4");
}

// An outgoing transfer that serves part of a branch order. The served line keeps only the quantity
// sent, and the rest moves to a new open line.
TEST_P(OrderSaveTest, BranchTransferServesTheBranchOrderAndSplitsTheRest) {
    // Branch order 80 (op "X") from branch 002, still open.
    conn().execute(QStringLiteral("INSERT INTO ctrped (nped, op, cliforn, env, filial) VALUES (80, 'X', '002', 'E', '001')"));
    conn().execute(QStringLiteral("INSERT INTO pedfil (nped, nbook, qtde, qtbaixa, filial) VALUES (80, '000013', 5, 0, '002')"));
    // 10 in stock, of which 5 are reserved for the branch order.
    conn().execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, reserva, qtped, exame, dp, ev, consig) VALUES ('000013', '001', 10, 5, 0, 0, 0, 0, 0)"));
    const int nreg = value(QStringLiteral("SELECT nreg FROM pedfil")).toInt();
    SetSession(ctx().session(), QStringLiteral("9"), QStringLiteral("Transf.Saída"), QStringLiteral("S"), QStringLiteral("FI"));
    // Sends 3 of the 5 ordered units, naming the branch-order line as origin with operation "X".
    auto e = order(QStringLiteral("002"), {SaveLine(QStringLiteral("000013"), 3, 30, 30, QStringLiteral("X"), nreg)});
    OrderSaver saver(ctx(), ui);
    ASSERT_TRUE(saver.SaveOrder(*e, {}, {QStringLiteral("9"), {}, {}, QStringLiteral("movfil")})) << saver.lastMessage;
    // 10 - 3 units leave branch 001.
    EXPECT_EQ(stock("000013", "disp"), 7);
    // The reservation drops by the 3 served units, from 5 to 2.
    EXPECT_EQ(stock("000013", "reserva"), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT baixa FROM pedfil WHERE nreg = :r"), {{":r", nreg}}).toString(), "T");
    // The served row is cut down to the 3 units sent.
    EXPECT_EQ(count(QStringLiteral("SELECT qtde FROM pedfil WHERE nreg = :r"), {{":r", nreg}}), 3);
    // The 2 units not yet sent are on a separate row with no baixa, so they stay open.
    EXPECT_EQ(count(QStringLiteral("SELECT qtde FROM pedfil WHERE nreg <> :r AND COALESCE(baixa, '') = ''"), {{":r", nreg}}), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT tipo FROM ctr WHERE nped = :n"), {{":n", saver.vNPED}}).toString(), "X");
    // A transfer posts nothing to finance.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movfin")), 0);
}

// Goods sent out for examination and later sold. The sale of exam goods clears the exam counter
// instead of moving disp a second time.
TEST_P(OrderSaveTest, ExamShipmentAndTheSaleOfItsGoods) {
    // Operation 1, outgoing, to a customer.
    SetSession(ctx().session(), QStringLiteral("1"), QStringLiteral("Exame"), QStringLiteral("S"), QStringLiteral("CL"));
    auto exam = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000014"), 4, 20, 20)});
    OrderSaver saver(ctx(), ui);
    ASSERT_TRUE(saver.SaveOrder(*exam, {}, {QStringLiteral("1"), {}, {}, QStringLiteral("movcli")})) << saver.lastMessage;
    // The 4 units are counted under exame and also leave disp.
    EXPECT_EQ(stock("000014", "exame"), 4);
    EXPECT_EQ(stock("000014", "disp"), -4);
    const int line = value(QStringLiteral("SELECT nreg FROM movcli WHERE nped = :n"), {{":n", saver.vNPED}}).toInt();

    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    // The sale names the exam line (operation "1") as its origin, for the same 4 units.
    auto sale = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000014"), 4, 20, 20, QStringLiteral("1"), line)});
    // 4 x 20 = 80 paid in cash.
    ASSERT_TRUE(saver.SaveOrder(*sale, payments({{"R$", 80}}), {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}))
        << saver.lastMessage;
    EXPECT_EQ(stock("000014", "exame"), 0);
    EXPECT_EQ(stock("000014", "disp"), -4);   // a sale of exam goods leaves disp alone
    // The exam line is closed with baixa "F".
    EXPECT_EQ(value(QStringLiteral("SELECT baixa FROM movcli WHERE nreg = :r"), {{":r", line}}).toString(), "F");
}

// A sale that serves a whole reservation frees the reserved units and closes both the reservation
// line and its header.
TEST_P(OrderSaveTest, ReservationSettledBySaleClosesLineAndHeader) {
    // Reservation header 90 (op "R"), open.
    conn().execute(QStringLiteral("INSERT INTO ctrped (nped, op, cliforn, env, filial) VALUES (90, 'R', '000100', 'E', '001')"));
    conn().execute(QStringLiteral("INSERT INTO reserva (nped, nbook, qtde, qtbaixa) VALUES (90, '000015', 3, 0)"));
    // 5 in stock, 3 of them reserved.
    conn().execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, reserva, qtped, exame, dp, ev, consig) VALUES ('000015', '001', 5, 3, 0, 0, 0, 0, 0)"));
    const int nreg = value(QStringLiteral("SELECT nreg FROM reserva")).toInt();
    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    // All 3 reserved units are sold, naming the reservation line as origin with operation "R".
    auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000015"), 3, 10, 10, QStringLiteral("R"), nreg)});
    OrderSaver saver(ctx(), ui);
    ASSERT_TRUE(saver.SaveOrder(*e, payments({{"R$", 30}}), {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}))
        << saver.lastMessage;
    // 5 - 3 units leave stock.
    EXPECT_EQ(stock("000015", "disp"), 2);
    // The 3 reserved units are released as they are sold.
    EXPECT_EQ(stock("000015", "reserva"), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT baixa FROM reserva WHERE nreg = :r"), {{":r", nreg}}).toString(), "F");
    // The header closes too, because its only line is now closed.
    EXPECT_EQ(value(QStringLiteral("SELECT env FROM ctrped WHERE nped = 90")).toString(), "F");
}

// A failure at any step leaves the database exactly as before and names the step.
TEST_P(OrderSaveTest, FailureAtEachStepLeavesNothing) {
    // A reservation that the sale inside the loop serves, so the save also has reserved stock to
    // settle.
    conn().execute(QStringLiteral("INSERT INTO ctrped (nped, op, cliforn, env, filial) VALUES (90, 'R', '000100', 'E', '001')"));
    conn().execute(QStringLiteral("INSERT INTO reserva (nped, nbook, qtde, qtbaixa) VALUES (90, '000015', 3, 0)"));
    const int nreg = value(QStringLiteral("SELECT nreg FROM reserva")).toInt();
    // A first complete sale before the loop, so that each forced failure starts from rows that
    // already exist.
    OrderSaver warm(ctx(), ui);
    saveSale(warm);   // the counter row and stock rows exist before
    // Each name must be reported through afterStep for this order. If a step were never reached,
    // its pass would save successfully and the EXPECT_FALSE below would fail. ItemPrefix plus a
    // product code names the step for that item.
    const QStringList steps = {SaveStep::Header,      SaveStep::ItemPrefix + "000015", SaveStep::Export,
                               SaveStep::PriceDiff,   SaveStep::Previous,              SaveStep::Reservation,
                               SaveStep::Finance,     SaveStep::Commission,            SaveStep::Credit};
    // Each pass throws at a single step and then checks that everything written before that step
    // was undone.
    for (const QString& step : steps) {
        SCOPED_TRACE(step.toStdString());
        // Taken inside the loop, so each pass compares against the state left by the previous
        // pass. A rollback that leaked would show up at the first step that leaks.
        const QString before = zc::test::SnapshotSaveTables(conn());
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        // One ordinary line and one line that serves the reservation. Together they give the steps
        // in the list something to do.
        auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 1, 50, 40),
                                                  SaveLine(QStringLiteral("000015"), 3, 10, 10, QStringLiteral("R"), nreg)});
        e->header().VENDEDOR = QStringLiteral("VEND1");
        OrderSaver saver(ctx(), ui);
        // The hook receives each step's name after that step has run. Throwing from it stands in
        // for a database error at exactly that point.
        saver.afterStep = [&](const QString& s) {
            if (s == step) throw std::runtime_error("forced");
        };
        // 70 = 1 x 40 + 3 x 10, so the payment is never the cause of the failure.
        EXPECT_FALSE(saver.SaveOrder(*e, payments({{"R$", 70}}), {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}));
        // No order number survives a failed save.
        EXPECT_EQ(saver.vNPED, 0);
        // The message opens with the fixed prefix and the failed step's name, followed by CRLF.
        EXPECT_TRUE(saver.lastMessage.startsWith(kSaveFailedPrefix + step + QStringLiteral("\r\n"))) << saver.lastMessage.toStdString();
        EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
    }
}

// A sale with no payment lines is refused at the Finance step and leaves no header. With payment
// form "DO" the same order is saved and posts nothing to finance.
TEST_P(OrderSaveTest, SaleWithoutPaymentLinesFailsAtFinanceAndDonationNeedsNone) {
    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 1, 50, 50)});
    OrderSaver saver(ctx(), ui);
    // Finance is where the missing payment lines are detected.
    EXPECT_FALSE(saver.SaveOrder(*e, {}, {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}));
    EXPECT_EQ(saver.failedStep, SaveStep::Finance);
    // The header written in an earlier step was rolled back with the rest.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ctr")), 0);
    // The same order is saved again on the same saver with its header's payment form changed.
    e->header().FPG = QStringLiteral("DO");
    EXPECT_TRUE(saver.SaveOrder(*e, {}, {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")})) << saver.lastMessage;
    // The failed save gave no number away.
    EXPECT_EQ(saver.vNPED, 1);
    // The "DO" order creates no receivables.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movfin")), 0);
}

// A stock row that cannot be moved fails the save instead of leaving a line without its movement.
TEST_P(OrderSaveTest, StockCounterFailureAbortsTheSave) {
    // Renaming the table makes every stock update fail, while the line insert before it could
    // still succeed.
    conn().execute(QStringLiteral("ALTER TABLE estoque RENAME TO estoque_off"));
    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000012"), 1, 40, 40)});
    OrderSaver saver(ctx(), ui);
    EXPECT_FALSE(saver.SaveOrder(*e, payments({{"R$", 40}}), {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}));
    // The failure is attributed to the item step for the product, not to a stock step of its own.
    EXPECT_EQ(saver.failedStep, SaveStep::ItemPrefix + QStringLiteral("000012"));
    // The line written before the stock move did not survive.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movcli")), 0);
}

// The lines and their stock travel to the server without waiting for one another: a line the database
// refuses still names its own item, nothing of the order stays, and the same connection saves the
// next order.
TEST_P(OrderSaveTest, RefusedLineAmongLinesSentTogetherNamesItsItem) {
    // A line refused by the database while all lines are sent to the server together. The error
    // must still be tied to the right item, the transaction fully undone, and the connection still
    // usable.
    OrderSaver saver(ctx(), ui);
    saveSale(saver);  // every statement of the save already kept on the connection
    // SQLite refuses the row through a trigger. PostgreSQL uses a NOT VALID check, which does not
    // test the 000012 rows already written by the first sale.
    if (dialect() == db::Dialect::SQLite)
        conn().execute(QStringLiteral("CREATE TRIGGER t_recusa BEFORE INSERT ON movcli WHEN NEW.nbook = '000012' "
                                      "BEGIN SELECT RAISE(ABORT, 'linha recusada'); END"));
    else
        conn().execute(QStringLiteral("ALTER TABLE movcli ADD CONSTRAINT t_recusa CHECK (nbook <> '000012') NOT VALID"));
    // Taken after the trigger or constraint is in place, so the schema change itself is not
    // counted as a difference.
    const QString before = zc::test::SnapshotSaveTables(conn());
    // The first line (000011) is accepted and the second (000012) is refused, so the rollback has
    // to undo an accepted line as well.
    EXPECT_FALSE(trySale(saver, ctx().session()));
    EXPECT_EQ(saver.vNPED, 0);
    // The refused row is 000012's, even though 000011's line went out in the same batch.
    EXPECT_EQ(saver.failedStep, SaveStep::ItemPrefix + QStringLiteral("000012"));
    EXPECT_TRUE(saver.lastMessage.startsWith(kSaveFailedPrefix + SaveStep::ItemPrefix + QStringLiteral("000012\r\n")))
        << saver.lastMessage;
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
    // No transaction or savepoint is left open on the connection.
    EXPECT_EQ(ctx().db().transactionDepth(), 0);
    if (dialect() == db::Dialect::SQLite) conn().execute(QStringLiteral("DROP TRIGGER t_recusa"));
    else conn().execute(QStringLiteral("ALTER TABLE movcli DROP CONSTRAINT t_recusa"));
    // After the refusal is removed, the same saver and connection save the next order.
    EXPECT_GT(saveSale(saver), 0);
    // -1 from the first sale, nothing from the refused one, -1 from this one.
    EXPECT_EQ(stock("000012", "disp"), -2);
}

// Every payment line is posted: a small bank slip and the lines after an "R$" first line.
TEST_P(OrderSaveTest, EveryPaymentLineBecomesAReceivable) {
    // A small bank slip after a cash line still becomes its own receivable.
    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    // Customer 000001, a different customer from the other sales.
    auto e = order(QStringLiteral("000001"), {SaveLine(QStringLiteral("000015"), 1, 10, 10)});
    OrderSaver saver(ctx(), ui);
    // 9.10 cash plus a 0.90 slip pay the single line of 10.
    ASSERT_TRUE(saver.SaveOrder(*e, payments({{"R$", 9.10}, {"BR", 0.90}}), {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}));
    // Adding both lines' vlpgto gives back the full 10, so neither line was dropped or merged.
    EXPECT_EQ(Money::fromVariant(value(QStringLiteral("SELECT SUM(vlpgto) FROM movfin"))), Money::fromUnits(10));
    // The slip gets its own description, ending in " CONSUMIDOR".
    EXPECT_TRUE(value(QStringLiteral("SELECT descricao FROM movfin WHERE fpg = 'BR'")).toString().endsWith(" CONSUMIDOR"));
}

// Every stock movement of the save sends the row to the portals again: the synchronised portals of
// the branch that the stock table has a column for, and RAWE when the installation synchronises with it.
TEST_P(OrderSaveTest, StockMovementsMarkTheRowForThePortals) {
    // Portal flags are columns of estoque named after the portal code: mlb here, shp on the next
    // line.
    conn().execute(QStringLiteral("ALTER TABLE estoque ADD COLUMN mlb int"));
    conn().execute(QStringLiteral("ALTER TABLE estoque ADD COLUMN shp int"));
    // MLB is synchronised for branch 001 and has a column, so it is expected to be marked.
    conn().execute(QStringLiteral("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('MLB', '001', 1)"));
    // AMZ is synchronised but has no estoque column, so the save must skip it rather than fail.
    conn().execute(QStringLiteral("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('AMZ', '001', 1)"));   // no column
    // SHP has a column but is not synchronised, so its flag must stay 1.
    conn().execute(QStringLiteral("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('SHP', '001', 0)"));   // not synchronised
    const struct {
        const char* name;
        bool rawe;
    } cases[] = {{"branch portals", false}, {"branch portals and RAWE", true}};
    // The same sale is run with RAWE synchronisation off and then on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stock rows are rebuilt on each pass, so flags cleared by the previous pass do not carry
        // over.
        conn().execute(QStringLiteral("DELETE FROM estoque"));
        // Both branches start with every flag at 1 and atualizar "N". Only branch 001's row should
        // change.
        for (const char* filial : {"001", "002"})
            conn().execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, rawe, mlb, shp, atualizar) "
                                          "VALUES ('000011', :f, 5, 1, 1, 1, 'N')"),
                           {{":f", QString::fromLatin1(filial)}});
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 1, 50, 40)});
        OrderSaver saver(ctx(), ui);
        // Turns RAWE synchronisation on or off for this saver only.
        saver.temSincRawe = c.rawe;
        ASSERT_TRUE(saver.SaveOrder(*e, payments({{"R$", 40}}), {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}))
            << saver.lastMessage;
        db::Query q(conn(), QStringLiteral("SELECT disp, rawe, mlb, shp, atualizar FROM estoque WHERE nbook = '000011' "
                                           "AND filial = '001'"));
        q.exec();
        ASSERT_TRUE(q.next());
        // 5 - 1 sold.
        EXPECT_EQ(q.toInt("disp"), 4);
        // The row is flagged to be sent again.
        EXPECT_EQ(q.str("atualizar"), "S");
        // A portal is marked by clearing its flag to NULL.
        EXPECT_TRUE(q.isNull("mlb"));
        EXPECT_EQ(q.toInt("shp"), 1);
        // rawe is cleared only when the installation synchronises with RAWE.
        EXPECT_EQ(q.isNull("rawe"), c.rawe);
        // The other branch's row did not move.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM estoque WHERE filial = '002' AND mlb = 1 AND rawe = 1")), 1);
    }
}

// A purchase that raises a book's price has the portals that offer it take the new price: RAWE when
// the installation synchronises with it, else each portal of the branch that offers the publisher.
TEST_P(OrderSaveTest, PurchaseRaisingTheListPriceSetsTheMarketplaceState) {
    // Portal price states live in st_mp columns named after the portal. edit_mp records which
    // publishers each portal offers.
    conn().execute(QStringLiteral("ALTER TABLE st_mp ADD COLUMN mlb int"));
    conn().execute(QStringLiteral("ALTER TABLE edit_mp ADD COLUMN mlb smallint"));
    conn().execute(QStringLiteral("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('MLB', '001', 1)"));
    // Publisher ED0001 is offered on MLB in branch 001.
    conn().execute(QStringLiteral("INSERT INTO edit_mp (codigo, filial, mlb) VALUES ('ED0001', '001', 1)"));
    const struct {
        const char* name;
        bool rawe;
        int raweAfter, mlbAfter;
    } cases[] = {{"RAWE", true, kPriceChangedPortalState, 10}, {"branch portals", false, 10, kPriceChangedPortalState}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state rows are rebuilt on each pass. 000013's row starts at 0 in both columns.
        conn().execute(QStringLiteral("DELETE FROM st_mp"));
        conn().execute(QStringLiteral("INSERT INTO st_mp (nbook, filial, rawe, mlb) VALUES ('000011', '001', 10, 10), "
                                      "('000012', '001', 10, 10), ('000011', '002', 10, 10), ('000013', '001', 0, 0)"));
        // Resets 000011's prices to 50 before each pass, so buying it at 60 raises its list price
        // again on the second pass.
        conn().execute(QStringLiteral("UPDATE livros SET list = 50, sellpr = 50 WHERE nbook = '000011'"));
        SetSession(ctx().session(), QStringLiteral("6"), QStringLiteral("Compra"), QStringLiteral("E"), QStringLiteral("FF"));
        // 000011 and 000013 are bought above their list price, 000012 at it.
        auto e = order(QStringLiteral("ED0001"), {SaveLine(QStringLiteral("000011"), 1, 60, 30), SaveLine(QStringLiteral("000012"), 1, 40, 30),
                                                  SaveLine(QStringLiteral("000013"), 1, 35, 30)},
                       QStringLiteral("BR"));
        OrderSaver saver(ctx(), ui);
        saver.temSincRawe = c.rawe;
        // 90 = 3 x 30.
        ASSERT_TRUE(saver.SaveOrder(*e, payments({{"BR", 90}}), {QStringLiteral("6"), {}, {}, QStringLiteral("movfor")}))
            << saver.lastMessage;
        // Reads one portal column of a product's st_mp row. The column name goes into the SQL
        // text, not into a bound value.
        auto at = [&](const char* nbook, const char* filial, const char* column) {
            return count(QStringLiteral("SELECT %1 FROM st_mp WHERE nbook = :b AND filial = :f").arg(QLatin1String(column)),
                         {{":b", QString::fromLatin1(nbook)}, {":f", QString::fromLatin1(filial)}});
        };
        EXPECT_EQ(at("000011", "001", "rawe"), c.raweAfter);
        EXPECT_EQ(at("000011", "001", "mlb"), c.mlbAfter);
        // 10 + 10: a product whose price did not change keeps its states.
        EXPECT_EQ(at("000012", "001", "rawe") + at("000012", "001", "mlb"), 20);   // price unchanged
        // The branch 002 row of the raised product is left alone.
        EXPECT_EQ(at("000011", "002", "rawe") + at("000011", "002", "mlb"), 20);   // another branch
        // 000013's price was raised too, but its states stay 0.
        EXPECT_EQ(at("000013", "001", "rawe") + at("000013", "001", "mlb"), 0);    // not offered there
    }
}

// A product transferred out of the head office of an installation synchronised with RAWE gets its
// marketplace row; a branch, or an installation without RAWE, creates none.
TEST_P(OrderSaveTest, TransferOutOfTheHeadOfficeGivesTheProductItsMarketplaceRow) {
    // Gives 000013 the ISBN that the marketplace row is expected to copy.
    conn().execute(QStringLiteral("UPDATE livros SET isbn1 = '9788500000131' WHERE nbook = '000013'"));
    const struct {
        const char* name;
        const char* ematriz;
        bool rawe;
        int rows;
    } cases[] = {{"head office with RAWE", "001", true, 1}, {"branch", "002", true, 0}, {"without RAWE", "001", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied on each pass, so a row from an earlier pass cannot satisfy a later
        // one.
        conn().execute(QStringLiteral("DELETE FROM lv_mp"));
        // Changes which branch the installation treats as head office.
        conn().execute(QStringLiteral("UPDATE empresa SET ematriz = :m"), {{":m", QString::fromLatin1(c.ematriz)}});
        SetSession(ctx().session(), QStringLiteral("9"), QStringLiteral("Transf.Saída"), QStringLiteral("S"), QStringLiteral("FI"));
        // Transfers 2 units of 000013 to branch 002, with no origin line.
        auto e = order(QStringLiteral("002"), {SaveLine(QStringLiteral("000013"), 2, 30, 30)});
        OrderSaver saver(ctx(), ui);
        saver.temSincRawe = c.rawe;
        ASSERT_TRUE(saver.SaveOrder(*e, {}, {QStringLiteral("9"), {}, {}, QStringLiteral("movfil")})) << saver.lastMessage;
        // The new row carries the product's ISBN and publisher, with cad_ok 0.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM lv_mp WHERE nbook = '000013' AND isbn = '9788500000131' "
                                       "AND publisher = 'ED0001' AND cad_ok = 0")),
                  c.rows);
        // No other marketplace row is written.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM lv_mp")), c.rows);
    }
}

// Another session holding what the save needs: the save gives up after the lock timeout with a message
// that says so, instead of waiting forever (server) or naming a step it never reached (SQLite).
TEST_P(OrderSaveTest, SaveBlockedByAnotherSessionFailsWithinTheLockTimeout) {
    // A second connection that holds the lock the save needs.
    auto holder = openAnother();
    if (dialect() == db::Dialect::SQLite) {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so the saving connection cannot start
        // its own write.
        holder->execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        holder->execute(QStringLiteral("BEGIN"));
        // EXCLUSIVE mode blocks the row inserts into ctr but still allows reads, so the save gets
        // as far as its header.
        holder->execute(QStringLiteral("LOCK TABLE ctr IN EXCLUSIVE MODE"));
    }
    db::ConnectionParams p = params();
    p.lockTimeoutMs = 1000;
    // A separate context with its own connection and a 1 s lock timeout, sharing the main session.
    core::AppContext station(std::make_unique<db::Connection>(p), ctx().session());
    SetSession(station.session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 1, 50, 50)});
    OrderSaver saver(station, ui);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(saver.SaveOrder(*e, payments({{"R$", 50}}), {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}));
    EXPECT_LT(t.elapsed(), 10000);  // hang guard; the wait itself is the 1 s timeout
    // On SQLite the save cannot even open its transaction. On PostgreSQL it waits at the header
    // insert.
    EXPECT_EQ(saver.failedStep, dialect() == db::Dialect::SQLite ? SaveStep::Begin : SaveStep::Header);
    EXPECT_TRUE(saver.lastMessage.contains(QStringLiteral("Outro usuário ou estação está gravando os mesmos registros")))
        << saver.lastMessage;
    // Releases the lock. The retry that follows uses the same saver and order.
    holder->execute(QStringLiteral("ROLLBACK"));
    // Once the other session lets go, the same save goes through.
    EXPECT_TRUE(saver.SaveOrder(*e, payments({{"R$", 50}}), {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}))
        << saver.lastMessage;
}

// A refusal that only comes at COMMIT (here a deferred check; a full disk behaves alike) is reported
// as the commit, and nothing of the order stays.
TEST_P(OrderSaveTest, FailureAtCommitIsReportedAsTheCommit) {
    // A deferrable foreign key whose check runs only at COMMIT. Every statement of the save
    // succeeds, and only the commit is refused.
    if (dialect() == db::Dialect::SQLite) {
        conn().execute(QStringLiteral("CREATE TABLE t_pai (id INTEGER PRIMARY KEY)"));
        conn().execute(QStringLiteral("CREATE TABLE t_adiado (nped INTEGER REFERENCES t_pai (id) DEFERRABLE INITIALLY DEFERRED)"));
        // Each ctr insert adds a row pointing at an id that t_pai never has, so the commit must
        // fail.
        conn().execute(QStringLiteral("CREATE TRIGGER t_ctr_adiado AFTER INSERT ON ctr BEGIN "
                                      "INSERT INTO t_adiado (nped) VALUES (NEW.nped); END"));
    } else {
        conn().execute(QStringLiteral("CREATE TABLE t_pai (id INTEGER PRIMARY KEY)"));
        conn().execute(QStringLiteral("CREATE TABLE t_adiado (nped INTEGER REFERENCES t_pai (id) DEFERRABLE INITIALLY DEFERRED)"));
        // PostgreSQL triggers need a function. RETURN NULL is enough for an AFTER trigger.
        conn().execute(QStringLiteral("CREATE FUNCTION t_ctr_adiado() RETURNS trigger LANGUAGE plpgsql AS "
                                      "'BEGIN INSERT INTO t_adiado (nped) VALUES (NEW.nped); RETURN NULL; END'"));
        conn().execute(QStringLiteral("CREATE TRIGGER t_ctr_adiado AFTER INSERT ON ctr FOR EACH ROW EXECUTE FUNCTION t_ctr_adiado()"));
    }
    // Taken after the test tables are created, so they are not counted as a change.
    const QString before = zc::test::SnapshotSaveTables(conn());
    OrderSaver saver(ctx(), ui);
    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 1, 50, 50)});
    EXPECT_FALSE(saver.SaveOrder(*e, payments({{"R$", 50}}), {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")}));
    // The failure is named as the commit, not as the last step that ran.
    EXPECT_EQ(saver.failedStep, SaveStep::Commit);
    EXPECT_TRUE(saver.lastMessage.startsWith(kSaveFailedPrefix + SaveStep::Commit + QStringLiteral("\r\n"))) << saver.lastMessage;
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
    // The trigger's row was undone together with the order.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM t_adiado")), 0);
}

// A constraint the database itself enforces refuses a row mid-save: the whole order is rolled back
// and the message names the step, in the program's words.
TEST_P(OrderSaveTest, ConstraintViolationMidSaveRollsBackEverything) {
    // Warms up the connection with a full sale, as in the refused-line test.
    OrderSaver warm(ctx(), ui);
    saveSale(warm);  // every statement of the save already kept on the connection
    // Clears movfin so the unique index can be built over rows that would otherwise repeat nped.
    conn().execute(QStringLiteral("DELETE FROM movfin"));
    // Two slips of one order can no longer both be written.
    conn().execute(QStringLiteral("CREATE UNIQUE INDEX t_ux_movfin_nped ON movfin (nped)"));
    // Taken after the index exists, so only the failed save's writes are compared.
    const QString before = zc::test::SnapshotSaveTables(conn());
    OrderSaver saver(ctx(), ui);
    // Clears earlier messages so the first one is this save's.
    ui.messages.clear();
    EXPECT_FALSE(trySale(saver, ctx().session()));
    EXPECT_EQ(saver.vNPED, 0);
    // The second slip of the same order breaks the index, and the failure is reported at Finance.
    EXPECT_EQ(saver.failedStep, SaveStep::Finance);
    // The slips travel together; the one refused is still reported as the receivables' own.
    ASSERT_FALSE(ui.messages.isEmpty());
    // The user first sees the table error, naming MOVFIN.
    EXPECT_TRUE(ui.messages.first().startsWith(QStringLiteral("Erro ao gravar tabela MOVFIN:"))) << ui.messages.first();
    // lastMessage adds a fixed closing text after the step name.
    EXPECT_EQ(saver.lastMessage, kSaveFailedPrefix + SaveStep::Finance +
                                     QStringLiteral("\r\n\r\nVerifique as informações utilizadas e tente novamente.\r\n"
                                                    "Se necessário, entre em contato com o suporte técnico da Orvandel."));
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
    // No transaction or savepoint is left open on the connection.
    EXPECT_EQ(ctx().db().transactionDepth(), 0);
    // The same connection saves the next order.
    conn().execute(QStringLiteral("DROP INDEX t_ux_movfin_nped"));
    // The same connection saves the next order once the index is dropped.
    EXPECT_GT(saveSale(saver), 0);
}

ZC_DB_TEST_SUITE(OrderSaveTest);

// The server goes away in the middle of a save (restart, network, an administrator ending the
// session): nothing of the order stays and the message says the connection was lost.
class OrderSaveServerTest : public OrderSaveTest {};

// The save runs on its own connection. The main connection stays alive to kill it and to take the
// snapshots.
TEST_P(OrderSaveServerTest, ConnectionLostMidSaveLeavesNothing) {
    OrderSaver warm(ctx(), ui);
    // The warm-up sale runs before the snapshot, so only the interrupted save is compared.
    saveSale(warm);
    const QString before = zc::test::SnapshotSaveTables(conn());
    core::AppContext station(openAnother(), ctx().session());
    // The backend id of the station's connection, needed to end its session.
    const int pid = station.db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    OrderSaver saver(station, ui);
    // Right after item 000011 is written, the main connection ends the station's server session.
    // The save is then interrupted mid-order.
    saver.afterStep = [&](const QString& step) {
        if (step == SaveStep::ItemPrefix + QStringLiteral("000011"))
            conn().execute(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral(":p"), pid}});
    };
    // trySale is run against the station's session, not the main one.
    EXPECT_FALSE(trySale(saver, station.session()));
    EXPECT_EQ(saver.vNPED, 0);
    // The message says the connection was lost and that nothing of this order was saved.
    EXPECT_TRUE(saver.lastMessage.contains(QStringLiteral("A conexão com o servidor de banco de dados foi perdida e nada "
                                                          "deste pedido foi gravado")))
        << saver.lastMessage;
    // Read through the surviving main connection. The killed session's uncommitted writes are
    // gone.
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
}

// Instantiated for PostgreSQL only, because the test relies on pg_backend_pid and
// pg_terminate_backend.
INSTANTIATE_TEST_SUITE_P(Db, OrderSaveServerTest, ::testing::Values(db::Dialect::Postgres), zc::test::dialectParamName);

}  // namespace
