#pragma once
// Handing overdue bank-slip instalments to the collection agency as a spreadsheet: one row per
// instalment with the customer's data; the instalments exported are then marked as in collection.

#include "finance/collection/CollectionRemittance.h"
#include "platform/report/RowSet.h"

namespace zc::finance {

enum class SheetDateKind { Sale, Due };   // "Dt Venda" (document date, overdue by 2 days), "Vencimento"

report::RowSet SelectCollectionSheet(core::AppContext& ctx, const QDate& from, const QDate& to, SheetDateKind dateKind,
                                     PersonKind kind);
// Writes the 26 columns of the agency's sheet; false with the reason when the file was not written.
bool WriteCollectionSheet(const report::RowSet& rows, const QString& path, QString* error = nullptr);
// Marks the rows' instalments (nreg) as in collection, all or none.
void MarkSheetSent(core::AppContext& ctx, const report::RowSet& rows);

// A spreadsheet name as written: ".xlsx", whatever suffix of the older format was typed.
QString XlsxFileName(const QString& typed);

}  // namespace zc::finance
