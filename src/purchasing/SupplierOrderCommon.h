#pragma once
// What the screens that turn lines into supplier (or branch) orders share: the open order of a party
// that new lines may join, and the product data an order line takes.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::purchasing {

// An order of the party and operation in the branch that has not been sent (env null).
struct OpenOrder {
    int nped = 0;
    QDate dtped;
};
std::optional<OpenOrder> FindOpenOrder(db::Connection& db, const QString& party, const QString& op, const QString& filial);

// The product columns an order line and its display need.
struct OrderProduct {
    bool found = false;
    QString nbook, author, title, edition, ano, publisher, supplier, moeda, di, tpprod, isbn1;
    Money list, sellpr;
    double disc = 0;
};
OrderProduct ReadOrderProduct(db::Connection& db, const QString& nbook);

// The rate of the product's currency; 1 for reais.
double ProductRate(db::Connection& db, const QString& moeda);

}  // namespace zc::purchasing
