#pragma once
// Customer receipts after the settlement: finding them by number, customer and period, and cancelling
// one by reversing what its settlement wrote (the payments received, the instalments settled, the
// interest and discount booked in the cash register, the customer credit consumed or created).
//
// A cancellation runs in one transaction: a failure leaves the receipt and every row it touched as
// they were. A partly paid instalment gets back the open amount it had before the settlement; a fully
// settled one is reopened; the payment rows are written off.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>
#include <functional>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::finance {

struct ReceiptFilter {
    int recibo = 0;        // above 0: only this receipt (period and customer ignored)
    QString customer;      // empty: every customer
    QDate from, to;
};

// recibo, dtcad, cliente, descricao, nome, valor, usuario, dtcanc, uscanc of the session's branch,
// by number.
report::RowSet FindReceipts(core::AppContext& ctx, const ReceiptFilter& f);

// "Número: 0007", or "RECIBO CANCELADO!          Número: 0007" for a cancelled receipt.
QString ReceiptNumberLabel(int recibo, bool cancelled);

enum class CancelOutcome { Done, AlreadyCancelled, OldReceipt, Declined, ClosedRegister, NoReason };

// Cancels the receipt: checks (already cancelled, old receipt without links), the question, the cash
// closing of its payments (a confirmed closing needs the administrator's confirmation), the reason
// asked through askReason (empty answer stops), then the reversal and the audit event "CANCREC".
// Throws on a database error (nothing written).
CancelOutcome CancelReceipt(core::AppContext& ctx, int recibo, core::Interaction& ui,
                            const std::function<QString()>& askReason);

}  // namespace zc::finance
