#pragma once
// Saving the changes made to an order that was already stored, when the counter form reopened it
// (usage modes "AltPed..."; "AltPedDev" for a return to a supplier): the header is rewritten, lines
// are inserted, updated or deleted, the branch stock follows the change of each line, the settled
// quantities of the purchase or consignment lines a return refers to follow too, and a purchase
// return renews the supplier's credit. All of it in one transaction; a failure rolls everything back
// and names the step.

#include "orders/OrderEngine.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

namespace ChangeStep {
inline const QString CreditPrefix = QStringLiteral("Crédito Fornecedor - Pedido ");
}

class SupplierReturnChange {
public:
    SupplierReturnChange(core::AppContext& ctx, core::Interaction& ui);

    // Writes the changed order of the engine (its number in the session's vNPED). mode is the counter
    // form's usage mode; lineTable the order's line table (movcli, movfor or movfil, any case).
    // True when committed. On failure nothing is written, the message "Não foi possível gravar o
    // pedido na operação: " + the step is shown and kept in lastMessage, and failedStep names the
    // step. After a commit the engine's lines match the stored ones: inserted lines carry their new
    // NREG and removed lines are dropped, so a second save does not repeat the first.
    bool SaveSupplierReturnChanges(OrderEngine& engine, const QString& mode, const QString& lineTable);

    // Settled quantity of the purchase or consignment line lineNumber (movfor) after a return of
    // quantity more units (fewer when negative). Nothing for operation "Q" (symbolic return of
    // consignment), a quantity of 0 or no source line. Refuses (throws) to settle more than the line
    // holds or a source line that does not exist.
    void SettleReturnedLine(const QString& operation, int lineNumber, int quantity);
    // Branch stock after quantity more units were returned: the available counter falls by it, and
    // for operation "7" (return of consigned goods) the consigned counter too. Nothing for "Q" or 0.
    void MoveReturnStock(const QString& operation, const QString& product, int quantity);

    QString failedStep;
    QString lastMessage;
    // The stock marks include the RAWE portal column (the data module's TemSincRawe).
    bool temSincRawe = false;
    // Called after each step has done its work; tests throw from it to fail a step.
    std::function<void(const QString& step)> afterStep;

private:
    void reach(const QString& step);
    core::AppContext& m_ctx;
    core::Interaction& m_ui;
    QStringList m_portals;
};

}  // namespace zc::orders
