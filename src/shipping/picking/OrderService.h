#pragma once
// The order service of a branch: the queue axatped of the quote and branch-order lines the branch's
// stock can serve now, the list of orders over it with their service class, the list's filters, and
// the rules that decide whether an order may be invoiced from here.

#include "platform/report/RowSet.h"
#include "shipping/picking/PickingCommon.h"

#include <QDate>
#include <QString>

namespace zc::shipping {

inline const QString kMsgSemPedidosAtender = QStringLiteral("Não existem pedidos que podem ser atendidos.");
inline const QString kMsgSemPedidosCriterios = QStringLiteral("Não existem pedidos com estes critérios");

// The criteria of the order list.
struct OrderListFilter {
    bool siteOnly = false;          // the web-shop entry: web orders only
    bool filtered = false;          // "&Filtrar" pressed: the criteria below apply
    QDate start, end;
    QString cliforn, vendedor, escola;
    QString fj;                     // "F", "J" or empty for both
    bool mostraTodos = false;       // also orders with nothing to serve
};

// The "Período: ..." text and the description of the criteria of a filter, for the printouts.
QString FilterPeriodText(const OrderListFilter& f);

class OrderService {
public:
    explicit OrderService(core::AppContext& ctx) : m_ctx(ctx) {}

    // Time of the branch's queue; invalid when it has none.
    QDateTime QueueTime();
    // Builds the queue again from the open lines and the branch's stock.
    BuildResult BuildQueue();
    // Every order of the queue's branch with its sums and class (column perc), ordered by nped.
    report::RowSet OrderList();
    // The rows of the list the filter keeps.
    static report::RowSet Filter(const report::RowSet& list, const OrderListFilter& f);
    // The branch's queue rows (of one order when nped > 0), ordered by order and line.
    report::RowSet QueueRows(int nped = 0, const QString& orderBy = QStringLiteral("nped, nreg"));

    // Why the order of the list row may not be invoiced from here; empty when it may.
    QString CheckInvoicing(const QVariantMap& orderRow);
    // After a sale of the order was saved: its queue rows go and a web order gets its picked status.
    void AfterInvoiced(int nped, int nsite, int nf, const QString& serie, const QString& tpnf);

private:
    bool usesSupplierStock(const QString& codFF);
    core::AppContext& m_ctx;
};

}  // namespace zc::shipping
