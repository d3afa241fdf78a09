#pragma once
// Sales for future delivery (operation "I") followed up: the quantities still to deliver, the
// write-off of lines that will not be delivered ("B"; a partly delivered line is split, the
// delivered part kept as "J"), and the replacement of the product of open lines, keeping quantity
// and prices. Every write is one transaction.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::sales {

struct FutureDeliveryFilter {
    QDate start;        // null: no start
    QDate end;
    QString customer;
    QString seller;
};
// Open lines of future-delivery sales of every branch, by customer, sale and title: dtped, nped,
// cliforn, nf, nbook, qtde (still to deliver), author, title, edition, nome, contato, telres.
report::RowSet FutureDeliveryList(core::AppContext& ctx, const FutureDeliveryFilter& f);

struct OpenFutureLineFilter {
    QString nped;       // when given the other criteria are ignored
    QString customer;
    QString code;       // product code or ISBN in either form
    QString title;      // title beginning
};
struct OpenFutureLine {
    QDate dtped;
    int nped = 0;
    int nreg = 0;
    QString nbook;
    int qtde = 0;
    int qtbaixa = 0;
    Money prunit;
    QString isbn1, author, title, edition;
};
// The open lines of the branch's future-delivery sales; a document number that is not a number is
// refused (core::UserMessageError).
QList<OpenFutureLine> ListOpenFutureLines(core::AppContext& ctx, const OpenFutureLineFilter& f);
// Writes the lines off in one transaction: nothing delivered, the whole line becomes "B"; partly
// delivered, the delivered part stays "J" and a copy carries the rest as "B", settled in full. Lines
// another workstation closed meanwhile are left alone. Returns the number written off.
int WriteOffFutureLines(core::AppContext& ctx, const QList<OpenFutureLine>& lines);

struct FutureSale {
    int nped = 0;
    QString cliforn, nome;
    int nf = 0;           // 0: no fiscal note
    QDate dtped;
    Money vlped;
};
// The future-delivery sale of that number while its header is not settled.
std::optional<FutureSale> FindOpenFutureSale(db::Connection& db, int nped);

struct FutureSaleItem {
    int nreg = 0;
    int qtde = 0, qtbaixa = 0;
    QString nbook, isbn1, author, title, edition, ano;
    Money sellpr;
};
// The open lines of the product in the sale.
QList<FutureSaleItem> OpenItemsOfProduct(db::Connection& db, int nped, const QString& nbook);

// A catalogue product by code (quantities 0), for the product that replaces another.
std::optional<FutureSaleItem> CatalogueItem(db::Connection& db, const QString& nbook);

// Puts the new product in place of the old on every open line of it in the sale, in one transaction:
// an undelivered line changes its product; a partly delivered one keeps the delivered part ("J") and
// an open copy of the new product carries the rest. Quantities and prices stay. Refused
// (core::UserMessageError) when the sale was settled or the line closed meanwhile. Returns the lines
// replaced.
int ReplaceFutureItem(core::AppContext& ctx, int nped, const QString& oldNbook, const QString& newNbook);

}  // namespace zc::sales
