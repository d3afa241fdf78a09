// Changing a stored return to a supplier: header, lines, stock, the settled quantities of the
// purchase lines it refers to and the supplier credit move together, or not at all.
#include "SaveFixture.h"
#include "orders/OrderSave.h"
#include "orders/PurchaseComplement.h"
#include "orders/SupplierReturnChange.h"

#include <stdexcept>

using namespace zc;
using namespace zc::orders;

namespace {

// Each test stores its own purchase and return through storeReturn; SetUp only prepares the
// session, passing the party kind FF that the first test later expects to find unchanged after a
// save.
class SupplierReturnChangeTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // Stops when the base setup skipped the test or failed, so the session is not touched
        // without a working database.
        if (IsSkipped() || HasFatalFailure()) return;
        core::Session& s = ctx().session();
        zc::test::SetSession(s, QStringLiteral("8"), QStringLiteral("Dev Compra"), QStringLiteral("S"), QStringLiteral("FF"));
    }

    // Inserts one movfor line and returns the nreg the database generated. prlista and prunit both
    // take prunit, and vlvenda is prunit times qtde, so insertLine(10, "000011", 5, 10, 5, "8")
    // stores 5 units, all 5 settled, marked 8, worth 50. An empty baixa is stored as NULL, and a
    // nonzero nregant also sets opant to 6, the operation of the purchase header.
    int insertLine(int nped, const QString& nbook, int qtde, double prunit, int qtbaixa = 0, const QString& baixa = {},
                   int nregant = 0) {
        return conn()
            .scalar(QStringLiteral("INSERT INTO movfor (nped, nbook, di, tpprod, qtde, qtbaixa, baixa, nregant, opant, "
                                   "prlista, prunit, vlvenda, filial) VALUES (:n, :b, 'D', 'L', :q, :qb, :bx, :na, :oa, :pl, "
                                   ":pu, :vv, '001') RETURNING nreg"),
                    {{":n", nped}, {":b", nbook}, {":q", qtde}, {":qb", qtbaixa},
                     {":bx", baixa.isEmpty() ? QVariant() : QVariant(baixa)}, {":na", nregant},
                     {":oa", nregant ? QVariant("6") : QVariant()}, {":pl", prunit}, {":pu", prunit},
                     {":vv", prunit * qtde}})
            .toInt();
    }

    // A purchase (order 10) of 5 x 000011, 4 x 000012 and 1 x 000013, and a return of it (order 20,
    // operation op) of 5 x 000011 and 2 x 000012, with its stock and supplier credit.
    void storeReturn(const QString& op) {
        // The purchase header, order 10 with operation 6; the return lines point back to its lines
        // through nregant.
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, vlped) VALUES (10, '6', 'E', 'ED0001', 'F', '001', 100)");
        // Line A starts fully settled and marked with the return's operation, line B with 2 of its
        // 4 units settled and no mark, and line C open; the tests measure settled quantities and
        // marks from these starting values.
        srcA = insertLine(10, "000011", 5, 10, 5, op);
        srcB = insertLine(10, "000012", 4, 10, 2);
        srcC = insertLine(10, "000013", 1, 10);
        // The return header, order 20: vlped 70 is 5 x 10 for line A plus 2 x 10 for line B, and
        // nf 123 ties it to the credit row below.
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, vlped, nf) VALUES (20, :op, 'S', 'ED0001', 'F', "
                       "'001', 70, 123)",
                       {{":op", op}});
        retA = insertLine(20, "000011", 5, 10, 0, {}, srcA);
        retB = insertLine(20, "000012", 2, 10, 0, {}, srcB);
        // Every product starts at 10 available and 6 consigned, so each expected stock value is an
        // offset from these.
        conn().execute("INSERT INTO estoque (nbook, filial, disp, consig) VALUES ('000011', '001', 10, 6), "
                       "('000012', '001', 10, 6), ('000013', '001', 10, 6)");
        // One open supplier credit for note 123 of order 20, with credito 70 equal to the return's
        // value.
        conn().execute("INSERT INTO credff (nreg, cliforn, nf, nped, filial, vlnf, credito, vlbaixa, baixa) VALUES "
                       "(1, 'ED0001', 123, 20, '001', 70, 70, 0, 'N')");
        // Points the session at order 20, the stored return that the changes apply to.
        ctx().session().vNPED = 20;
    }

    // The stored return with line A down to 3, line B removed and a new line of 000013 from the purchase.
    std::unique_ptr<OrderEngine> changedReturn() {
        auto e = order(QStringLiteral("ED0001"), {});
        // Line A keeps its stored nreg, so the save updates that row from 5 to 3 units instead of
        // adding a row.
        AuxPed a = zc::test::SaveLine("000011", 3, 10, 10, "6", srcA);
        a.NREG = retA;
        AuxPed b = zc::test::SaveLine("000012", 2, 10, 10, "6", srcB);
        b.NREG = retB;
        e->AddItem(a);
        // Adding line B with its stored nreg and then removing it is what makes the save delete
        // that row; the removed line stays in lines() until a save succeeds.
        const int bi = e->AddItem(b);
        e->RemoveItem(bi);
        // Without an nreg this line is inserted, referring to purchase line C.
        e->AddItem(zc::test::SaveLine("000013", 1, 10, 10, "6", srcC));
        // 40 is the new value of the return, 3 x 10 plus 1 x 10, and the save is expected to carry
        // it into vlped and into the supplier credit.
        e->header().TOTALNF = Money::fromUnits(40);
        e->header().OBS = QStringLiteral("Devolução revista");
        return e;
    }

    // Each helper reads one column of one row; mark returns the raw QVariant so a NULL baixa can
    // be checked with isNull.
    int disp(const char* nbook) { return count("SELECT disp FROM estoque WHERE nbook = :b", {{":b", nbook}}); }
    int consig(const char* nbook) { return count("SELECT consig FROM estoque WHERE nbook = :b", {{":b", nbook}}); }
    int settled(int nreg) { return count("SELECT qtbaixa FROM movfor WHERE nreg = :r", {{":r", nreg}}); }
    QVariant mark(int nreg) { return value("SELECT baixa FROM movfor WHERE nreg = :r", {{":r", nreg}}); }

    // Row numbers filled in by storeReturn: the src fields hold purchase lines A, B and C, the ret
    // fields the return lines for A and B.
    int srcA = 0, srcB = 0, srcC = 0, retA = 0, retB = 0;
};

