// Stock counters rebuilt from the movement lines, and the settlement links repaired on the way.
#include "SaveFixture.h"

#include "stock/LinkRepair.h"
#include "stock/StockRecalc.h"

#include <QRandomGenerator>

using namespace zc;
using namespace zc::stock;
using zc::orders::OrderSaver;
using zc::test::SaveLine;
using zc::test::SetSession;

namespace zc::stock {
// Lets gtest print a StockCounterValues in a failed EXPECT_EQ. gtest finds PrintTo by
// argument-dependent lookup, so it has to sit in zc::stock next to the type. The eight counters
// are printed in the same order as the brace initialisers used below.
void PrintTo(const StockCounterValues& v, std::ostream* os) {
    *os << "disp " << v.disp << " dp " << v.dp << " reserva " << v.reserva << " qtped " << v.qtped << " consig " << v.consig
        << " exame " << v.exame << " ev " << v.ev << " qtsep " << v.qtsep;
}
}  // namespace zc::stock

namespace {

// Product code that every fixture movement uses by default, and the one product whose counters the
// recalculation tests check.
const QString kA = QStringLiteral("000011");

class StockRecalcTest : public zc::test::SaveTest {
protected:
    // Dates come from the context clock, not the system date, so every daysAgo offset is relative
    // to that clock.
    QDate today() { return ctx().clock().pegaData(); }
    int nextDoc = 1000;
    // A firm document header of the branch.
    int doc(const char* op, const char* es, const char* cliforn, const char* tipo, int daysAgo = 1,
            const char* filial = "001", const char* cgr = "") {
        // Pre-increment, so the first header gets 1001 and each later one the next number.
        const int n = ++nextDoc;
        conn().execute(QStringLiteral("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, cgr) "
                                      "VALUES (:n, :op, :es, :c, :t, :f, :d, :g)"),
                       {{":n", n}, {":op", op}, {":es", es}, {":c", cliforn}, {":t", tipo}, {":f", filial},
                        {":d", today().addDays(-daysAgo)}, {":g", cgr}});
        return n;
    }
    // Inserts a movement line with qtbaixa 0 into the given table. When baixa is nullptr it is
    // stored as NULL rather than an empty string.
    int line(const char* table, int nped, int qtde, const char* opant = "", int nregant = 0, const char* baixa = nullptr,
             const QString& nbook = kA, const char* filial = "001") {
        conn().execute(QStringLiteral("INSERT INTO %1 (nped, nbook, filial, qtde, qtbaixa, opant, nregant, baixa) "
                                      "VALUES (:n, :b, :f, :q, 0, :oa, :na, :bx)")
                           .arg(QLatin1String(table)),
                       {{":n", nped}, {":b", nbook}, {":f", filial}, {":q", qtde}, {":oa", opant}, {":na", nregant},
                        {":bx", baixa ? QVariant(baixa) : QVariant()}});
        // Takes the new line's nreg as the table's largest nreg, so it relies on nreg growing with
        // each insert.
        return value(QStringLiteral("SELECT MAX(nreg) FROM %1").arg(QLatin1String(table))).toInt();
    }
    void pending(int nped, const char* op, const char* cliforn, const char* filial, const char* table, int qtde,
                 const char* baixa = nullptr, int qtsep = 0) {
        // Each pending item gets its own ctrped header with env 'E', dated two days back.
        conn().execute(QStringLiteral("INSERT INTO ctrped (nped, op, cliforn, filial, env, dtped) VALUES (:n, :op, :c, :f, 'E', :d)"),
                       {{":n", nped}, {":op", op}, {":c", cliforn}, {":f", filial}, {":d", today().addDays(-2)}});
        // Only the "orc" table takes a qtsep value, so both the column list and the parameter set
        // differ between the two branches.
        const bool quote = QLatin1String(table) == QLatin1String("orc");
        conn().execute(QStringLiteral("INSERT INTO %1 (nped, nbook, filial, qtde, qtbaixa, baixa%2) VALUES (:n, :b, :f, :q, 0, :bx%3)")
                           .arg(QLatin1String(table), quote ? QStringLiteral(", qtsep") : QString(),
                                quote ? QStringLiteral(", :s") : QString()),
                       quote ? db::Params{{":n", nped}, {":b", kA}, {":f", filial}, {":q", qtde},
                                          {":bx", baixa ? QVariant(baixa) : QVariant()}, {":s", qtsep}}
                             : db::Params{{":n", nped}, {":b", kA}, {":f", filial}, {":q", qtde},
                                          {":bx", baixa ? QVariant(baixa) : QVariant()}});
    }
    StockCounterValues stored(const QString& nbook, const QString& filial = QStringLiteral("001")) {
        db::Query q(conn(), QStringLiteral("SELECT disp, dp, reserva, qtped, consig, exame, ev, qtsep FROM estoque "
                                           "WHERE nbook = :b AND filial = :f"));
        q.bind({{":b", nbook}, {":f", filial}}).exec();
        StockCounterValues v;
        // When the product has no row in the branch, this returns disp -999 with every other
        // counter at its default. The random-save test uses that value to tell a missing row
        // apart.
        if (!q.next()) return {-999};
        v = {q.toInt("disp"), q.toInt("dp"), q.toInt("reserva"), q.toInt("qtped"), q.toInt("consig"),
             q.toInt("exame"), q.toInt("ev"), q.toInt("qtsep")};
        return v;
    }
    QString marks(const char* table, int nreg) {
        // Formats a line as "baixa/qtbaixa/nregant", with NULL shown as empty and 0, or "?" when
        // no line has that nreg. For example, "7/6/0" means marked "7", 6 settled and no link.
        db::Query q(conn(), QStringLiteral("SELECT COALESCE(baixa, ''), qtbaixa, COALESCE(nregant, 0) FROM %1 WHERE nreg = :r")
                                .arg(QLatin1String(table)));
        q.bind(":r", nreg).exec();
        return q.next() ? QStringLiteral("%1/%2/%3").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                        : QStringLiteral("?");
    }

