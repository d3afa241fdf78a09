#pragma once
// Cancelling a pending document: an open quote is deleted, every other document keeps its header with
// a final status ("F" when something was invoiced, else "C"), its reserved stock is given back, the
// supplier demand its lines queued is reduced, and the down payment received for a quote becomes a
// refund in the cash register and a credit of the customer. Quotes of one outside document (same
// ndocto) are cancelled together. All of it runs in ONE transaction: a failure leaves nothing behind.

#include "orders/PendingDocuments.h"

#include <QHash>
#include <QList>

namespace zc::core { class Interaction; }
namespace zc::db { class Connection; }

namespace zc::orders {

// The creator of the quotes of the customers' sales app and of the book-trade EDI platforms.
inline const QString kSalesAppCreator = QStringLiteral("APP_Vesquin");
inline const QString kBookInfoCreator = QStringLiteral("BOOKINFO");
// The creator column keeps 10 characters: the sales app's name is stored cut.
bool IsSalesAppCreator(const QString& usuario);

// Gives back to the supplier demand queue of the branch (pedfor lines without an order) the quantity a
// cancelled or not-served line had asked for, oldest lines first.
void releaseSupplierDemand(db::Connection& db, const QString& nbook, const QString& filial, int quantity);

// Why the row may not be cancelled (shown in a box captioned "Atenção!"); empty when it may.
QString PendingCancelRefusal(core::AppContext& ctx, const PendingMode& mode, const PendingRow& row);

// What the customer paid in advance for the quote and has not yet received in goods.
Money ObtemSaldoEstorno(core::AppContext& ctx, const PendingRow& row);
// True when a line of the quote (or of the quotes of its outside document) is separated for shipping.
bool Tem_ItSeparado(core::AppContext& ctx, const PendingRow& row);
// The quotes cancelled together with the row: just the row, or every pending document of the same
// outside document, customer and branch.
PendingListQuery RelatedQuotesQuery(core::AppContext& ctx, const PendingRow& row);
// Whether the refund of a document is booked (never for the methods "EV" and "EX").
bool RefundBooked(const PendingRow& row, Money refund);

// Audit row of a confirmed cancellation reason (event "CANC" + the line table).
void WritePendingCancelAudit(core::AppContext& ctx, const PendingMode& mode, const PendingRow& row, const QString& reason);

struct PendingCancelResult {
    QHash<int, QString> status;   // final status of each document kept ("F" or "C"); deleted ones absent
    QList<int> deleted;
    Money refund;                 // booked refund (0 when none)
};

// Cancels the documents (the row alone, or the related quotes of a quote) in one transaction. refund is
// ObtemSaldoEstorno of the row. Throws on any failure, with nothing written.
PendingCancelResult CancelPendingDocuments(core::AppContext& ctx, core::Interaction& ui, const PendingMode& mode,
                                           const PendingRow& row, const QList<PendingRow>& documents, Money refund);

// Partial reversal of a quote whose items were declared not served: books the smaller of the requested
// value and what was paid beyond the goods still to invoice, with its audit row. Returns the amount
// booked (0 when none); throws on failure with nothing written.
Money EstornoParcial(core::AppContext& ctx, core::Interaction& ui, const PendingRow& row, Money requested);

}  // namespace zc::orders
