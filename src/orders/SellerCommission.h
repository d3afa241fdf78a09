#pragma once
// Commission per order line for sellers paid by rules (vendedor.tpcomissao 1): the rate of the most
// specific rule whose discount band holds the line's discount (product, publisher, section, customer),
// else the seller's default rate.

#include <QString>

namespace zc::core {
class AppContext;
class StatementCache;
}

namespace zc::orders {

// Discount % of a line; a list price of 0 means no discount rather than a division by zero.
double LineDiscountPercent(double prlista, double prunit);

// The rate for one line, trying the rule tables in order; a level with none or several matching bands
// passes on to the next.
double SellerCommissionRate(core::AppContext& ctx, const QString& vendedor, double defaultRate, const QString& nbook,
                            const QString& publisher, const QString& secao, const QString& customer, double discount,
                            core::StatementCache* cache = nullptr);

// Stores the rate on each customer line of the order (movcli.comissaovd) when it is above 0.
void ComputeSellerCommission(core::AppContext& ctx, int nped, const QString& vendedor, double defaultRate,
                             const QString& customer, core::StatementCache* cache = nullptr);

}  // namespace zc::orders
