#pragma once
// Consignment settlement with one supplier: for the branch's open consignment lines of the supplier,
// how much of each product has left the stock (sold) and must be settled, net of what pending
// symbolic returns already give back; and the lines of a symbolic return (operation "Q") spread over
// the open consignment lines, oldest first. Only reads; the symbolic return is saved by the order
// engine.

#include "orders/OrderTypes.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <functional>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

struct SettlementFilter {
    QString supplier;
    QDate start;                    // documents dated after it count (ignored by a note number)
    int nfConsig = 0;               // one consignment note instead of the date; 0: none
    bool acertoTotal = false;       // the whole open consignment, even unsold
    bool desconsiderarFiliais = false;   // only this branch's stock
};

// One product of the settlement list (the work set AxRep).
struct SettlementRow {
    QString NBOOK, TITLE, PUBLISHER, SUPPLIER, DI, TPPROD, ISBN1, FORNEC;
    Money PRUNIT;
    int TCONSIG = 0, ESTMIN = 0, DISP = 0, EXAME = 0, EV = 0, QTPED = 0, DEVSIMB = 0, QTDE = 0;
    bool PED = false;
};

// Open quantity per product on the supplier's pending symbolic returns of the branch.
QMap<QString, int> PendingSymbolicReturnQuantities(core::AppContext& ctx, const SettlementFilter& f);

// Total open consigned quantity of the product in the branch, from every supplier and of any date.
int AchaTConsig(core::AppContext& ctx, const QString& nbook);

struct SettlementProgress {
    // A product without a stock row: it is still listed, with its sums as 0.
    std::function<void(const QString& nbook)> stockError;
    // Called with the count of products done and their total.
    std::function<void(int done, int total)> step;
};

// The products to settle, sorted by title. pending comes from PendingSymbolicReturnQuantities.
std::vector<SettlementRow> BuildSettlementList(core::AppContext& ctx, const SettlementFilter& f,
                                               const QMap<QString, int>& pending, const SettlementProgress& progress = {});

// The symbolic-return lines of a quantity of one product, spread over its open consignment lines of the
// supplier (or of the note), oldest first. A quantity above what is open yields the open quantities.
std::vector<orders::AuxPed> IncluiItDevSimb(core::AppContext& ctx, const SettlementFilter& f, int quantity,
                                            const QString& nbook);

// True when nped is a symbolic return (operation "Q", cancelled or not) of the supplier.
bool IsSymbolicReturnOf(core::AppContext& ctx, int nped, const QString& supplier);

// The lines of an earlier symbolic return: product and quantity, in line order.
std::vector<std::pair<QString, int>> SymbolicReturnLines(core::AppContext& ctx, int nped);

}  // namespace zc::purchasing