    // nregs of the lines whose settlement marks the tests check after a rebuild.
    struct Fixture {
        int c1 = 0, c2 = 0, ret = 0, exam = 0, sale = 0, event = 0;
    };
    // Purchases, consignments and their return, exam goods and their sale, a cancelled sale, an event
    // shipment and its return, transfers to a branch and to the deposit, adjustments, reservations,
    // orders, and a purchase dated after the limit.
    Fixture movements() {
        Fixture f;
        line("movfor", doc("6", "E", "ED0001", "F", 20), 20);
        f.c1 = line("movfor", doc("5", "E", "ED0001", "F", 19), 6);
        f.c2 = line("movfor", doc("5", "E", "ED0001", "F", 18), 8);
        // The consignment return of 10 has opant "5" but no nregant, so the rebuild must spread it
        // over the consignments of 6 and 8.
        f.ret = line("movfor", doc("7", "S", "ED0001", "F", 17), 10, "5");
        f.exam = line("movcli", doc("1", "S", "000100", "C", 16), 5);
        line("movcli", doc("2", "S", "000100", "C", 15), 3, "1", f.exam);
        f.sale = line("movcli", doc("2", "S", "000100", "C", 14), 4);
        // Cancels the sale of 4 with a negative quantity, marked "0" and linked to it by nregant.
        line("movcli", doc("0", "S", "000100", "C", 13), -4, "2", f.sale, "0");
        f.event = line("movcli", doc("E", "S", "000100", "C", 12), 7);
        line("movcli", doc("3", "E", "000100", "C", 11), 2, "E", f.event);
        line("movfil", doc("9", "S", "002", "X", 10), 3);
        line("movfil", doc("9", "S", "DP", "X", 9), 2);
        line("movfil", doc("G", "E", "DP", "X", 8), 1);
        line("movfil", doc("H", "S", "001", "X", 7), 1);
        line("movfor", doc("6", "E", "ED0001", "F", -1), 100);   // tomorrow
        line("movfor", doc("6", "E", "ED0001", "F", 5, "002"), 50);   // another branch
        pending(501, "R", "000100", "001", "reserva", 2);
        pending(502, "O", "000100", "001", "orc", 1, "R", 1);
        pending(503, "P", "ED0001", "001", "pedfor", 5);
        pending(504, "X", "001", "002", "pedfil", 4);
        return f;
    }
    // In PrintTo order. consig 4 is 6 + 8 consigned less the return of 10, exame 2 is the 5 sent
    // on exam less the 3 sold from them, and ev 5 is the 7 shipped to the event less the 2
    // returned.
    const StockCounterValues kExpected{8, 3, 7, 5, 4, 2, 5, 1};
};

TEST_P(StockRecalcTest, EveryCounterDeletedIsRebuiltFromTheMovements) {
    const Fixture f = movements();
    StockRecalc rc(ctx());
    // No row at all in the branch: every product that ever moved in it is recalculated.
    ASSERT_EQ(count("SELECT COUNT(*) FROM estoque"), 0);
    rc.RunMode(RecalcMode::General, "001", today());
    EXPECT_EQ(stored(kA), kExpected);
    // Computing the counters again gives the same values that were stored.
    EXPECT_EQ(rc.ComputeCounters(kA, "001", today()), kExpected);
    EXPECT_EQ(marks("movfor", f.c1), "7/6/0");   // the return of 10 over 6 + 8
    // The second consignment has only 4 of its 8 settled, so its baixa stays empty.
    EXPECT_EQ(marks("movfor", f.c2), "/4/0");
    // The return is linked to the last consignment it drew from.
    EXPECT_EQ(marks("movfor", f.ret), QStringLiteral("/0/%1").arg(f.c2));
    EXPECT_EQ(marks("movcli", f.exam), "/3/0");
    // The cancelled sale is marked "0" with its whole quantity of 4.
    EXPECT_EQ(marks("movcli", f.sale), "0/4/0");
    EXPECT_EQ(marks("movcli", f.event), "/2/0");

    // Drifted counters and marks are rebuilt the same way, once per product and for the whole branch.
    conn().execute("UPDATE estoque SET disp = 99, dp = -1, reserva = 0, qtped = 42, consig = 0, exame = 7, ev = 0, qtsep = 3, "
                   "locest = 'A1'");
    conn().execute("UPDATE movfor SET qtbaixa = 0, baixa = NULL");
    // Gives the exam line a settlement it should not have; the rebuild has to restore "/3/0".
    conn().execute("UPDATE movcli SET qtbaixa = 5, baixa = 'F' WHERE nreg = :r", {{":r", f.exam}});
    rc.RecSdProduto(kA, "001", today());
    EXPECT_EQ(stored(kA), kExpected);
    conn().execute("UPDATE estoque SET disp = 0, ev = 99");
    // This run returns 1 here, where kA is the only product that moved in branch 001.
    EXPECT_EQ(rc.RunMode(RecalcMode::General, "001", today(), {}, {}, true), 1);
    EXPECT_EQ(stored(kA), kExpected);
    // The recalculation rewrites the counters but keeps the row's locest.
    EXPECT_EQ(value("SELECT locest FROM estoque WHERE nbook = :b AND filial = '001'", {{":b", kA}}).toString(), "A1");
    // The other branch only has its own purchase.
    rc.RecSdProduto(kA, "002", today());
    // Branch 002 sees only its own purchase of 50; none of branch 001's reservations or orders
    // reach it.
    EXPECT_EQ(stored(kA, "002").disp, 50);
    EXPECT_EQ(stored(kA, "002").reserva, 0);
}

TEST_P(StockRecalcTest, LimitDateTakesTheWholeLimitDayAndNothingAfter) {
    movements();
    StockRecalc rc(ctx());
    // A limit of tomorrow includes the purchase of 100 dated tomorrow.
    EXPECT_EQ(rc.ComputeCounters(kA, "001", today().addDays(1)).disp, kExpected.disp + 100);
    // The first purchase is dated exactly 20 days back, and the limit day is counted whole, so
    // disp is 20.
    EXPECT_EQ(rc.ComputeCounters(kA, "001", today().addDays(-20)).disp, 20);
    // One day earlier, nothing has moved yet.
    EXPECT_EQ(rc.ComputeCounters(kA, "001", today().addDays(-21)).disp, 0);
    // Position at a past day: the exam sale and what follows are not counted yet.
    EXPECT_EQ(rc.ComputeCounters(kA, "001", today().addDays(-16)).exame, 5);
    // A product without movements gets a zero row.
    rc.RecSdProduto(QStringLiteral("000015"), "001", today());
    // The default-constructed value is all zeros.
    EXPECT_EQ(stored(QStringLiteral("000015")), StockCounterValues{});
}

TEST_P(StockRecalcTest, SingleCounterModesTouchOnlyTheirCounter) {
    movements();
    StockRecalc rc(ctx());
    rc.RunMode(RecalcMode::General, "001", today());
    // reserva and qtped are zeroed and disp is drifted, to show that each single-counter mode
    // restores only its own column.
    conn().execute("UPDATE estoque SET reserva = 0, qtped = 0, disp = 1000");
    // Each mode returns 1 for the one product it recalculated.
    EXPECT_EQ(rc.RunMode(RecalcMode::Reservations, "001", today()), 1);
    EXPECT_EQ(rc.RunMode(RecalcMode::SupplierOrders, "001", today()), 1);
    const StockCounterValues v = stored(kA);
    EXPECT_EQ(v.reserva, 7);
    EXPECT_EQ(v.qtped, 5);
    EXPECT_EQ(v.disp, 1000);
    // Without a row, the reservation rebuild creates nothing.
    rc.RecalcReserva(QStringLiteral("000015"), "001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE nbook = '000015'"), 0);
    // Product sets of the modes.
    EXPECT_EQ(rc.ProductSet(RecalcMode::Consignments, "001"), QStringList{kA});
    EXPECT_EQ(rc.ProductSet(RecalcMode::Exams, "001"), QStringList{kA});
    EXPECT_EQ(rc.ProductSet(RecalcMode::Supplier, "001", "ED0001"), QStringList{kA});
    EXPECT_EQ(rc.ProductSet(RecalcMode::Event, "001", "000100"), QStringList{kA});
    // With an empty supplier code, the supplier mode selects no product.
    EXPECT_TRUE(rc.ProductSet(RecalcMode::Supplier, "001", "").isEmpty());
}

