#pragma once
// "Mala Direta": active customers chosen by register data and, optionally, by their sales in a period
// or by having paid every credit instalment due in it; the chosen ones as address rows for labels
// and spreadsheets. Every typed value is bound; nothing is stored.

#include "parties/SheetExport.h"
#include "platform/report/ReportDocument.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }
namespace zc::print { class TRawPrint; }

namespace zc::parties {

enum class MailMode { WithSales, UpToDate };

struct MailCriteria {
    QString codInicio, codFim, nomeInicio, nomeFim, cidade, uf, espec, tipoCli, vendedor;
    QChar pessoa;             // 'F', 'J' or none for both
    QString dia, mes;         // birthday, "01".."31" and "01".."12"; empty: any
    bool comEmail = false;
    QDate dtInicio, dtFim;    // invalid: not given
    bool orderByCep = false;
};

struct MailRow {
    QString codigo, nome, endereco, bairro, cidade, estado, cep, email;
    bool marked = false;
};

inline const QString kMailDates = QStringLiteral("As datas de início e fim do período devem ser preenchidas");
inline const QString kMailNone = QStringLiteral("Não foram encontrados clientes com estes critérios");

// The customers chosen, in name (or postal-code) order. Throws core::UserMessageError with kMailDates
// when the period has one date only (or, customers up to date, not both).
QList<MailRow> SelectMailCustomers(core::AppContext& ctx, MailMode mode, const MailCriteria& c);

// Dot-matrix labels on continuous stock, six lines apart, in one or two columns.
void PrintMatrixLabels(print::TRawPrint& p, const QList<MailRow>& rows, bool twoColumns);

// Letter sheets of address labels, ten rows of two or three labels each.
report::ReportDocument SheetLabels(const QList<MailRow>& rows, int columns);

// The spreadsheet of the rows: addresses and contacts (with the last sale date when asked), or the
// contacts only.
SheetContent MailSheet(core::AppContext& ctx, const QList<MailRow>& rows, bool contactsOnly, bool lastSale);

// The date of the customer's last sale that was not cancelled; invalid when none.
QDate LastSaleDate(core::AppContext& ctx, const QString& code);

}  // namespace zc::parties
