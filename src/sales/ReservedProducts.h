#pragma once
// What customers are waiting for in the branch: reserved quote lines, open reservation lines and open
// branch-order lines. Listed line by line with the stock figures, or per product as the quantity that
// neither the stock nor any supplier or branch order covers, from which waiting supplier-order lines
// (document 0) are created.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::sales {

struct ReservedFilter {
    QDate start, end;
    QString seller, customer, code;
    QString publisher;   // when given the section is ignored
    QString section;
};

// Every open reserved line of the period: dtped, nped, cliforn, nreg, nbook, qtde (open), author, title,
// edition, publisher, cst, qtped, disp of the branch's stock, and the customer's nome, telres, contato.
// With a customer the branch orders are left out. By publisher, author, product and document.
report::RowSet ReservedLines(core::AppContext& ctx, const ReservedFilter& f);

struct UncoveredProduct {
    QString publisher, pubname, nbook, author, title, edition, cst;
    int disp = 0, qtres = 0, qtzero = 0, qtaberto = 0, qtpedido = 0, qtpedfil = 0;
    Money preco;       // highest unit price of the reserved lines
    int pedir = 0;     // reserved minus stock and every order on its way
};
// Per product, the reserved quantity nothing covers (only products with at least 1 to order), by
// publisher and title. Only the publisher (or else the section) of the filter applies.
QList<UncoveredProduct> ProductsWithoutOrder(core::AppContext& ctx, const ReservedFilter& f);

// Appends one waiting supplier-order line per product, at the product's list price less its supplier
// discount, marked with the priority quote that asks for the product when there is one; one
// transaction. Returns the lines created.
int CreateWaitingSupplierLines(core::AppContext& ctx, const QList<UncoveredProduct>& products);

}  // namespace zc::sales
