#pragma once
// "Recebimento por Localização": the products received since the previous report of the branch,
// listed by shelf location so that they can be put away. The report of a branch is its rows of the
// work table axreclv (party "999999"); its period runs from the lowest to the highest receipt.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

struct ReceiptPeriod {
    int menorped = 0, maiorped = 0;
    QString inicio, fim;   // "Ped <n>  NF <nf> <date>  <time> - <sender>"
};
ReceiptPeriod ReadReceiptPeriod(core::AppContext& ctx);

// The branch's report, by location, publisher and title.
report::RowSet ReceiptReportRows(core::AppContext& ctx);

// Replaces the branch's report with the supplier receipts (purchases and consignments, not of a
// school) and branch transfers in after the current period, in one transaction. Returns the rows
// written; throws core::UserMessageError when there is nothing new (the report is kept).
int NewReceiptReport(core::AppContext& ctx);

// The pages of the text print of the report, in lines of the given width; a page is printed once it
// holds limLinhas lines and rows remain.
QList<QStringList> ReceiptReportText(const report::RowSet& rows, int width, int limLinhas, const QString& company, const QDate& today);

}  // namespace zc::stock
