#pragma once
// The audit of an event: its shipment lines still open in the branch (sent and neither sold nor
// returned), settled all at once as an event sale (operation "2") or as a stock adjustment ("H").

#include "platform/report/RowSet.h"

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::events {

// The open shipment lines of the event in the session's branch, by author: dtped, nped, op, nf,
// vendedor, nreg, nbook, shortn, qtde, baixa, qtbaixa, dif (qtde - qtbaixa), prunit, isbn1, author,
// title, edition, ano, di, sellpr, tpprod, prcusto.
report::RowSet AuditCgr(core::AppContext& ctx, const QString& event);

// Settles every open shipment line of the event: one order of the event (a sale, or an adjustment)
// with a line of the difference of each shipment line at its unit price, every shipment line closed
// (BAIXA "2" or "H", QTBAIXA = QTDE); a sale also gets its two cash entries and its instalment.
// One transaction; returns the order number (0 when there was nothing to settle). Changes no stock
// counter.
int SettleEventAudit(core::AppContext& ctx, const QString& event, const QString& eventName, bool sale);

}  // namespace zc::events
