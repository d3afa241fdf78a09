#pragma once
// "Movimentação de Estoque": for each product of a selection, the balance before a period, what
// entered and left in it by kind of operation, and the balance at its end; in the own-stock mode the
// goods of others (consignment) and the exam and event flows are left out. Every document counts,
// invoiced or not; with a branch only its documents count. The figures are computed in memory: the
// fiscal inventory's work table is not touched.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

enum class MovementOrder { Titulo, Autor, Codigo };

struct StockMovementFilter {
    QDate from, to;
    QString filial;      // empty: every branch
    QString publisher;
    QString nbook;       // one product
    bool ownStock = false;
    MovementOrder order = MovementOrder::Titulo;
};

// Above this many products a run needs a publisher or a product.
inline constexpr int kMovementMaxProducts = 9000;
inline const QString kMsgSelecioneEditora = QStringLiteral("Selecione uma Editora ou Produto para continuar");

// One row per product with a balance or a movement: nbook, titulo (at most 60 characters), editora,
// isbn1, sdant, compra, consig, devcpr, devcsg, venda, exame, doacao, devvda, devexa, trfe, trfs,
// oute, outs, disp, preco (the stored cost, money) and total (disp x preco cut to cents); sorted by
// code or by titulo. Throws core::UserMessageError (kMsgSelecioneEditora) for too broad a selection.
report::RowSet StockMovementRows(core::AppContext& ctx, const StockMovementFilter& f);

// Writes the spreadsheet of the rows: the title cell, the group and column headings of the mode,
// one row per product and a "Total" row; false with the reason when the file could not be written.
bool WriteStockMovementSheet(const report::RowSet& rows, bool ownStock, const QString& title, const QString& path,
                             QString* error = nullptr);

}  // namespace zc::stock