// The in-memory walks, on the cases the rules are built for.
TEST(LinkRepairTest, CancellationsGiveBackWhatTheCancelledLineSettled) {
    // Builds an in-memory line with the fields the link walks read; nregant 0 means the line has
    // no link.
    auto L = [](int nreg, const char* op, const char* cliforn, int qtde, const char* opant = "", int nregant = 0,
                const char* baixa = "", int qtbaixa = 0) {
        MoveLine l;
        l.nreg = nreg;
        l.op = QString::fromLatin1(op);
        l.cliforn = QString::fromLatin1(cliforn);
        l.qtde = qtde;
        l.opant = QString::fromLatin1(opant);
        l.nregant = nregant;
        l.baixa = QString::fromLatin1(baixa);
        l.qtbaixa = qtbaixa;
        return l;
    };
    // A consignment return cancelled: the return is marked "0" and the consignments reopen.
    std::vector<MoveLine> s = {L(1, "5", "F1", 6), L(2, "5", "F1", 8), L(3, "7", "F1", 10, "5"), L(4, "0", "F1", -10, "7", 3, "5")};
    RepairSupplierLinks(s);
    EXPECT_EQ(s[0].qtbaixa, 0);
    EXPECT_EQ(s[1].qtbaixa, 0);
    // The cancelled return takes mark "0" with its full 10, and both consignments go back to
    // nothing settled.
    EXPECT_EQ(s[2].baixa, "0");
    EXPECT_EQ(s[2].qtbaixa, 10);
    // A later line is never settled, another party's line neither; a missing cancelled line is passed over.
    std::vector<MoveLine> t = {L(1, "5", "F1", 6), L(2, "5", "F2", 6), L(5, "7", "F2", 3, "5"), L(6, "0", "F2", -1, "7", 99),
                               L(9, "5", "F2", 4)};
    RepairSupplierLinks(t);
    EXPECT_EQ(t[0].qtbaixa, 0);
    EXPECT_EQ(t[1].qtbaixa, 3);
    EXPECT_EQ(t[4].qtbaixa, 0);
    // Customer lines marked "B" keep their marks; a cancelled exam sale reopens the exam line.
    std::vector<MoveLine> c = {L(1, "1", "C1", 5), L(2, "2", "C1", 3, "1", 1), L(3, "0", "C1", -3, "2", 2, "1"),
                               L(4, "2", "C1", 2, "", 0, "B", 2)};
    RepairCustomerLinks(c, {});
    EXPECT_EQ(c[0].qtbaixa, 0);
    EXPECT_EQ(c[1].baixa, "0");
    EXPECT_EQ(c[3].baixa, "B");
    EXPECT_EQ(c[3].qtbaixa, 2);
    // An event-shipment cancellation with a party code in its note gives back that party's lines.
    std::vector<MoveLine> e = {L(1, "E", "EV0001", 4), L(2, "3", "EV0001", 4, "E", 1), L(3, "0", "X", -4, "3", 2, "E")};
    e[1].obs = QStringLiteral("EV0001 retorno");
    RepairCustomerLinks(e, {});
    EXPECT_EQ(e[0].qtbaixa, 0);
}

