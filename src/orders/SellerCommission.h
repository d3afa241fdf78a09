#pragma once
// Commission of sellers paid by rules (vendedor.tpcomissao 1). The four rule tables give a rate per
// discount band for a product, a publisher, a section or a customer; the seller register keeps them
// and the order save reads them here, through the one lookup below.

#include <QString>
#include <array>
#include <vector>

namespace zc::core {
class AppContext;
class StatementCache;
}

namespace zc::orders {

// One rule table: its key column, the table its key names, and the captions of the register's tab.
struct CommissionRuleTable {
    const char* table;        // comprod, comeditora, comsecao, comcli
    const char* keyColumn;    // nbook, editora, secao, cliente
    const char* what;         // "Produto", "Editora", "Seção", "Cliente"
    const char* nameSql;      // the name shown beside a key (bound :k)
    int keyWidth;
};

// In the order the lookup tries them: product, publisher, section, customer.
const std::array<CommissionRuleTable, 4>& CommissionRuleTables();

// Discount % of a line; a list price of 0 means no discount rather than a division by zero.
double LineDiscountPercent(double prlista, double prunit);

// What a line is sold as, for the lookup.
struct CommissionLine {
    QString nbook, publisher, secao, customer;
    double discount = 0;   // percent
};

// The rate for one line: the first level (product, publisher, section, customer) where exactly one
// band holds the discount, both limits included; none or several overlapping bands pass on to the
// next level; at the end the seller's general rate.
double SellerCommissionRate(core::AppContext& ctx, const QString& vendedor, double defaultRate, const CommissionLine& line,
                            core::StatementCache* cache = nullptr);

// The rate of each line of an order (its product and discount; publisher, section and customer are
// filled in here), read in one statement for all lines; 0 where the line takes no commission. The
// order save writes them with the lines (movcli.comissaovd).
std::vector<double> SellerCommissionRates(core::AppContext& ctx, const QString& vendedor, double defaultRate,
                                          const QString& customer, std::vector<CommissionLine>& lines,
                                          core::StatementCache* cache = nullptr);

}  // namespace zc::orders
