#pragma once
// Withdraws an issued slip from an open receivable. A plain slip loses its slip columns and the
// receivable stays open for a new slip; a grouped slip is dissolved: its members come back as new
// open receivables, the group's receivable is written off and the group deleted. Each cancellation is
// one transaction.

#include "boletos/SlipRows.h"

namespace zc::core { class AppContext; }

namespace zc::boletos {

// Open issued slips (with a slip number) found by the search; empty when none.
QList<SlipRow> FindIssuedSlips(db::Connection& db, const SlipSearch& search);

// The text shown above "Deseja realmente cancelar este boleto?": the group and its members for a
// grouped slip, a bank warning for a slip already sent in a remittance, else empty.
QString CancelQuestion(db::Connection& db, const SlipRow& row);
inline const QString kMsgConfirmaCancelamento = QStringLiteral("Deseja realmente cancelar este boleto?");

void CancelSlip(core::AppContext& ctx, const SlipRow& row);

}  // namespace zc::boletos
