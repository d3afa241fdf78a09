#pragma once
// Commission of credit-sale installations on money received: instalments paid by slip ("BR", "RR",
// "DC") and cash received for sales, at the rates stored in the instalments and orders. The summary
// gives one line per seller; the detail lists one seller's instalments and cash entries due or
// received in a period, and breaks them down by when they were received.

#include "parties/CommissionReports.h"

namespace zc::parties {

// Lines in the order they are found: sellers with instalments first, then sellers with cash only.
// sales holds the received total; returns stays 0.
CommissionSummary CreditCommissionSummaryOf(core::AppContext& ctx, const QDate& start, const QDate& end);

// nped, ndocto (instalment suffix, or one blank), dtlcto, nome, telres, dtbaixa (empty when after the
// end), dtpgto (due date), vlpgto, comissao (rate as a fraction); by due date, then name.
// Empty: "Não há movimentação com estas informações. ".
report::RowSet CreditCommissionDetailOf(core::AppContext& ctx, const QString& vendedor, const QDate& start, const QDate& end);

// The five groups of the detail's footer, each a value and a commission.
struct CreditBreakdown {
    struct Pair {
        double value = 0, commission = 0;
    };
    Pair late;        // "Atraso": not received by the end
    Pair paidBefore;  // "Pago Ant.": received before the period
    Pair due;         // "A Receber": due in the period
    Pair overdue;     // "Rec. Atrasados": due before the period
    Pair early;       // "Rec Antecipado": due after the period
    Pair normal() const { return {due.value - late.value - paidBefore.value, due.commission - late.commission - paidBefore.commission}; }
    Pair total() const {
        const Pair n = normal();
        return {n.value + early.value + overdue.value, n.commission + early.commission + overdue.commission};
    }
    // Share of the value due in the period, in percent; 0 when nothing is due (never a division by 0).
    double percentOfDue(double v) const { return due.value == 0 ? 0 : v * 100.0 / due.value; }
};
CreditBreakdown CreditCommissionBreakdown(const report::RowSet& detail, const QDate& start, const QDate& end);

}  // namespace zc::parties
