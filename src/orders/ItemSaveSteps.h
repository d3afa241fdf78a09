#pragma once
// The steps run for each line while an order is saved (purchase prices and average cost, import
// declarations, supplier-order price differences) and the settlement of the earlier document each
// line comes from. All run inside the save transaction and raise on a database error.

#include "orders/OrderToSave.h"

#include <QString>

namespace zc::core {
class AppContext;
class StatementCache;
}

namespace zc::orders {

// A row of the price differences between a purchase and its supplier order, applied in one step.
struct PriceDifference {
    QString nbook, tipo;   // I no order line, P list price differs, D unit price differs
    int qtde = 0, nregant = 0;
    Money prlista, prunit, prlistaPed, prunitPed;
};

// Raised while settling: which kinds of pending lines were settled.
struct SettleFlags {
    bool reservation = false;
    bool quote = false;
};

// Purchases and consignments: raises the product's list and sale price to the bought price (books only,
// sale price unless locked) and then sets its marketplace state of the session's branch to
// kPriceChangedPortalState (core::UpdateMarketplaceStock, RAWE only when temSincRawe); moves the average
// cost with the stock held before this receipt. Writes the new cost back to line.PRCUSTO.
void UpdateProductPricesOnPurchase(core::AppContext& ctx, AuxPed& line, const QString& op, const QString& cliforn,
                                   double cambio, core::StatementCache* cache = nullptr, bool temSincRawe = false);
// The marketplace state that has the portals take a product's new prices.
inline constexpr int kPriceChangedPortalState = 6;

// Adds a price difference when the purchase line's prices differ from its supplier-order line's (or
// it has none).
void RecordSupplierOrderPriceDifference(core::AppContext& ctx, const AuxPed& line, QList<PriceDifference>& out,
                                        core::StatementCache* cache = nullptr);

// Writes the import declaration of the line (entries from abroad) tied to the line row just written.
void LinkImportDeclaration(core::AppContext& ctx, const AuxPed& line, const QList<ImportDeclaration>& declarations,
                           int nreg, int nped);

// Settles the earlier document of one line.
void SettlePreviousOperation(core::AppContext& ctx, const QString& op, const QString& lineTable, const AuxPed& line,
                             const QString& cliforn, SettleFlags& flags, core::StatementCache* cache = nullptr);

// Closes the customer's pending reservation headers that have no open reservation line left.
void CloseSettledReservations(core::AppContext& ctx, const QString& cliforn);

// Web status of a quote turned into an order: some of its lines invoiced, or all of them.
inline constexpr int kSiteStatusPartlyInvoiced = 97;
inline constexpr int kSiteStatusInvoiced = 99;

// After a saved order (number nped, header ctr): in one transaction, finishes the customer's quotes
// turned into orders (env "P") that have no line left reserved (env "F"; a web order also gets
// status 99), and, for an order that is not itself a web order, asks for the upload of the quotes
// this order's lines come from that stay open (status 97 for web orders). Each web status is
// recorded in the site log with the order's note, which is stamped on the web order's invoiced
// statuses once authorised.
void CloseFulfilledCustomerQuotes(core::AppContext& ctx, const AuxCtr& ctr, int nped);

}  // namespace zc::orders
