#pragma once
// The supplier card ("Histórico/Ficha de Fornecedor"): the product lines of every document exchanged
// with one supplier after a start date (all branches), with their operation names and the consigned
// and purchased totals; the supplier's open payables and its open supplier-order items. Only reads.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::parties {

struct SupplierCardLine {
    QDate data;
    QString nbook, nome, op, usuario;
    int nped = 0, nf = 0;   // nf 0: none
    int qtde = 0, qtbaixa = 0;
    bool baixa = false;
};

struct SupplierCardTotals {
    int qtConsig = 0, qtCompras = 0;
    Money vConsig, vCompras;
};

struct SupplierCard {
    std::vector<SupplierCardLine> lines;   // by date and document
    SupplierCardTotals totals;
    report::RowSet payables;               // open movfin rows of the supplier, by due date
    Money saldo;                           // their sum
    report::RowSet orders;                 // open supplier-order items
    int qtPedido = 0;
    Money vlPedido;
};

// The operation name of a supplier line: "CompraSimb" for a purchase with a note and no payment form;
// a cancellation document gets "Canc" before the cancelled operation's name, a cancelled document
// gets it after. Cut to ten characters.
QString SupplierOperationName(const QString& op, const QString& bx, int nf, const QString& fpg, const QString& opant,
                              const QString& baixa, const QString& baseObs);

// The quantity totals of the lines of one product, counted by their operation names (no values).
SupplierCardTotals CountSupplierProductLines(const std::vector<SupplierCardLine>& lines, const QString& nbook);

SupplierCard LoadSupplierCard(core::AppContext& ctx, const QString& code, const QDate& start);

}  // namespace zc::parties
