#pragma once
// One-query lookups that return a single value: a postal service code, the issue date of a note, a
// branch check, an EDI option, a user right, whether a table exists, and the printer of a name.

#include <QString>
#include <QStringList>

namespace zc::db { class Connection; }

namespace zc::core {

// The code of the postal service of a contract; empty when none.
QString OpenCorreiosService(db::Connection& db, const QString& contract, const QString& service);
// The issue date ("dd/MM/yy") of the note of the party and direction ("E"/"S"); empty when there is
// not exactly one such note or the number is not a number.
QString InvoiceIssueDate(db::Connection& db, const QString& nf, const QString& cliforn, const QString& es);
// True when the branch has no company row.
bool BranchMissing(db::Connection& db, const QString& filial);
// True when any EDI account has the option column set. A name that is not a column of edi is false.
bool IsEdiOptionOn(db::Connection& db, const QString& column);
// True when a table or view of that name exists. Never raises and never disturbs a transaction.
bool TableExists(db::Connection& db, const QString& table);
// True when the user's row has the right column set. A name that is not a plain column name is false.
bool UserHasRight(db::Connection& db, const QString& user, const QString& column);
// Index of the last printer whose name contains the text; 0 (the first printer) when none.
int FindPrinterIndex(const QStringList& printers, const QString& text);

}  // namespace zc::core
