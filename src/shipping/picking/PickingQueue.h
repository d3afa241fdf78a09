#pragma once
// The picking queue of a branch: the open lines of the authorised quotes of a period receive the
// branch's available stock in the order their orders were authorised, after what earlier orders still
// hold; what each line can receive is written to axfilaped, and every order gets its service class.

#include "platform/report/RowSet.h"
#include "shipping/picking/PickingCommon.h"

#include <QDate>
#include <QString>
#include <functional>

namespace zc::shipping {

class PickingQueue {
public:
    explicit PickingQueue(core::AppContext& ctx) : m_ctx(ctx) {}

    QDateTime QueueTime();
    // The school/event of the queue when all its rows name the same one.
    QString QueueSchool();
    // Builds the queue of the orders dated in the period (and of the school/event when given).
    BuildResult Build(const QDate& start, const QDate& end, const QString& escola,
                      const std::function<void(double share)>& progress = {});
    enum class Order { Pedido, Cliente, Vendedor };
    // The open orders of the queue with their sums and class (column perc).
    report::RowSet OrderList(Order order = Order::Pedido);
    // Queue rows of one order by line.
    report::RowSet OrderRows(int nped);
    // The picking list of one order for the receipt printer of width w; date and time of the workstation.
    QStringList PickingListLines(int nped, int width, const QString& companyName, const QDateTime& now);

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::shipping
