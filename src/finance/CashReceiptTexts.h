#pragma once
// The cash listings as receipt-printer text, line by line, for a printer of width W (48 or 64
// columns): the cash movement and closing, the daily summary, the cheques and the audit listing.
// Pure functions of their data, so each layout is checked against a reference text.

#include "finance/CashRegister.h"
#include "platform/report/RowSet.h"

#include <QString>
#include <QStringList>

namespace zc::finance {

// The heading's company line: the name in plain upper case, cut to W and centred.
QString CashCompanyLine(const QString& companyName, int W);

struct CashPrintout {
    QString title, details;
    QString totalCaption, totalValue;       // "Saldo:" / "Faturamento:" and the value as text
    QString entriesCaption, entriesValue;   // "Entradas:" and the value as text
    bool detailed = true;                   // rows of the listings, not only their totals
    bool salesMap = false;                  // mode "MV": the heading and the totals line only
};

QStringList ImpMiniFCaixa(int W, const QString& companyName, const CashPrintout& p, const CashMovement& m);
// Always 48 columns.
QStringList ImpMiniResumo(const QString& companyName, const QString& title, const report::RowSet& rows);
QStringList ImpMiniCheques(int W, const QString& companyName, const QString& title, const QString& subtitle,
                           const report::RowSet& rows);
QStringList ImpMiniAuditoria(int W, const QString& companyName, const QString& title, const QString& subtitle,
                             const report::RowSet& rows);

}  // namespace zc::finance
