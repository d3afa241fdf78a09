#pragma once
// The stock counters of a product in a branch (estoque) moved by each saved order line, and the queue
// of uncovered demand turned into supplier-order lines without an order (pedfor.nped = 0).

#include <QString>
#include <QStringList>

namespace zc::db {
class Connection;
}

namespace zc::core {
class AppContext;
class Interaction;
class StatementCache;
}

namespace zc::orders {

// Which counters a line moves, by operation, earlier operation, direction and party.
struct StockDeltas {
    int disp = 0, dp = 0, exame = 0, ev = 0, consig = 0, qtped = 0, reserva = 0;
    bool none = false;   // operations that change no stock at all
};
StockDeltas StockCounterDeltas(const QString& op, const QString& opant, const QString& vES, const QString& vTipoCF,
                               const QString& cliforn, int qtde);

// Moves the counters of one line: creates the row with every counter at 0 on the first movement,
// then adds the deltas in one atomic update (reserva and qtped never below 0), stamps the server time
// and marks the row for the marketplace synchronisation (the given portal columns null, as
// core::StockPortalColumns lists them; names that are not plain identifiers are ignored), and marks
// the product as held locally on its first stock from a purchase or consignment. Reads the session's
// direction vES and party kind vTipoCF. Throws on a database error, so a save whose stock could not
// be moved does not commit. Given a sendLabel, and where no count is needed back, the write is sent
// ahead (Query::send, named by the label).
void UpdateStockCounters(core::AppContext& ctx, const QString& nbook, const QString& op, const QString& opant,
                         const QString& di, const QString& filial, int qtde, const QString& cliforn,
                         core::StatementCache* cache = nullptr, const QStringList& portals = {},
                         const QString& sendLabel = {});

// Marks the products as changed in the local register (livros.cadlocal 'S'), in few statements; given
// a sendLabel they are sent ahead (Query::send, named by the label).
void MarkProductsChanged(db::Connection& db, const QStringList& nbooks, core::StatementCache* cache,
                         const QString& sendLabel = {});

// Queues the part of the product's reserved demand in the counting branch that neither stock nor
// supplier or branch orders cover, capped at qtyWanted, as a pedfor line with nped 0. Returns the
// quantity queued.
int QueueSupplierShortfall(core::AppContext& ctx, core::Interaction& ui, const QString& op,
                           const QString& countingBranch, const QString& lineBranch, int quoteNumber, int qtyWanted,
                           const QString& currency, const QString& nbook);

}  // namespace zc::orders
