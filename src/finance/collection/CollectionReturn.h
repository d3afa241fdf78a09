#pragma once
// The collection agency's return file ("COBRANÇA SENARC"): payments settle their instalments with
// their cash entries on the chosen bank account, status lines mark the instalments the agency took
// into collection, and the notes of the run go to a "MSG_" file in the data folder.

#include "platform/types/Money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }

namespace zc::finance {

struct ReturnLine {
    int lineNumber = 0;     // 1-based, in the file
    char kind = 0;          // '2' payment, '3' status
    int nped = 0;
    int parcela = 0;
    QString key;            // 8-character order and 2-character instalment
    QDate paid, credited;   // payments
    Money amount, interest; // payments
    QChar status;           // status lines
    QString extra;          // characters 87-88 of a payment line
};

// The file's text (byte-order mark, else Windows-1252) cut into its lines.
QStringList ReturnFileLines(const QByteArray& bytes);
// The detail lines between the header and the trailer, each checked; a line that does not hold what
// its kind needs throws core::UserMessageError naming it, before anything is applied.
QList<ReturnLine> ParseReturnLines(const QStringList& lines);

struct ReturnOutcome {
    int settled = 0;
    int accepted = 0;
    QStringList messages;
    QString messageFile;
};

// Reads the file at path and applies it for the bank account `conta`: all of it in one transaction,
// the message file written before the commit. Throws core::UserMessageError (file unreadable or
// malformed, account unknown, message file not writable) with nothing changed.
ReturnOutcome ApplyCollectionReturn(core::AppContext& ctx, const QString& path, const QString& conta);

}  // namespace zc::finance
