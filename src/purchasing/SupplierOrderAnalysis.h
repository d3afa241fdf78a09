#pragma once
// The analysis of one open supplier order: each line against the branch's demand (reservations, branch
// orders placed on it, reserved quote lines) and supply (stock, other orders, lines still without
// order), and the save of the quantities the buyer changed.

#include "platform/types/Money.h"

#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

struct AnalysisRow {
    int nreg = 0;
    QString nbook, title, publisher, di, tpprod;
    Money prlista, prunit, vlvenda;
    double desconto = 0;
    int qtde = 0;
    int stored = 0;          // quantity as stored
    int disp = 0;            // shelf and deposit
    int estmin = 0;          // demand ("Reservas")
    int qtped = 0;           // other supply ("Pedidos")
    int ev = 0;              // qtde + disp + qtped - estmin
};

// The order's lines, by title.
QList<AnalysisRow> AnalyseSupplierOrder(core::AppContext& ctx, int nped);

// A new quantity: value and difference follow.
void SetAnalysisQuantity(AnalysisRow& row, int qtde);

// Stores the changed lines (quantity 0 or less removes the line) and the order's value, in one
// transaction. Unchanged lines are not written.
void SaveSupplierOrderAnalysis(core::AppContext& ctx, int nped, const QList<AnalysisRow>& rows);

}  // namespace zc::purchasing
