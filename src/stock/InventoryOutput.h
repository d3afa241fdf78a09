#pragma once
// The stored inventory shown without computing anything: the rows of the last result of a report
// type and kind, the three printed layouts (fiscal book, consigned goods, internal inventory), the
// spreadsheet and the semicolon-separated text file.

#include "stock/InventoryEngine.h"

#include "platform/report/ReportSpec.h"
#include "platform/report/RowSet.h"

namespace zc::stock {

// The stored rows of the kind, of this branch (every row when branches are grouped), sorted by code
// or by description: nbook, titulo, ncm, editora, sdant, consig, exame, outs, disp, preco.
report::RowSet StoredInventoryRows(core::AppContext& ctx, InventoryKind kind, MovementOrder order);

// The rows each output lists: the fiscal book those with own stock, the consigned one those with
// goods of others, the internal one every row with some stock.
report::RowSet ListedInventoryRows(const report::RowSet& rows, InventoryType tipo);

// The title of the printed layout ("Inventário: ...", "Inventário de Corte: ...", ...).
QString InventoryLayoutTitle(InventoryType tipo, InventoryKind kind, const QString& dateText, const InventoryDates& d,
                             const QString& publisher, const QString& publisherName);
// Columns, captions and summary of the layout of the report type (rows already listed).
void BuildInventoryLayout(report::ReportSpec& r, InventoryType tipo, const report::RowSet& listed);

// The spreadsheet of the report type; title is the text of the first row.
bool WriteInventorySheet(const report::RowSet& listed, InventoryType tipo, const QString& title, const QString& path,
                         QString* error = nullptr);

// The text file: Windows-1252, CR LF, ";" between fields; a field holding ";" or a quote is quoted
// so that it cannot shift the columns.
QByteArray InventoryCsv(const report::RowSet& listed, InventoryType tipo);

}  // namespace zc::stock