// Orders saved at random: the counters the save keeps are what the recalculation computes.
TEST_P(StockRecalcTest, CountersKeptByTheSaveEqualTheRecalculation) {
    // A fixed seed makes the 60 random orders the same on every run.
    QRandomGenerator rng(20261212);
    const QStringList products = {"000011", "000012", "000013", "000014"};
    OrderSaver saver(ctx(), ui);
    // A saved exam, consignment or event line, with the quantity that later orders can still
    // settle against it.
    struct Open { QString nbook; int nreg; int open; };
    QList<Open> exams, consigs, events;
    // Kinds 6 and 7 need an open line of the same product with at least q left; when there is
    // none, the iteration is skipped and fewer than 60 orders are saved.
    for (int i = 0; i < 60; ++i) {
        const QString b = products[rng.bounded(products.size())];
        const int q = 1 + rng.bounded(5);
        const int kind = rng.bounded(8);
        QString op, mode, es, tipo, cli, table = "movcli";
        QString opant;
        int nregant = 0;
        Open* settle = nullptr;
        auto pick = [&](QList<Open>& from) -> Open* {
            // Takes the first open line that can take the whole quantity, so one order never
            // settles more than one line.
            for (Open& o : from) if (o.nbook == b && o.open >= q) return &o;
            return nullptr;
        };
        switch (kind) {
        case 0: op = "6"; mode = "Compra"; es = "E"; tipo = "FF"; cli = "ED0001"; table = "movfor"; break;
        case 1: op = "2"; mode = "Venda"; es = "S"; tipo = "CL"; cli = "000100"; break;
        case 2: op = "1"; mode = "Exame"; es = "S"; tipo = "CL"; cli = "000100"; break;
        case 3: op = "5"; mode = "Consignação"; es = "E"; tipo = "FF"; cli = "ED0001"; table = "movfor"; break;
        case 4: op = "E"; mode = "Congresso"; es = "S"; tipo = "CL"; cli = "000100"; break;
        case 5: op = "9"; mode = "Transf.Saída"; es = "S"; tipo = "FI"; cli = "002"; table = "movfil"; break;
        case 6:   // sale of exam goods
            if (!(settle = pick(exams))) continue;
            op = "2"; mode = "Venda"; es = "S"; tipo = "CL"; cli = "000100"; opant = "1";
            break;
        case 7:   // consigned goods returned to the supplier
            if (!(settle = pick(consigs))) continue;
            op = "7"; mode = "Dev.Consig"; es = "S"; tipo = "FF"; cli = "ED0001"; table = "movfor"; opant = "5";
            break;
        }
        if (settle) nregant = settle->nreg;
        SetSession(ctx().session(), op, mode, es, tipo);
        // Purchases use payment code "BR"; every other operation uses "R$".
        const QString fpg = op == "6" ? "BR" : "R$";
        auto e = order(cli, {SaveLine(b, q, 10, 10, opant, nregant)}, fpg);
        core::AxPgto pay;
        // Only sales and purchases get a payment row, worth 10 units per copy times the quantity.
        if (op == "2" || op == "6") {
            core::AxPgtoRow r;
            r.TIPO = fpg;
            r.VALOR = Money::fromUnits(10) * int64_t(q);
            r.DATA = today();
            pay << r;
        }
        // On failure, the saver's last message and the operation are printed.
        ASSERT_TRUE(saver.SaveOrder(*e, pay, {op, {}, {}, table})) << saver.lastMessage.toStdString() << " op " << op.toStdString();
        // Lowers the open quantity only after the save succeeded, so a later settlement cannot
        // exceed what remains.
        if (settle) settle->open -= q;
        // The line just saved is the largest nreg in its table, and later settlements link to it.
        const int nreg = value(QStringLiteral("SELECT MAX(nreg) FROM %1").arg(table)).toInt();
        if (op == "1") exams << Open{b, nreg, q};
        if (op == "5") consigs << Open{b, nreg, q};
        if (op == "E") events << Open{b, nreg, q};
    }
    // Snapshot of the counters as the saves left them, taken before the recalculation overwrites
    // them.
    std::map<QString, StockCounterValues> kept;
    for (const QString& b : products) kept[b] = stored(b);
    StockRecalc rc(ctx());
    rc.RunMode(RecalcMode::General, "001", today(), {}, {}, true);
    for (const QString& b : products) {
        SCOPED_TRACE(b.toStdString());
        // A product that no order touched has no row (disp -999), so there is nothing to compare.
        if (kept[b].disp == -999) continue;
        EXPECT_EQ(stored(b), kept[b]);
    }
}

}  // namespace

