// The order-service queue and the picking queue: how the stock is handed out, the service class of
// each order, the list's filters and the invoicing rules.
#include "PickingFixture.h"

#include "shipping/picking/OrderService.h"
#include "shipping/picking/PickingQueue.h"

using namespace zc;
using namespace zc::shipping;

class OrderServiceTest : public test::PickingTest {
protected:
    // SUM over no rows is null, which is shown as "-".
    QString queued(const char* table, int nped) {
        const QVariant v = value(QStringLiteral("SELECT SUM(qtde) FROM %1 WHERE nped = :n").arg(QLatin1String(table)), {{":n", nped}});
        return v.isNull() ? QStringLiteral("-") : v.toString();
    }
    // Returns the first row with that order number, or an empty map when there is none.
    QVariantMap listRow(const report::RowSet& rows, int nped) {
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, "nped").toInt() == nped) return rows.rowMap(r);
        return {};
    }
};

TEST(ServiceClassTest, ClassesByShareServed) {
    struct Case { long long ordered, done, covered; int klass; };
    // The expected classes, traced case by case: 6 done plus 4 covered out of 10 is class 3, and 6
    // plus 2 is class 2. 6 done with nothing covered is 0. 4 covered with nothing done is 1, but
    // with 1 done it is 2. Zero ordered with 1 covered is 3, and a negative cover is 0.
    const Case cases[] = {{10, 6, 4, 3}, {10, 6, 2, 2}, {10, 6, 0, 0}, {10, 0, 4, 1}, {10, 1, 4, 2}, {0, 0, 1, 3}, {10, 9, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ordered << "/" << c.done << "/" << c.covered);
        EXPECT_EQ(ServiceClass(c.ordered, c.done, c.covered), c.klass);
    }
}

TEST_P(OrderServiceTest, QueueHandsOutStockAndSupplierStockWhenItCounts) {
    setStock("000001", 3, 1);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    addQuote(12, "000200", minutesAgo(20), {{"000001", 3}});
    OrderService svc(ctx());
    ASSERT_EQ(svc.BuildQueue().outcome, BuildOutcome::Built);
    // The earlier order 11 is queued for all three units in stock, and the later order 12 for 1.
    EXPECT_EQ(queued("axatped", 11), "3");
    EXPECT_EQ(queued("axatped", 12), "1");

    conn().execute("UPDATE estoque SET cod_ff = 'DIST01', disp_ff = 10 WHERE nbook = '000001'");
    // The supplier row has usar_estff 0, so its stock of 10 does not count yet.
    conn().execute("INSERT INTO ffext (filial, codigo, nome, usar_estff) VALUES ('01', 'DIST01', 'Distribuidora', 0)");
    ASSERT_EQ(svc.BuildQueue().outcome, BuildOutcome::Built);
    EXPECT_EQ(queued("axatped", 12), "1");
    conn().execute("UPDATE ffext SET usar_estff = 1");
    ASSERT_EQ(svc.BuildQueue().outcome, BuildOutcome::Built);
    // Once the supplier's flag is set, order 12 is queued for all 3 it ordered.
    EXPECT_EQ(queued("axatped", 12), "3");
    // The queue's title joins title, author, edition and year, unlike the picking lists' title.
    EXPECT_EQ(value("SELECT title FROM axatped WHERE nped = 11").toString(), "DOM CASMURRO - ASSIS - 2 ed 2020");
}

TEST_P(OrderServiceTest, OrderListClassesAndFilters) {
    setStock("000001", 4);
    // 10 ordered, 4 sold, 2 not served, 4 in the queue: class 3.
    addQuote(11, "000100", minutesAgo(30), {{"000001", 4}, {"000002", 4, 4}, {"000003", 2, 0, 0, "C"}});
    // Product 000002 has no stock, so order 12 can be served in nothing.
    addQuote(12, "000200", minutesAgo(20), {{"000002", 1}});
    OrderService svc(ctx());
    ASSERT_EQ(svc.BuildQueue().outcome, BuildOutcome::Built);
    const report::RowSet list = svc.OrderList();
    EXPECT_EQ(listRow(list, 11).value("perc").toInt(), 3);
    EXPECT_EQ(listRow(list, 12).value("perc").toInt(), 0);
    // The base filter shows only what can be served; "Mostrar Todos" brings the rest back.
    EXPECT_EQ(OrderService::Filter(list, {}).rowCount(), 1);
    OrderListFilter f;
    f.filtered = true;
    f.mostraTodos = true;
    EXPECT_EQ(OrderService::Filter(list, f).rowCount(), 2);
    f.cliforn = QStringLiteral("000200");
    EXPECT_EQ(OrderService::Filter(list, f).rowCount(), 1);
    f.siteOnly = true;
    // addQuote sets no nsite, so a site-only filter leaves nothing.
    EXPECT_EQ(OrderService::Filter(list, f).rowCount(), 0);
}