// Return A goes from 5 to 3, so purchase line A drops from 5 settled to 3 and loses its mark;
// return B (2 units) is deleted, so line B drops from 2 to 0; the new line settles all of line C
// (1 of 1), which takes mark 8. Stock moves the other way: 000011 and 000012 get 2 units back each
// (10 to 12), 000013 loses one (10 to 9), and consigned stock stays at 6.
TEST_P(SupplierReturnChangeTest, PurchaseReturnChangeWritesEveryRow) {
    storeReturn("8");
    auto e = changedReturn();
    SupplierReturnChange change(ctx(), ui);
    // The table name is passed here in upper case and in the second save in lower case; both saves
    // are expected to succeed.
    ASSERT_TRUE(change.SaveSupplierReturnChanges(*e, "AltPedDev", "MOVFOR")) << change.lastMessage;

    EXPECT_EQ(value("SELECT vlped FROM ctr WHERE nped = 20").toDouble(), 40.0);
    EXPECT_EQ(value("SELECT obs FROM ctr WHERE nped = 20").toString(), "Devolução revista");
    EXPECT_EQ(value("SELECT atualizar FROM ctr WHERE nped = 20").toString(), "S");
    // Lines: A changed, B deleted, the new one inserted in the branch.
    EXPECT_EQ(count("SELECT qtde FROM movfor WHERE nreg = :r", {{":r", retA}}), 3);
    // 30 is the new quantity 3 times the unit price 10.
    EXPECT_EQ(value("SELECT vlvenda FROM movfor WHERE nreg = :r", {{":r", retA}}).toDouble(), 30.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfor WHERE nreg = :r", {{":r", retB}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfor WHERE nped = 20 AND nbook = '000013' AND qtde = 1 AND filial = '001' "
                    "AND qtbaixa = 0 AND nregant = :s",
                    {{":s", srcC}}),
              1);
    // Source lines follow: A 5 -> 3 is no longer fully settled, B is open again, C is settled.
    EXPECT_EQ(settled(srcA), 3);
    EXPECT_TRUE(mark(srcA).isNull());
    EXPECT_EQ(settled(srcB), 0);
    EXPECT_TRUE(mark(srcB).isNull());
    EXPECT_EQ(settled(srcC), 1);
    EXPECT_EQ(mark(srcC).toString(), "8");
    // Stock: two units of A and two of B come back, one of C leaves.
    EXPECT_EQ(disp("000011"), 12);
    EXPECT_EQ(disp("000012"), 12);
    EXPECT_EQ(disp("000013"), 9);
    EXPECT_EQ(consig("000011"), 6);
    // The supplier credit follows the new value; the session's party kind is left as it was.
    EXPECT_EQ(value("SELECT credito FROM credff WHERE nped = 20").toDouble(), 40.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM credff"), 1);
    EXPECT_EQ(ctx().session().vTipoCF, "FF");
    // The order in memory matches the stored one, so saving again changes nothing.
    ASSERT_EQ(e->lines().size(), 2u);
    // The removed line B is gone from memory and the inserted line has received its generated
    // nreg, which is what lets the second save find nothing to write.
    EXPECT_GT(e->lines()[1].NREG, 0);
    const QString before = zc::test::SnapshotSaveTables(conn());
    ASSERT_TRUE(change.SaveSupplierReturnChanges(*e, "AltPedDev", "movfor")) << change.lastMessage;
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
}

