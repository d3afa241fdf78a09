#pragma once
// What the counter form needs around the save pipelines: the company switches its save and print
// paths read, the supplier-order choices written to a saved supplier order, marking a pending
// document as sent with its stock consequences, and turning held lines (exam, sold, reserved,
// returnable goods) into order lines. No widgets here; the form asks and shows.

#include "core/WorkSets.h"
#include "orders/OrderEngine.h"

#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

struct CounterSaveSettings {
    bool transfOrcPed = false;   // a quote may become a customer order on save
    bool pedirSinal = false;     // that order asks for a down payment
    QString vlnf;                // "L": page printers preview the full order layout
    QString ordemped;            // "E": lines printed in title order
    QString cgc;                 // company CNPJ
    int parcmax = 0;             // most instalments a non-administrator may give (0: no limit)
    bool calcPesoNf = false;
    QString pedff;               // "V": supplier orders print with prices; otherwise quantities only
    bool impEtiqVd = false;      // offer the shipping label after a sale
    bool pricedSupplierOrders() const { return pedff == QLatin1String("V"); }
};
CounterSaveSettings ReadCounterSaveSettings(core::AppContext& ctx);

// The credit limit of a party (0: none).
Money PartyCreditLimit(core::AppContext& ctx, const QString& type, const QString& code);

// The customer's general discount (cliforn.descn), 0 when none.
double CustomerGeneralDiscount(core::AppContext& ctx, const QString& code);

// Order type, freight and payment choice of a saved supplier order.
void WriteSupplierOrderChoices(core::AppContext& ctx, int nped, const QString& tipo, const QString& frete,
                               bool faturado);

// Marks the pending document as sent (ENV "E", stamps) and, for reservations, supplier and branch
// orders, moves the stock counters of its lines and queues what stock does not cover. One
// transaction: a failure leaves the document unsent and throws. multiBranch is the "M" switch.
void MarkPendingSent(core::AppContext& ctx, core::Interaction& ui, OrderEngine& order, int nped,
                     const QString& op, const QString& party, const QString& moeda, bool multiBranch);

// Queues, once per product, the quantity of the order's lines that no stock or order covers.
void QueueOrderShortfalls(core::AppContext& ctx, core::Interaction& ui, OrderEngine& order, const QString& op,
                          const QString& countingBranch, int quoteNumber, const QString& moeda);

// True when the pending document has not been marked sent yet.
bool PendingNotSent(core::AppContext& ctx, int nped);

// An order line taking over qtde units of a held line of an earlier operation.
AuxPed LineFromHeld(core::AppContext& ctx, const core::AxExameRow& held, int qtde);

// The buyer block a supplier order carries: the company's billing address and, when it has one, its
// delivery address.
QStringList SupplierOrderBuyerBlock(core::AppContext& ctx);
// One line per product, the quantities of its lines summed and the prices of its first line,
// ordered by publisher and title (the AUXPEDFF work set of a supplier order).
std::vector<AuxPed> SupplierOrderLines(const std::vector<AuxPed>& items);

}  // namespace zc::orders