namespace {

// Builds an in-memory line with nfAnt, the supplier note it refers to, and nf, its own note.
MoveLine ML(int nreg, const char* op, const char* cliforn, int qtde, const char* opant = "", int nfAnt = 0, int nf = 0,
            int nregant = 0) {
    MoveLine l;
    l.nreg = nreg;
    l.op = QString::fromLatin1(op);
    l.cliforn = QString::fromLatin1(cliforn);
    l.qtde = qtde;
    l.opant = QString::fromLatin1(opant);
    l.nfAnt = nfAnt;
    l.nf = nf;
    l.nregant = nregant;
    return l;
}

TEST(RelinkTest, ConsignmentsAreMatchedByTheSupplierNote) {
    // A return of 10 over 6 + 8 of the same note; a purchase of consigned goods; a return of another note.
    std::vector<MoveLine> s = {ML(1, "5", "F1", 6, "", 77), ML(2, "5", "F1", 8, "", 77), ML(3, "5", "F1", 5, "", 88),
                               ML(4, "7", "F1", 10, "5", 77), ML(5, "M", "F1", 2, "5", 88), ML(6, "7", "F1", 1, "5", 99, 0, 42)};
    RebuildConsignmentLinks(s);
    EXPECT_EQ(s[0].baixa, "7");
    EXPECT_EQ(s[0].qtbaixa, 6);
    EXPECT_EQ(s[1].qtbaixa, 4);
    EXPECT_EQ(s[3].nregant, 2);
    // Only 2 of consignment 3's 5 are bought, so it stays unmarked.
    EXPECT_EQ(s[2].qtbaixa, 2);
    EXPECT_EQ(s[2].baixa, "");
    EXPECT_EQ(s[4].nregant, 3);
    EXPECT_EQ(s[5].nregant, 42);   // matched nothing: keeps its link

    // Two symbolic returns take two different consignments; a bought consignment is marked "6".
    std::vector<MoveLine> q = {ML(1, "5", "F1", 3), ML(2, "5", "F1", 3), ML(3, "Q", "F1", 3), ML(4, "Q", "F1", 3),
                               ML(5, "5", "F1", 4, "", 5), ML(6, "M", "F1", 4, "5", 5)};
    RebuildConsignmentLinks(q);
    EXPECT_EQ(q[2].nregant, 1);
    EXPECT_EQ(q[3].nregant, 2);
    EXPECT_EQ(q[4].baixa, "6");
}

TEST(RelinkTest, CancelledExamSaleGivesItsQuantityBack) {
    std::vector<MoveLine> c = {ML(1, "1", "C1", 5, "", 0, 300), ML(2, "L", "C1", 3, "1", 300, 301),
                               ML(3, "0", "C1", -3, "L", 301)};
    RebuildExamLinks(c);
    EXPECT_EQ(c[1].nregant, 1);
    EXPECT_EQ(c[1].baixa, "0");
    EXPECT_EQ(c[2].nregant, 2);
    EXPECT_EQ(c[0].qtbaixa, 0);
    EXPECT_EQ(c[0].baixa, "");
}

}  // namespace

