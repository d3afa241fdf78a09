#pragma once
// The event sales still without a fiscal document, from which the office issues the later NF-e or
// NFC-e; and the swap of an order's anonymous consumer for a registered customer.

#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::events {

enum class LaterInvoiceParty { Todos, Consumidor, Cadastrados };

struct LaterInvoiceFilter {
    QString event;           // empty: every event (or every sale with allSales)
    QDate start, end;
    int eventOrder = 0;      // the order's number on the event computer; 0: any
    LaterInvoiceParty party = LaterInvoiceParty::Todos;
    bool allSales = false;   // "Todas as Vendas": also the sales of no event
};

struct LaterInvoiceRow {
    int nped = 0, narq = 0;
    QDate dtped;
    QString cliforn, nome, op, bx, fpg;
    Money vlped;
    QString nop;             // the operation's name
    bool marked = false;     // IMP "S"
};

// The orders of the branch in the period with no NF number, not closed and not cancelled, by number.
QList<LaterInvoiceRow> ListLaterInvoiceOrders(core::AppContext& ctx, const LaterInvoiceFilter& f);

// Gives the order, its cash entries, instalments and fiscal record the customer. One transaction.
void SwapOrderCustomer(core::AppContext& ctx, int nped, const QString& customer);

}  // namespace zc::events
