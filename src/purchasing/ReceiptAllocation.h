#pragma once
// Customer orders versus goods received: every product the branch received after its current report
// (consignments, purchases not made for an institution, transfers in) is allocated to the open
// customer demand for it (reserved quote lines of the branch, sent orders of other branches addressed
// to it), oldest authorisation first, and the rest to stock. The result is the branch's current
// report in axreclv, replaced whole by each new report.

#include "platform/report/RowSet.h"

#include <QString>

namespace zc::core { class AppContext; }
namespace zc::orders { class TextReceipt; }

namespace zc::purchasing {

inline const QString kStockParty = QStringLiteral("999999");

// The receiving documents the branch's current report covers; 0 and 0 without a report.
struct ReportRange {
    int menorped = 0, maiorped = 0;
};
ReportRange CurrentReportRange(core::AppContext& ctx);

// "Ped <n>  NF <nf> <date>  <time> - <party name>" of a receiving document; empty when not found.
QString ReceivingDocumentLabel(core::AppContext& ctx, int nped);

// The branch's current report with the customer's name (nomecli), by customer, publisher and title.
report::RowSet CurrentReport(core::AppContext& ctx);

enum class NewReportResult { Created, NothingReceived };
// Replaces the branch's current report by the receipts after it, in one transaction: nothing is
// deleted when nothing was received; a failure (another user running it) leaves the old report and
// throws.
NewReportResult CreateNewReport(core::AppContext& ctx);

// The text printout of the rows (already sorted and grouped by order): 33-line pages on the
// receipt's printer, a page per group, totals per group and overall. byOrder: grouped by order
// ("Pedido") instead of by customer. False when the printer failed.
bool PrintReceiptReport(core::AppContext& ctx, orders::TextReceipt& receipt, const report::RowSet& rows, bool byOrder);

// The customer line and address line of a row's group: "<code> - <name>[ / <delivery contact>]" and
// the delivery (or the customer's) address; "ESTOQUE" and empty for stock.
struct GroupParty {
    QString nameLine, address, carrier;
};
GroupParty GroupPartyOf(core::AppContext& ctx, const QString& cliforn, int entrega);

}  // namespace zc::purchasing
