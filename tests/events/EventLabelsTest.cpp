// The event label screen lists the event's shipments of the branch; the stock export screen shows the
// same list with its file button.
#include "EventsFixture.h"

#include "core/widgets/Lookups.h"
#include "events/forms/FrmEtiqEv.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace zc;

// Order 103 is an event sale in the same branch and must not be listed: the grid shows only
// shipments 100 and 101.
TEST_P(EventsTest, EventLabelsListTheShipmentsOfTheBranch) {
    exec("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped, vlped) VALUES (103, '2', 'EV0001', 'C', '001', '2026-12-02', 5)");
    events::TFrmEtiqEv f(*ctx);
    f.show();
    auto* filtrar = f.findChild<QPushButton*>("BtnFiltrar");
    auto* grid = f.findChild<QTableView*>("DBGrid1");
    // A customer with no shipments gives the message and no rows.
    type(f.DBForn->codeEdit(), QStringLiteral("000001"));
    QTest::mouseClick(filtrar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem notas/pedidos para este Congresso/Evento"));
    type(f.DBForn->codeEdit(), QStringLiteral("EV0001"));
    QTest::mouseClick(filtrar, Qt::LeftButton);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Column 2 holds the order number; the rows come in ascending order.
    EXPECT_EQ(grid->model()->index(0, 2).data().toInt(), 100);
    EXPECT_EQ(grid->model()->index(1, 2).data().toInt(), 101);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Congresso/Evento");

    // The export screen opens with its file button enabled and its own caption.
    events::TFrmExpCgr exp(*ctx);
    exp.show();
    EXPECT_TRUE(exp.findChild<QPushButton*>("BtnImp")->isEnabled());
    EXPECT_EQ(exp.LblProcesso->text(), "Exportação de Estoque");
}
// Registers the TEST_P cases of EventsTest with the suite's parameters.
ZC_DB_TEST_SUITE(EventsTest);
