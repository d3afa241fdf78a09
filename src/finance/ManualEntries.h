#pragma once
// Receivables recorded by hand (a receipt "RR" or a bank slip "BR" no order produced, with its sale
// entry at the cash register) and new due dates for a customer's open receivables.

#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::finance {

// The customer's balance at the cash register: debits less credits of its cash entries.
Money CustomerCashBalance(db::Connection& db, const QString& customer);

struct ManualReceivable {
    QString customer;
    QString kind;          // "RR" or "BR"
    QString ndocto;
    QDate due;
    Money value;
    QString description;
};
// Writes the cash entry and the open instalment in one transaction; returns the instalment's nreg.
int PostManualReceivable(core::AppContext& ctx, const ManualReceivable& in);

struct DueDateRow {
    int nreg = 0;
    int nped = 0;
    QDate dtlcto;
    QString fpg, ndocto, nrobanco;
    int nf = 0;
    Money vlpgto;
    QDate dtpgto;          // the due date shown and edited
    bool changed = false;  // marked by the screen when the user typed a date
};
// Open receivables of the customer at the session's branch with an amount open, by due date.
QList<DueDateRow> LoadOpenReceivables(core::AppContext& ctx, const QString& customer);
// Writes the new date of every changed row as both the first and the current due date and clears the
// slip's remittance and return marks; one transaction. Returns the rows written.
int ApplyDueDateChanges(core::AppContext& ctx, const QList<DueDateRow>& rows);

}  // namespace zc::finance
