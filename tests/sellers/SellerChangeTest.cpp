// "Troca de Vendedor": a sale moves with its instalments and settling documents; a credit sale moves
// its exam links to the new seller's goods; a refusal leaves every table as it was.
#include "SellersFixture.h"

#include "core/Interaction.h"
#include "core/UserMessageError.h"
#include "parties/SellerChange.h"
#include "platform/report/RowSet.h"

using namespace zc;
using namespace zc::parties;

class SellerChangeTest : public SellersDbTest {
protected:
    // Adds `n` open ("N") slip instalments of 50 for V1 at rate 2, numbered "1" to "n" in `compl`.
    void instalments(int nped, int n) {
        for (int i = 1; i <= n; ++i)
            conn().execute("INSERT INTO movfin (tipo, dc, cliforn, nped, fpg, baixa, vlpgto, compl, vendedor, comissao) "
                           "VALUES ('C', 'C', '000100', :n, 'BR', 'N', 50, :c, 'V1', 2)",
                           {{":n", nped}, {":c", QString::number(i)}});
    }
    // Every row of the tables a change writes, as text, to compare before and after.
    QString snapshot() {
        QString out;
        for (const char* sql : {"SELECT nped, vendedor, comissao, instituicao, dt_docto FROM ctr ORDER BY nped",
                                "SELECT nreg, qtbaixa, baixa, nregant, opant FROM movcli ORDER BY nreg",
                                "SELECT nped, compl, vendedor, comissao FROM movfin ORDER BY nped, compl"}) {
            const report::RowSet rs = report::RowSet::fromSql(conn(), QString::fromLatin1(sql));
            for (int r = 0; r < rs.rowCount(); ++r)
                for (int c = 0; c < rs.columnCount(); ++c) out += rs.value(r, c).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        return out;
    }
    // The school defaults to "000900"; pass "" to test a change without one. The document date is
    // 5 May 2026 at midnight.
    SellerChange change(int nped, const char* seller, double rate, const char* school = "000900") {
        SellerChange c;
        c.nped = nped;
        c.vendedor = QString::fromLatin1(seller);
        c.comissao = rate;
        c.instituicao = QString::fromLatin1(school);
        c.dtDocto = QDateTime(QDate(2026, 5, 5), QTime(0, 0));
        return c;
    }
    // Records the messages the change shows to the user, so tests can read them from
    // `ui.messages`.
    core::ScriptedInteraction ui;
};

TEST_P(SellerChangeTest, OrdersThatCannotBeMovedAreRefusedWithTheirMessage) {
    addOrder(10, "1", "CV1", "V1", {{"000011", 2, 0}});
    addOrder(12, "4", "000100", "V1", {{"000011", 1, 0}}, 30);
    struct Case { const char* number; const char* message; };
    // "10" is an exam order (op "1"), which is neither a sale nor a return.
    const Case cases[] = {{"abc", "Número de Pedido inválido"}, {"999", "Pedido não encontrado"},
                          {"10", "Este pedido não é uma Venda ou Devolução"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        try {
            LoadSellerChangeOrder(*ctx, QString::fromLatin1(c.number));
            // Reached only if the load did not throw, which counts as a failure for that case.
            ADD_FAILURE() << "loaded";
        } catch (const core::UserMessageError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // A sale return moves, without a school.
    const SellerChangeOrder r = LoadSellerChangeOrder(*ctx, " 12 ");
    EXPECT_FALSE(r.creditSale());
    EXPECT_EQ(r.nomeVend, "VERA");
    // A return is not a credit sale, so an empty school is allowed.
    EXPECT_TRUE(ApplySellerChange(*ctx, ui, change(12, "V2", 4, "")));
    EXPECT_EQ(textOf("SELECT vendedor FROM ctr WHERE nped = 12"), "V2");
}

TEST_P(SellerChangeTest, SaleMovesWithItsInstalmentsAndTheReturnThatSettledIt) {
    const QList<int> items = addOrder(20, "2", "000100", "V1", {{"000011", 3, 1}, {"000012", 1, 0}}, 100);
    addOrder(21, "4", "000100", "V1", {{"000011", 1, 0}}, 30);
    // Return 21 settles item 0 of sale 20 through `nregant` with `opant` '2', so it moves with the
    // sale.
    conn().execute("UPDATE movcli SET nregant = :r, opant = '2' WHERE nped = 21", {{":r", items[0]}});
    addOrder(22, "2", "000100", "V1", {{"000012", 1, 0}}, 25);   // not concerned
    instalments(20, 2);
    ASSERT_TRUE(ApplySellerChange(*ctx, ui, change(20, "V2", 4, "000800")));
    EXPECT_EQ(textOf("SELECT vendedor FROM ctr WHERE nped = 20"), "V2");
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT comissao FROM ctr WHERE nped = 20").toDouble(), 4);
    EXPECT_EQ(textOf("SELECT instituicao FROM ctr WHERE nped = 20"), "000800");
    // Both instalments of sale 20 take the new seller and the new rate 4.
    EXPECT_EQ(intOf("SELECT COUNT(*) FROM movfin WHERE nped = 20 AND vendedor = 'V2' AND comissao = 4"), 2);
    EXPECT_EQ(textOf("SELECT vendedor FROM ctr WHERE nped = 21"), "V2");
    EXPECT_EQ(textOf("SELECT vendedor FROM ctr WHERE nped = 22"), "V1");
    // The per-line rates are not recomputed.
    EXPECT_TRUE(conn().scalar("SELECT comissaovd FROM movcli WHERE nped = 20 AND nbook = '000011'").isNull());

    // A cancelled sale takes its cancellation along.
    const int first = addOrder(23, "2", "000100", "V1", {{"000011", 1, 1}}, 30).first();
    // `baixa` '0' marks the item of sale 23 as cancelled. Order 24 (op "0") points back to it
    // through `nregant`.
    conn().execute("UPDATE movcli SET baixa = '0' WHERE nreg = :r", {{":r", first}});
    addOrder(24, "0", "000100", "V1", {{"000011", -1, 0}}, 30);
    conn().execute("UPDATE movcli SET nregant = :r WHERE nped = 24", {{":r", first}});
    ASSERT_TRUE(ApplySellerChange(*ctx, ui, change(23, "V2", 4, "")));
    EXPECT_EQ(textOf("SELECT vendedor FROM ctr WHERE nped = 24"), "V2");
}

TEST_P(SellerChangeTest, CreditSaleMovesItsExamLinksRowByRow) {
    // V1's exam line holds 5 units of 000011 with 3 settled. V2's exam order has 3 units of 000011
    // and 4 of 000012 with 1 settled.
    const int oldExam = addOrder(10, "1", "CV1", "V1", {{"000011", 5, 3}}).first();
    const QList<int> newExam = addOrder(11, "1", "CV2", "V2", {{"000011", 3, 0}, {"000012", 4, 1}});
    const QList<int> items = addOrder(30, "N", "000100", "V1", {{"000011", 3, 0}, {"000012", 2, 0}}, 140);
    conn().execute("UPDATE movcli SET nregant = :r, opant = '1' WHERE nreg = :i", {{":r", oldExam}, {":i", items[0]}});
    conn().execute("UPDATE movcli SET nregant = :r, opant = '1' WHERE nreg = :i", {{":r", oldExam}, {":i", items[1]}});
    conn().execute("UPDATE ctr SET instituicao = '000800' WHERE nped = 30");
    instalments(30, 3);

    // Without a school the change is refused.
    EXPECT_THROW(ApplySellerChange(*ctx, ui, change(30, "V2", 4, "")), core::UserMessageError);
    // On failure, the messages gathered by `ui` are printed.
    ASSERT_TRUE(ApplySellerChange(*ctx, ui, change(30, "V2", 4.5))) << ui.messages.join('|').toStdString();
    EXPECT_EQ(textOf("SELECT vendedor FROM ctr WHERE nped = 30"), "V2");
    EXPECT_EQ(textOf("SELECT instituicao FROM ctr WHERE nped = 30"), "000900");
    // The change writes its document date into the order.
    EXPECT_EQ(conn().scalar("SELECT dt_docto FROM ctr WHERE nped = 30").toDateTime().date(), QDate(2026, 5, 5));
    EXPECT_EQ(intOf("SELECT COUNT(*) FROM movfin WHERE nped = 30 AND vendedor = 'V2' AND comissao = 4.5"), 3);
    // The old exam line gives back both items (3 - 3 - 2 does not go below 0) and is open again.
    EXPECT_EQ(intOf("SELECT qtbaixa FROM movcli WHERE nreg = :r", {{":r", oldExam}}), 0);
    EXPECT_EQ(textOf("SELECT COALESCE(baixa, '') FROM movcli WHERE nreg = :r", {{":r", oldExam}}), "");
    // The first item fills the new line of 3: settled "N"; the second takes 2 of the 3 open: still open.
    EXPECT_EQ(intOf("SELECT nregant FROM movcli WHERE nreg = :i", {{":i", items[0]}}), newExam[0]);
    EXPECT_EQ(intOf("SELECT qtbaixa FROM movcli WHERE nreg = :r", {{":r", newExam[0]}}), 3);
    EXPECT_EQ(textOf("SELECT baixa FROM movcli WHERE nreg = :r", {{":r", newExam[0]}}), "N");
    EXPECT_EQ(intOf("SELECT nregant FROM movcli WHERE nreg = :i", {{":i", items[1]}}), newExam[1]);
    EXPECT_EQ(intOf("SELECT qtbaixa FROM movcli WHERE nreg = :r", {{":r", newExam[1]}}), 3);
    EXPECT_EQ(textOf("SELECT COALESCE(baixa, '') FROM movcli WHERE nreg = :r", {{":r", newExam[1]}}), "");
}

TEST_P(SellerChangeTest, RefusalsLeaveEveryTableAsItWas) {
    // V1's exam lines are fully settled (5 of 5 and 4 of 4).
    const int oldExam = addOrder(10, "1", "CV1", "V1", {{"000011", 5, 5}, {"000012", 4, 4}}).first();
    // V2 holds the 3 units of 000012 only spread over two shipments.
    addOrder(11, "1", "CV2", "V2", {{"000011", 3, 0}, {"000012", 2, 0}, {"000012", 2, 1}});
    const QList<int> items = addOrder(30, "N", "000100", "V1", {{"000011", 3, 0}, {"000012", 3, 0}}, 165);
    for (int i : items) conn().execute("UPDATE movcli SET nregant = :r, opant = '1' WHERE nreg = :i", {{":r", oldExam}, {":i", i}});
    instalments(30, 2);
    // Captured after all setup, so any write left by a refused change shows up as a difference.
    const QString before = snapshot();
    // Spread over two exam lines: refused after the instalments and the first item were written.
    EXPECT_THROW(ApplySellerChange(*ctx, ui, change(30, "V2", 4)), core::UserMessageError);
    // The whole snapshot is unchanged, so the instalments and the first item written before the
    // refusal were undone.
    EXPECT_EQ(snapshot(), before);
    // Goods the new seller does not hold: the check's message, nothing written.
    conn().execute("DELETE FROM movcli WHERE nped = 11");
    EXPECT_FALSE(ApplySellerChange(*ctx, ui, change(30, "V2", 4)));
    EXPECT_EQ(ui.messages.last(), "O vendedor não dispõe do produto 000011 em exame para atender esta operação.");
    // Only the `ctr` line of the snapshot is compared here.
    EXPECT_EQ(snapshot().section('\n', 0, 0), before.section('\n', 0, 0));
}

ZC_DB_TEST_SUITE(SellerChangeTest);
