#pragma once
// The lines of one pending document (quote, reservation, supplier or branch order) as its view shows
// them: each stored line with its state, its written-off quantity and, for quotes of the supply
// edition, what is separated, what is still to separate and what the branch can serve, with the
// document's counters.

#include "orders/QuoteFollowUp.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::orders {

struct PendingViewLine {
    int nreg = 0;
    QString nbook, filial, shortn, titulo, isbn, st;
    int qtde = 0, qtbaixa = 0;
    int sep = 0, asep = 0, disp = 0;   // supply-edition quotes only
    Money prlista, prunit, vlvenda;
    double desconto = 0;
};

struct PendingViewTotals {
    int reservado = 0, faturado = 0, nat = 0, qtde = 0, asep = 0;
    Money total;
};

struct PendingView {
    std::vector<PendingViewLine> lines;
    PendingViewTotals totals;
};

// The state shown for a stored BAIXA value: empty, "C" (also "0"), "E", "R", "P", or "F" for anything else.
QString PendingLineState(const QString& baixa);

// table is one of ORC, RESERVA, PEDFOR or PEDFIL (any case); any other name throws
// std::invalid_argument. supplyQuote adds separation and availability, the queue counted from
// dtAutoriza (the server's time when it is not set).
PendingView LoadPendingView(core::AppContext& ctx, const QString& table, int nped, bool supplyQuote, const QDateTime& dtAutoriza);

// The view's lines as the follow-up e-mail body lists them.
std::vector<FollowUpSummaryRow> PendingViewSummary(const PendingView& v);

}  // namespace zc::orders
