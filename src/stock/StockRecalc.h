#pragma once
// The stock counters of products in a branch (estoque) rebuilt from the movement lines: the settlement
// links are repaired first, then every counter is computed from scratch by set-based queries and
// written at once. Only movements dated up to the limit day count, so an earlier limit gives the
// position at that day. The single-counter rebuilds (reservations, supplier orders) take no limit.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

struct StockCounterValues {
    int disp = 0, dp = 0, reserva = 0, qtped = 0, consig = 0, exame = 0, ev = 0, qtsep = 0;
    bool operator==(const StockCounterValues&) const = default;
};

// Which products a bulk run takes (the modes of the recalculation screen).
enum class RecalcMode {
    Product,        // one product
    Order,          // the products of an order
    Event,          // the products sent to an event
    Reservations,   // products with open reservations: the reservation counter only
    Consignments,   // products received on consignment from suppliers
    Exams,          // products sent to customers on exam
    SupplierOrders, // products on open supplier or branch orders: the ordered counter only
    Supplier,       // products moved or ordered with a supplier
    General,        // every product of the branch, or those changed since a date
};

class StockRecalc {
public:
    explicit StockRecalc(core::AppContext& ctx);

    // The counters of one product computed from the movements (nothing is written).
    StockCounterValues ComputeCounters(const QString& nbook, const QString& filial, const QDate& upTo);

    // Repairs the links of the product and rewrites its whole row (created when missing), in one
    // transaction.
    void RecSdProduto(const QString& nbook, const QString& filial, const QDate& upTo);

    // Every product of the set (empty: every product that has a row or a movement in the branch) in one
    // set-based pass: links repaired, counters computed and written. Returns the number of products.
    int RecalcProducts(const QString& filial, const QDate& upTo, const QStringList& products = {});

    // Relinks the consignments (exam shipments) of the product over every date and rewrites only the
    // consigned (on exam) counter, in one transaction.
    void RecalcConsig(const QString& nbook, const QString& filial);
    void RecalcExame(const QString& nbook, const QString& filial);

    // Single counters without a date limit; the row is not created when missing.
    void RecalcReserva(const QString& nbook, const QString& filial);
    void RecalcPedFF(const QString& nbook, const QString& filial);

    // The product set of a mode. key is the order number (Order), the event or supplier code (Event,
    // Supplier) or the product code (Product, Consignments, Exams: optional); since is the start date
    // of General.
    QStringList ProductSet(RecalcMode mode, const QString& filial, const QString& key = {}, const QDate& since = {});

    // Runs a mode: clears what the mode clears, then the routine of the mode on every product of the
    // set, all in one transaction. zeroAll (General) zeroes every counter of the branch first, keeping
    // the rows and their shelf and outside-stock columns; relink (Consignments, Exams) rebuilds the
    // links of that kind and rewrites its one counter instead of the whole row. Returns the number of
    // products.
    int RunMode(RecalcMode mode, const QString& filial, const QDate& upTo, const QString& key = {},
                const QDate& since = {}, bool zeroAll = false, bool relink = false);

    // Called after each product of a run (done, total); for the progress of a screen.
    std::function<void(int, int)> progress;

private:
    void writeCounters(const QString& filial, const QDate& upTo, bool scoped);
    core::AppContext& m_ctx;
};

}  // namespace zc::stock
