#pragma once
// Stock between branches: the stock position files the other branches send ("EST" + branch +
// ".TXT", one line per stock row) replace those branches' rows here; and the open items of branch
// orders between this branch and another can be cancelled, giving back the reserved and ordered
// quantities.

#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::stock {

inline const QString kMsgImpEstInicio = QStringLiteral("Importação de arquivos de posição de estoque");
inline const QString kMsgImpEstFim = QStringLiteral("Todos os arquivos foram importados!");
inline const QString kMsgSelecioneFilial = QStringLiteral("Selecione uma filial antes de continuar");
inline const QString kMsgSemPendencias = QStringLiteral("Não existem pedidos abertos com estes critérios");
inline const QString kMsgDataInvalida = QStringLiteral("Data inválida");

// One line of a stock position file.
struct StockPositionRow {
    QString nbook, filial, di, locest;
    int disp = 0, reserva = 0, qtped = 0, exame = 0, consig = 0, dp = 0, ev = 0;
};

// The name of a branch's stock position file.
QString StockPositionFileName(const QString& branch);

// Reads a whole stock position file of the branch; throws core::UserMessageError naming the first bad
// line (not eleven values, a counter that is not a whole number, a product code missing or longer
// than six characters, or a line of another branch).
QList<StockPositionRow> ReadStockPositionFile(const QString& path, const QString& branch);

// Replaces the branch's stock rows by the file's in one transaction: rows of products missing from
// the file are removed, other branches are untouched. The file is deleted once the rows are stored.
// Returns the number of rows written.
int ImportStockPosition(core::AppContext& ctx, const QString& branch, const QString& path,
                        const std::function<void(int done, int total)>& progress = {});

// Every other branch whose file lies in the data folder, in code order. The current branch's own file
// is never imported.
QStringList BranchesWithStockFiles(core::AppContext& ctx);

// Open branch-order items between this branch and another.
struct PendingBranchFilter {
    QString branch;              // the other branch
    bool fromHere = true;        // "Deste local para Filial": orders this branch placed with the other
    QDate from, to;              // from may be invalid (no start)
    QString code, title;
};
report::RowSet PendingBranchItems(core::AppContext& ctx, const PendingBranchFilter& f);

// Cancels the given items (rows of PendingBranchItems) in one transaction, giving back the open
// quantity in the stock counters.
void CancelPendingBranchItems(core::AppContext& ctx, const report::RowSet& rows, const QList<int>& marked, bool fromHere);

}  // namespace zc::stock