namespace {
TEST_P(StockRecalcTest, ConsignmentRelinkRewritesOnlyTheConsignedCounter) {
    const Fixture f = movements();
    // Gives the three supplier lines a shared note so the relink can match the return to its
    // consignments.
    conn().execute("UPDATE movfor SET nf_ant = 500 WHERE nreg IN (:a, :b, :c)", {{":a", f.c1}, {":b", f.c2}, {":c", f.ret}});
    StockRecalc rc(ctx());
    rc.RunMode(RecalcMode::General, "001", today());
    // consig and disp are drifted and all supplier marks are cleared, so the relink has to rebuild
    // both the marks and the consigned counter.
    conn().execute("UPDATE estoque SET consig = 99, disp = 1234");
    conn().execute("UPDATE movfor SET qtbaixa = 0, baixa = NULL");
    EXPECT_EQ(rc.RunMode(RecalcMode::Consignments, "001", today(), {}, {}, false, true), 1);
    // consig returns to 6 + 8 - 10 = 4, while disp keeps its drifted value.
    EXPECT_EQ(stored(kA).consig, 4);
    EXPECT_EQ(stored(kA).disp, 1234);
    EXPECT_EQ(marks("movfor", f.c1), "7/6/0");
    EXPECT_EQ(marks("movfor", f.ret), QStringLiteral("/0/%1").arg(f.c2));
}

ZC_DB_TEST_SUITE(StockRecalcTest);

}  // namespace
