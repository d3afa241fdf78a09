// The handout delivery report: stock allocation in authorisation order, the separated-quantity
// editions, the served classes, and the screen's report check and school filter.
#include "SaveFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "schools/HandoutDelivery.h"
#include "schools/forms/FrmApostilas.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zc;
using namespace zc::schools;

namespace {

class HandoutDeliveryTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        ctx().session().vFilial = "01";
        conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC001', 'C', 'I', 'Colégio Alfa')");
        // cst '4' marks 000011 and 000012 as handouts. Only branch '01' stock counts, so 000011
        // has 3 units available and 000012 has none.
        conn().execute("UPDATE livros SET cst = '4' WHERE nbook IN ('000011', '000012')");
        conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000011', '01', 3)");
        conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000011', '02', 50)");   // another branch
        conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000013', '01', 9)");
        // Authorised in the order 1, 2, 3; each line: nbook, qtde, qtbaixa, qtsep.
        addQuote(1, 1, {{"000011", 2, 0, 1}, {"000012", 1, 0, 1}, {"000013", 1, 0, 0}});
        addQuote(2, 2, {{"000011", 5, 1, 0}});
        addQuote(3, 3, {{"000011", 1, 0, 0}});
    }
    // Every quote is pending ('P') in branch '01' for ESC001, authorised at 10:00 on day `day` of
    // March. Each line is marked env 1 with baixa 'R'.
    void addQuote(int nped, int day, const QList<std::tuple<QString, int, int, int>>& items) {
        conn().execute("INSERT INTO ctrped (nped, cliforn, dtped, env, filial, instituicao, dtautoriza, vlped) "
                       "VALUES (:n, '000100', :d, 'P', '01', 'ESC001', :a, 10)",
                       {{":n", nped}, {":d", QDate(2026, 3, 1)}, {":a", QDateTime(QDate(2026, 3, day), QTime(10, 0))}});
        for (const auto& [b, q, bx, sep] : items)
            conn().execute("INSERT INTO orc (nped, nbook, qtde, qtbaixa, qtsep, env, baixa) VALUES (:n, :b, :q, :bx, :s, 1, 'R')",
                           {{":n", nped}, {":b", b}, {":q", q}, {":bx", bx}, {":s", sep}});
    }
    QString report() {
        QStringList out;
        // Only branch '01' rows of the built report are read.
        db::Query q(conn(), "SELECT nped, nbook, qtde FROM apostilas WHERE filial = '01' ORDER BY nped, nbook");
        q.exec();
        while (q.next()) out << QString("%1 %2 %3").arg(q.toInt("nped")).arg(q.str("nbook")).arg(q.toInt("qtde"));
        return out.join(" | ");
    }
};

TEST_P(HandoutDeliveryTest, StockGoesToTheEarliestLinesUntilItRunsOut) {
    // The return value matches the number of report rows written.
    EXPECT_EQ(BuildHandoutReport(ctx()), 2);
    // 3 units: 2 to the first order, the pending 4 of the second get 1, the third nothing; no stock
    // of 000012, and 000013 is no handout.
    EXPECT_EQ(report(), "1 000011 2 | 2 000011 1");
    const report::RowSet orders = HandoutOrders(ctx());
    ASSERT_EQ(orders.rowCount(), 2);
    EXPECT_EQ(orders.value(0, "tqtsep").toInt(), 2);
    EXPECT_EQ(orders.value(0, "classe").toInt(), 2);   // 2 of its 4 units
    EXPECT_EQ(orders.value(1, "classe").toInt(), 1);   // 1 delivered and 1 now of 5
    // Filtering by school ESC001 returns all three orders. The customer code 000100 matches no
    // school, so it returns none.
    EXPECT_EQ(HandoutOrders(ctx(), "ESC001").rowCount(), 3);
    EXPECT_EQ(HandoutOrders(ctx(), "000100").rowCount(), 0);
}

TEST_P(HandoutDeliveryTest, ServedClasses) {
    // Full coverage gives 3, for example 1 delivered + 1 tqtnat + 2 separated out of 4. Half of 4
    // separated gives 2. 1 delivered and 1 separated of 5, or 1 of 200, gives 1. No separated
    // units, or zero ordered, gives 0, even when 3 of 4 were already delivered.
    struct Case { int tqtde, tqtbaixa, tqtnat, tqtsep, classe; } cases[] = {
        {4, 0, 0, 4, 3}, {4, 1, 1, 2, 3}, {4, 0, 0, 2, 2}, {5, 1, 0, 1, 1}, {200, 0, 0, 1, 1}, {4, 3, 0, 0, 0}, {0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tqtde << " " << c.tqtbaixa << " " << c.tqtnat << " " << c.tqtsep);
        EXPECT_EQ(ServedClass(c.tqtde, c.tqtbaixa, c.tqtnat, c.tqtsep), c.classe);
    }
}

TEST_P(HandoutDeliveryTest, SeparatingEditionsTakeTheSeparatedQuantity) {
    // With this session setting, each line's separated quantity is taken as it stands. Lines with
    // nothing separated are written with 0, and 000013 is still left out.
    ctx().session().vSfw = "Tamblor";
    EXPECT_EQ(BuildHandoutReport(ctx()), 4);
    EXPECT_EQ(report(), "1 000011 1 | 1 000012 1 | 2 000011 0 | 3 000011 0");
}

TEST_P(HandoutDeliveryTest, ScreenBuildsTheFirstReportThenShowsAndFilters) {
    core::MessageCapture msgs;
    {
        TFrmApostilas f(ctx());
        msgs.answers.push_back(true);
        // The queued true accepts building the first report. TemRel still answers false for this
        // instance.
        EXPECT_FALSE(f.TemRel());   // no report yet: one is built and the form stays closed
        EXPECT_EQ(report(), "1 000011 2 | 2 000011 1");
    }
    // A new form finds the report built above.
    TFrmApostilas f(ctx());
    ASSERT_TRUE(f.TemRel());
    f.show();
    EXPECT_EQ(f.Grid->rows().rowCount(), 2);
    EXPECT_FALSE(f.LblData->text().isEmpty());
    f.EdtEscola->setCode("ESC001");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // The school filter shows all three orders. Limpar returns to the two with stock allocated.
    EXPECT_EQ(f.Grid->rows().rowCount(), 3);
    QTest::mouseClick(f.BtnLimpar, Qt::LeftButton);
    EXPECT_EQ(f.Grid->rows().rowCount(), 2);

    // A new report when nothing is pending any more leaves the old one.
    conn().execute("UPDATE orc SET baixa = 'F'");
    msgs.answers.push_back(true);
    QTest::mouseClick(f.BtnNovoRel, Qt::LeftButton);
    // The queued true accepts a new report. No line is pending, so the message appears and the
    // stored report keeps its rows.
    EXPECT_EQ(msgs.lastText(), kMsgSemApostilas);
    EXPECT_EQ(report(), "1 000011 2 | 2 000011 1");
}

ZC_DB_TEST_SUITE(HandoutDeliveryTest);

}  // namespace
