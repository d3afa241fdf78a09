#pragma once
// The two customer lists of the reports menu: customers flagged at the credit bureau that bought in a
// period (one row per order), and the service notes of a period. Every criterion is a bound value.

#include "parties/SheetExport.h"
#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::parties {

struct SpcFilter {
    QDate inicio, fim;
    QString instituicao, vendedor, cidade, estado;
};

// Every customer column plus dtped, ordered by name.
report::RowSet SpcCustomers(core::AppContext& ctx, const SpcFilter& f);
// "Período: 'mm/dd/yy' a 'mm/dd/yy'" and the criteria with the names given.
QString SpcSubtitle(const SpcFilter& f, const QString& institutionName, const QString& sellerName);
// The sheet: title, subtitle, headers in row 3, one row per result row from row 4.
SheetContent SpcSheet(const report::RowSet& rows, const QString& subtitle);

struct NotesFilter {
    QDate inicio, fim;
    QString cliente, usuario, assunto;
};

// The notes of the period (the whole end day included) with the customer's and the subject's names
// (nome_cliente, nome_assunto; empty when the code is not found), ordered by date.
report::RowSet CustomerNotes(core::AppContext& ctx, const NotesFilter& f);
QString NotesSubtitle(const QString& subjectName, const QString& customerName, const QString& usuario);
// Title, period, the subtitle in row 3 when there is one, then the headers and the rows.
SheetContent NotesSheet(const report::RowSet& rows, const QString& periodText, const QString& subtitle);

}  // namespace zc::parties
