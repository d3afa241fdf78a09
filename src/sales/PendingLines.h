#pragma once
// Open lines of pending documents that will not be served any more: customer reservations
// (`reserva`, operation "R") or sent supplier orders (`pedfor`, operation "P", status "E"). Closing a
// line cancels it ("0", its whole quantity settled), gives the open quantity back in the branch's
// stock counter and recomputes the status of its document, all in one transaction.

#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::db { class Connection; }
namespace zc::core { class AppContext; }

namespace zc::sales {

enum class PendingKind { Reservation, SupplierOrder };

// The kind the main window's party kind selects: "FF" supplier orders, anything else reservations.
PendingKind PendingKindOf(const QString& vTipoCF);

struct PendingLineFilter {
    QString nped;     // document number; when given the other criteria are ignored
    QString party;    // customer or supplier code
    QString code;     // product code (up to six characters) or ISBN in either form
    QString title;    // title beginning
    QDate limit;      // documents dated up to this day
};

struct PendingLine {
    QDate dtped;
    int nped = 0;
    int nreg = 0;
    QString nbook;
    int qtde = 0;
    int qtbaixa = 0;
    Money prunit;
    QString filial, isbn1, author, title, edition;
    int open() const { return qtde - qtbaixa; }
};

// The open lines of the session's branch that match, oldest document first. A document number that
// is not a number is refused (core::UserMessageError).
QList<PendingLine> ListPendingLines(core::AppContext& ctx, PendingKind kind, const PendingLineFilter& f);

// Closes the given lines and recomputes their documents' status, in one transaction; lines another
// workstation closed meanwhile are left alone. Returns the number of lines closed.
int ClosePendingLines(core::AppContext& ctx, PendingKind kind, const QList<PendingLine>& lines);

// "C" when every line is cancelled, "E" while a line is open, "F" when all are closed in different ways.
QString PendingDocumentStatus(db::Connection& db, PendingKind kind, int nped);

}  // namespace zc::sales
