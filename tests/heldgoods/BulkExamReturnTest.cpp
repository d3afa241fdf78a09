// Returning every party's exam goods at once: who is counted, the orders saved and their numbers.
#include "HeldGoodsFixture.h"

#include "core/widgets/DateEdit.h"
#include "heldgoods/BulkExamReturn.h"
#include "heldgoods/ExamGoods.h"
#include "heldgoods/forms/FrmDevExVesquin.h"
#include "platform/db/Query.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::heldgoods;

class BulkExamReturnTest : public HeldGoodsTest {};

TEST_P(BulkExamReturnTest, CountsOnlyPartiesHoldingUpToTheLimit) {
    const auto parties = [this](const QDate& d) {
        QStringList out;
        for (const HoldingParty& p : ExamHoldingParties(*ctx, d)) out << p.cliforn;
        return out;
    };
    EXPECT_EQ(parties({2026, 5, 31}), (QStringList{"000100", "000200", "000900"}));
    // 000200's exam is dated after this limit; 000100's other branch does not count.
    EXPECT_EQ(parties({2026, 5, 3}), (QStringList{"000900"}));
    EXPECT_EQ(FirstFreeOrderNumber(*ctx, 200), 209);
    EXPECT_EQ(FirstFreeOrderNumber(*ctx, 200, 204), 204);
}

TEST_P(BulkExamReturnTest, ScreenReturnsEveryPartyNumberedFromTheFirstFreeNumber) {
    TFrmDevExVesquin form(*ctx);
    form.show();
    form.dtFim->setDate({2026, 5, 31});
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(form.Vendedor->text(), QStringLiteral("Total: 3 vendedores"));

    type(form.PedInicial, QStringLiteral("200"));
    QTest::mouseClick(form.BtnImp, Qt::LeftButton);
    ASSERT_EQ(form.Vendedor->text(), QStringLiteral("Rotina concluída!")) << messages.lastText().toStdString();

    db::Query q(conn(), "SELECT nped, cliforn, dtped, obs FROM ctr WHERE op = '3' AND nped <> 206 ORDER BY nped");
    q.exec();
    QStringList orders;
    while (q.next())
        orders << QStringLiteral("%1 %2 %3 %4").arg(q.toInt("nped")).arg(q.str("cliforn"), q.value("dtped").toDate().toString(Qt::ISODate), q.str("obs"));
    // 200 to 208 are taken, so the first return gets 209 and the search goes on from 210.
    EXPECT_EQ(orders, (QStringList{"209 000100 2026-05-31 Ajuste de Estoque de Vendedor", "211 000200 2026-05-31 Ajuste de Estoque de Vendedor",
                                   "212 000900 2026-05-31 Ajuste de Estoque de Vendedor"}));
    db::Query lines(conn(), "SELECT nbook, qtde, opant, nregant FROM movcli WHERE nped = 212 ORDER BY nbook");
    lines.exec();
    QStringList got;
    while (lines.next()) got << QStringLiteral("%1=%2 %3").arg(lines.str("nbook")).arg(lines.toInt("qtde")).arg(lines.str("opant"));
    EXPECT_EQ(got, (QStringList{"000011=3 1", "000012=3 1", "000013=5 1"}));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movcli WHERE nped = 209").toInt(), 1);   // the line held at 0 is not returned
    // Nothing is held on exam any more in the branch up to the limit.
    const report::RowSet left = ExamGoodsSummary(*ctx, ExamCriteria{false, {}, {}, {}, {}, {}, {2026, 5, 31}, false});
    for (int r = 0; r < left.rowCount(); ++r) EXPECT_EQ(left.value(r, QStringLiteral("qtde")).toInt(), 0) << left.value(r, QStringLiteral("cliforn")).toString().toStdString();
}

ZC_DB_TEST_SUITE(BulkExamReturnTest);