// Each case stores a return with a different operation and deletes its whole line A of 5 units.
// With operation 7, available and consigned stock of 000011 both grow by 5 (10 to 15, 6 to 11) and
// purchase line A drops from 5 settled to 0; with Q, stock stays at 10 and 6 and line A stays
// settled at 5.
TEST_P(SupplierReturnChangeTest, ConsignmentAndSymbolicReturns) {
    struct Case { const char* op; int dispA, consigA, settledA; };
    // Removing the A line (5 units): op 7 gives back available and consigned stock, op Q neither.
    const Case cases[] = {{"7", 15, 11, 0}, {"Q", 10, 6, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Emptying the four tables lets storeReturn insert its fixed order numbers and credit row
        // again for the next case.
        conn().execute("DELETE FROM ctr");
        conn().execute("DELETE FROM movfor");
        conn().execute("DELETE FROM estoque");
        conn().execute("DELETE FROM credff");
        storeReturn(c.op);
        auto e = order(QStringLiteral("ED0001"), {});
        AuxPed a = zc::test::SaveLine("000011", 5, 10, 10, "5", srcA);
        a.NREG = retA;
        // Adding and removing at once leaves a removed line that still carries retA, so the save
        // deletes that stored row.
        e->RemoveItem(e->AddItem(a));
        SupplierReturnChange change(ctx(), ui);
        ASSERT_TRUE(change.SaveSupplierReturnChanges(*e, "AltPedDev", "movfor")) << change.lastMessage;
        EXPECT_EQ(count("SELECT COUNT(*) FROM movfor WHERE nreg = :r", {{":r", retA}}), 0);
        EXPECT_EQ(disp("000011"), c.dispA);
        EXPECT_EQ(consig("000011"), c.consigA);
        EXPECT_EQ(settled(srcA), c.settledA);
        // Only a purchase return has a supplier credit to renew.
        EXPECT_EQ(value("SELECT credito FROM credff WHERE nped = 20").toDouble(), 70.0);
    }
}

// In mode AltPed rather than AltPedDev, the settled quantities of the three purchase lines keep
// their stored values 5, 2 and 0, while the stock of 000011 still moves from 10 to 12 as in the
// first test.
TEST_P(SupplierReturnChangeTest, OtherModesLeaveSourceLinesAlone) {
    storeReturn("8");
    auto e = changedReturn();
    SupplierReturnChange change(ctx(), ui);
    ASSERT_TRUE(change.SaveSupplierReturnChanges(*e, "AltPed", "movfor")) << change.lastMessage;
    EXPECT_EQ(settled(srcA), 5);
    EXPECT_EQ(settled(srcB), 2);
    EXPECT_EQ(settled(srcC), 0);
    EXPECT_EQ(disp("000011"), 12);
}

TEST_P(SupplierReturnChangeTest, FailedStepRollsEverythingBack) {
    // One step of each kind: the header, the line of product 000013 (item steps are named by
    // SaveStep::ItemPrefix followed by the product code) and the supplier credit of order 20.
    const QString steps[] = {SaveStep::Header, SaveStep::ItemPrefix + "000013", "Crédito Fornecedor - Pedido 20"};
    storeReturn("8");
    const QString before = zc::test::SnapshotSaveTables(conn());
    // Every failure is expected to leave the stored rows as they were, so each pass starts from
    // the same state and compares against the same snapshot.
    for (const QString& step : steps) {
        SCOPED_TRACE(step.toStdString());
        auto e = changedReturn();
        SupplierReturnChange change(ctx(), ui);
        // The hook is called with the name of each step reached; throwing on the chosen one makes
        // the save fail at that point.
        change.afterStep = [&](const QString& reached) {
            if (reached == step) throw std::runtime_error("forced");
        };
        EXPECT_FALSE(change.SaveSupplierReturnChanges(*e, "AltPedDev", "movfor"));
        EXPECT_EQ(change.failedStep, step);
        EXPECT_EQ(ui.messages.last(), "Não foi possível gravar o pedido na operação: " + step +
                                          "\r\n\r\nVerifique as informações utilizadas e tente novamente.\r\n"
                                          "Se necessário, entre em contato com o suporte técnico da Orvandel.");
        EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
        // The order in memory is kept for another try.
        EXPECT_EQ(e->lines().size(), 3u);
        // The line added in memory has not received a row number from the rolled-back insert.
        EXPECT_EQ(e->lines()[2].NREG, 0);
    }
}

// Purchase line B holds only 4 units, so the save is expected to stop at that line's step and
// write nothing.
TEST_P(SupplierReturnChangeTest, ReturningMoreThanThePurchaseLineHoldsIsRefused) {
    storeReturn("8");
    const QString before = zc::test::SnapshotSaveTables(conn());
    auto e = order(QStringLiteral("ED0001"), {});
    AuxPed b = zc::test::SaveLine("000012", 5, 10, 10, "6", srcB);   // 2 -> 5 of a line of 4
    b.NREG = retB;
    e->AddItem(b);
    SupplierReturnChange change(ctx(), ui);
    EXPECT_FALSE(change.SaveSupplierReturnChanges(*e, "AltPedDev", "movfor"));
    EXPECT_EQ(change.failedStep, SaveStep::ItemPrefix + "000012");
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
}

// The note's 10.00 line for 000011 is spread over purchase line 'line', and the catalogue prices
// of 000011 are expected to take its new list price. The 000012 line refers to a purchase line of
// zero units, so it is skipped and reported by product code, and the removed line is not applied.
TEST_P(SupplierReturnChangeTest, ComplementaryNoteSpreadsOverThePurchaseLine) {
    // A purchase line of 4 units at 15, worth 60; its prlista is then raised to 20, so list price
    // and unit price differ before the note (20 to 22.5, 15 to 17.5, 60 to 70).
    const int line = insertLine(10, "000011", 4, 15);
    conn().execute("UPDATE movfor SET prlista = 20 WHERE nreg = :r", {{":r", line}});
    const int empty = insertLine(10, "000012", 0, 15);
    auto note = order(QStringLiteral("ED0001"), {});
    AuxPed c = zc::test::SaveLine("000011", 1, 10, 10);
    c.NREGANT = line;
    note->AddItem(c);
    AuxPed z = zc::test::SaveLine("000012", 1, 10, 10);
    z.NREGANT = empty;
    note->AddItem(z);
    // Removed before the call; its 99 would show in the prices if removed lines were applied.
    AuxPed removed = zc::test::SaveLine("000011", 1, 99, 99);
    removed.NREGANT = line;
    note->RemoveItem(note->AddItem(removed));

    const ComplementResult r = ApplyComplementaryNote(ctx(), *note);
    EXPECT_EQ(r.applied, 1);
    EXPECT_EQ(r.skipped, QStringList{"000012"});
    // 10.00 over 4 units: 2.50 more per unit; the line value grows by the whole 10.00.
    EXPECT_EQ(value("SELECT prlista FROM movfor WHERE nreg = :r", {{":r", line}}).toDouble(), 22.5);
    EXPECT_EQ(value("SELECT prunit FROM movfor WHERE nreg = :r", {{":r", line}}).toDouble(), 17.5);
    EXPECT_EQ(value("SELECT vlvenda FROM movfor WHERE nreg = :r", {{":r", line}}).toDouble(), 70.0);
    EXPECT_EQ(value("SELECT list FROM livros WHERE nbook = '000011'").toDouble(), 22.5);
    EXPECT_EQ(value("SELECT sellpr FROM livros WHERE nbook = '000011'").toDouble(), 22.5);
    EXPECT_EQ(value("SELECT cadlocal FROM livros WHERE nbook = '000011'").toString(), "S");
    EXPECT_EQ(db::Query::toDate(value("SELECT dtatual FROM livros WHERE nbook = '000011'")), ctx().clock().pegaData());
    EXPECT_EQ(value("SELECT list FROM livros WHERE nbook = '000012'").toDouble(), 40.0);
}

ZC_DB_TEST_SUITE(SupplierReturnChangeTest);

}  // namespace
