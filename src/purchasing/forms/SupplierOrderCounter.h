#pragma once
// Opening the counter form on a supplier or branch order made from lines chosen on a purchasing
// screen: a new order for the party, or the party's open order (its header, and its stored lines
// when asked), followed by the chosen lines as new ones.

#include "orders/OrderTypes.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace zc::core { class AppContext; }
namespace zc::orders { class TFrmPed; }

namespace zc::purchasing {

struct SupplierOrderRequest {
    bool branchOrder = false;        // operation "X" to a branch, else "P" to a supplier
    QString party;
    int openNped = 0;                // 0: a new order
    QDate openDate;
    QString origin;                  // mode of the header copy ("ItSemPed", "RepEst")
    bool loadStoredLines = false;    // show the open order's stored lines too
    std::vector<orders::AuxPed> lines;
};

// Prepares the form (already created with the session set) for the request; false when the open
// order's header could not be read.
bool PrepareSupplierOrder(core::AppContext& ctx, orders::TFrmPed& form, const SupplierOrderRequest& request);

// Sets the session for the request (order number, party kind, mode word).
void SetSupplierOrderSession(core::AppContext& ctx, const SupplierOrderRequest& request);

// A screen's way to run the counter form: given the preparation, shows the prepared form and tells
// whether it saved. The shell wires its pickers this way; without one the screen opens a plain form.
using CounterPrepare = std::function<bool(orders::TFrmPed&)>;
using CounterRunner = std::function<bool(const CounterPrepare&)>;
bool RunSupplierOrder(core::AppContext& ctx, QWidget* parent, const CounterRunner& runner, const SupplierOrderRequest& request);

// The open-order question: Yes joins it (returns its number), No makes a new one (0), Cancel stops
// (-1). No open order: 0 without asking.
int AskOpenOrder(core::AppContext& ctx, QWidget* parent, const QString& party, const QString& op, const QString& text,
                 QDate* openDate);

}  // namespace zc::purchasing
