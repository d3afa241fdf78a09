#pragma once
// The stock row of a product in a branch (estoque): opened or created, one counter moved, and stamped
// as changed so that the marketplace synchronisation sends it again; the shelf location and the
// one-line stock summary of the search screens.

#include <QString>
#include <QStringList>

namespace zc::core {

class AppContext;

// The counters a movement may name.
inline const QStringList kStockCounters = {"disp", "reserva", "qtped", "exame", "consig", "dp", "ev", "qtsep"};

// Creates the row when missing (every counter 0, DI from the flag), adds quantity to the named counter
// (none when empty) in one statement, and stamps DTATU with the server time, ATUALIZAR "S" and every
// portal column null. Throws std::invalid_argument for a counter that is not a stock counter, and the
// database error when a statement fails (the caller's transaction then rolls back).
void OpenStockRow(AppContext& ctx, const QString& nbook, const QString& filial, const QString& di, int quantity,
                  const QString& counter, const QStringList& portals = {});
// Stamps the row of the branch (every branch when filial is empty) as changed: DTATU from the server
// clock and the given portal columns null. Portal codes that are not plain column names of estoque
// are ignored.
void TouchStockRow(AppContext& ctx, const QString& nbook, const QString& filial, const QStringList& portals = {});
// The portals whose columns the stamp clears: the synchronised portals of the branch (tab_mp) plus
// RAWE when withRawe, each only when estoque has such a column.
QStringList StockPortalColumns(AppContext& ctx, bool withRawe);

// LOCEST of the product in the session's branch, or empty.
QString StockLocation(AppContext& ctx, const QString& nbook);

struct StockInfoRow {
    QString locest;
    int disp = 0, exame = 0, ev = 0, reserva = 0, qtped = 0, consig = 0, dp = 0;
};
// "Local: ..." and the non-zero counters; only the available quantity when sodisp is set, the
// consigned quantity only when mostrarCsg is set.
QString StockInfoLine(const StockInfoRow& row, bool sodisp, bool mostrarCsg);

}  // namespace zc::core
