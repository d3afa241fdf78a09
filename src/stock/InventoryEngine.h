#pragma once
// "Inventário": the stock position of every product at a date, computed from the document lines of
// suppliers, customers and branches, valued at cost (or 60% of the list price) and stored in the
// inventory result tables. A cut-off position is a checkpoint: once one exists, the fiscal, physical
// and annual inventories start from it and read only the invoiced movements after its date.
//
// Kinds: "Geral (fiscal)" and "Estoque Físico" (movest), "Exercício anual" (est_anual) and "Posição
// de Corte" (est_corte); the report types "Consignado" and "Interno" compute the physical kind.
// Per-party details (movest_csg, est_corte_csg) are kept for the "Contábil" type only.

#include "stock/InventoryWorkTables.h"
#include "stock/StockMovement.h"

#include <QDate>
#include <QString>
#include <functional>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

enum class InventoryType { Contabil = 0, Consignado = 1, Interno = 2 };
enum class InventoryKind { Geral = 0, Fisico = 1, Anual = 2, Corte = 3 };

// The stored state: dates of the last results, and where the rows of this workstation's branch go.
struct InventoryDates {
    QDate dtInventario;     // last fiscal/physical inventory
    int tpInventario = -1;  // its report type
    QDate dtInvAnual, dtEstCorte;
    bool grouped = false;   // every branch forms one inventory
    QString filial;         // the session's branch
    QString storeFilial() const { return grouped ? QStringLiteral("00") : filial; }
};
InventoryDates ReadInventoryDates(core::AppContext& ctx);

struct InventoryRequest {
    QDate dtFim;
    InventoryType tipo = InventoryType::Contabil;
    InventoryKind kind = InventoryKind::Geral;
    MovementOrder ordem = MovementOrder::Titulo;
    QString publisher, tpprod, nbook;   // publisher and type count only for the other report types
};

// The kind actually computed: the report types "Consignado" and "Interno" compute the physical one.
InventoryKind EffectiveKind(const InventoryRequest& r);
// The result table of a kind and its detail table (empty for the annual kind).
QString PositionTableOf(InventoryKind k);
QString DetailTableOf(InventoryKind k);

// Whether running the request replaces the result the screen shows ("Criar novo arquivo de Inventário?").
bool RerunsLastInventory(const InventoryDates& d, const InventoryRequest& r);

// Step text and position for the progress display.
using InventoryProgress = std::function<void(const QString& step, int pos, int max)>;

// The description of a product in an inventory: title and author in the order chosen, year and
// edition; at most 60 characters.
QString InventoryTitle(const QString& title, const QString& author, const QString& ano, const QString& edition, MovementOrder order);

// Computes the inventory and replaces the stored result of the branch (and the date of the kind) in
// one transaction. Returns the closing message. Throws core::UserMessageError or db::DbError with
// nothing changed.
QString ComputeInventory(core::AppContext& ctx, const InventoryRequest& r, const InventoryProgress& progress = {});

}  // namespace zc::stock