TEST_P(OrderServiceTest, InvoicingIsRefusedWithTheRulesMessage) {
    struct Case { const char* fpg; const char* cliforn; const char* user; const char* message; };
    // The payment codes EX, EV and DO are each sent to their own routine. Party 02 is a branch,
    // which sends the order to the transfer routine. The non-admin second user is refused, and an
    // empty message means invoicing is allowed.
    const Case cases[] = {
        {"R$", "000100", "BIA", "Usuário sem autorização para faturamento"},
        {"EX", "000100", "ANA", "Utilize a rotina de Exame para este orçamento"},
        {"EV", "000100", "ANA", "Utilize a rotina de Envio para Congressos/Evento para este orçamento"},
        {"DO", "000100", "ANA", "Utilize a rotina de Doação para este orçamento"},
        {"R$", "02", "ANA", "Utilize a rotina de Transferência de saída para atender este pedido"},
        {"R$", "000100", "ANA", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fpg + std::string(" ") + c.cliforn);
        ctx().session().vUsuario = QLatin1String(c.user);
        EXPECT_EQ(OrderService(ctx()).CheckInvoicing({{"fpg", c.fpg}, {"cliforn", c.cliforn}}), QString::fromUtf8(c.message));
    }
    // Under the edition set in vSfw, with fatconf on, only an order with conf "S" can be invoiced.
    ctx().session().vUsuario = QStringLiteral("ANA");
    ctx().session().vSfw = QStringLiteral("Tamblor");
    conn().execute("UPDATE empresa SET fatconf = 1");
    EXPECT_EQ(OrderService(ctx()).CheckInvoicing({{"fpg", "R$"}, {"cliforn", "000100"}}), "Somente pedidos CONFERIDOS podem ser faturados!");
    EXPECT_EQ(OrderService(ctx()).CheckInvoicing({{"fpg", "R$"}, {"cliforn", "000100"}, {"conf", "S"}}), "");
}

TEST_P(OrderServiceTest, SeparatedOnlyEditionQueuesTheSeparatedQuantities) {
    ctx().session().vSfw = QStringLiteral("Tamblor");
    addQuote(11, "000100", minutesAgo(30), {{"000001", 5, 0, 2}, {"000002", 3}});
    ASSERT_EQ(OrderService(ctx()).BuildQueue().outcome, BuildOutcome::Built);
    EXPECT_EQ(queued("axatped", 11), "2");
}

TEST_P(OrderServiceTest, InvoicedOrderLeavesTheQueue) {
    setStock("000001", 4);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 2}});
    addQuote(12, "000100", minutesAgo(30), {{"000001", 2}});
    OrderService svc(ctx());
    ASSERT_EQ(svc.BuildQueue().outcome, BuildOutcome::Built);
    // The order gets a site number before AfterInvoiced runs, which the stsite check below relies
    // on.
    conn().execute("UPDATE ctrped SET nsite = 5 WHERE nped = 11");
    svc.AfterInvoiced(11, 5, 123, "1", "NE");
    EXPECT_EQ(queued("axatped", 11), "-");
    // Invoicing order 11 leaves the other order's rows in the queue.
    EXPECT_EQ(queued("axatped", 12), "2");
    // A web order is marked picked for the shop.
    EXPECT_EQ(value("SELECT stsite FROM ctrped WHERE nped = 11").toInt(), 97);
}

TEST_P(OrderServiceTest, PickingQueueCountsWhatEarlierOrdersStillHold) {
    setStock("000001", 5);
    const QDate today = QDate::currentDate();
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    addQuote(12, "000200", minutesAgo(20), {{"000001", 4}});
    // Partly separated: queued with its allocation less what was separated.
    setStock("000002", 5);
    addQuote(13, "000200", minutesAgo(10), {{"000002", 3, 0, 1}});
    PickingQueue queue(ctx());
    ASSERT_EQ(queue.Build(today.addDays(-1), today, {}).outcome, BuildOutcome::Built);
    EXPECT_EQ(queued("axfilaped", 11), "3");
    // Order 11 takes 3 of the 5 units, and order 12 needs 4 of the remaining 2, so it gets no row.
    EXPECT_EQ(queued("axfilaped", 12), "-");
    EXPECT_EQ(queued("axfilaped", 13), "2");
    const report::RowSet list = queue.OrderList();
    // Order 12 is left out of the list.
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(listRow(list, 11).value("perc").toInt(), 3);
    EXPECT_EQ(listRow(list, 13).value("perc").toInt(), 3);

    // A run over a period with no order keeps the queue.
    const BuildResult none = queue.Build(today.addDays(-30), today.addDays(-20), {});
    EXPECT_EQ(none.outcome, BuildOutcome::NoCandidates);
    EXPECT_EQ(none.message, "Não existem itens a atender");
    EXPECT_EQ(count("SELECT COUNT(*) FROM axfilaped"), 2);

    // The lines are 48 columns wide, so the order total is 15 columns of label, 28 spaces and 5
    // columns of quantity.
    const QStringList lines = queue.PickingListLines(11, 48, "Matriz Livros", QDateTime(today, QTime(9, 30)));
    EXPECT_TRUE(lines.contains("Nome  : 000100 - Livraria Alfa"));
    EXPECT_TRUE(lines.contains("Total do Pedido" + QString(28, ' ') + "    3"));
    EXPECT_EQ(lines.last(), "</c></corte_total>");
}

ZC_DB_TEST_SUITE(OrderServiceTest);
