/*
 * Lists the session branch's orders that still have no invoice, and changes an order's customer.
 * ListLaterInvoiceOrders builds its query from the filter. It names each order's operation using
 * the base observation text. SwapOrderCustomer moves an order to another customer in the four
 * tables that carry its customer code.
 */
#include "events/LaterInvoices.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::events {

QList<LaterInvoiceRow> ListLaterInvoiceOrders(core::AppContext& ctx, const LaterInvoiceFilter& f) {
    db::Connection& db = ctx.db();
    // The join with MOVCLI keeps only orders with at least one line, and DISTINCT folds those
    // lines back into one row per order.
    QString sql = QStringLiteral(
        "SELECT DISTINCT ctr.dtped, ctr.nped, ctr.narq, ctr.op, ctr.bx, ctr.fpg, ctr.vlped, ctr.cliforn, cl.nome "
        "FROM ctr INNER JOIN movcli ON ctr.nped = movcli.nped LEFT JOIN cliforn cl ON ctr.cliforn = cl.codigo AND cl.tipo = 'C' "
        "WHERE ctr.dtped BETWEEN :d1 AND :d2");
    db::Params p = {{QStringLiteral(":d1"), f.start}, {QStringLiteral(":d2"), f.end}, {QStringLiteral(":f"), ctx.session().vFilial}};
    // An event code picks that event's orders. Without one, only orders carrying some event code
    // are listed, unless allSales is set.
    if (!f.event.isEmpty()) {
        sql += QStringLiteral(" AND ctr.cgr = :cgr");
        p.emplace_back(QStringLiteral(":cgr"), f.event);
    } else if (!f.allSales) {
        sql += QStringLiteral(" AND ctr.cgr IS NOT NULL");
    }
    // An event-computer order number takes precedence over the customer choice. Customer code
    // "000001" separates the consumer from registered customers.
    if (f.eventOrder > 0) {
        sql += QStringLiteral(" AND ctr.narq = :narq");
        p.emplace_back(QStringLiteral(":narq"), f.eventOrder);
    } else if (f.party == LaterInvoiceParty::Consumidor) {
        sql += QStringLiteral(" AND ctr.cliforn = '000001'");
    } else if (f.party == LaterInvoiceParty::Cadastrados) {
        sql += QStringLiteral(" AND ctr.cliforn <> '000001'");
    }
    // Not invoiced means NF is null or 0. BX must also be blank, and OP must be other than "0".
    sql += QStringLiteral(" AND (ctr.nf IS NULL OR ctr.nf = 0) AND ctr.filial = :f AND (ctr.bx IS NULL OR ctr.bx = '') "
                          "AND ctr.op <> '0' ORDER BY ctr.nped");
    // The observation text is read once and passed to every row's operation name.
    const QString obs = core::ReadBaseObs(db);
    db::Query q(db, sql);
    q.bind(p).exec();
    QList<LaterInvoiceRow> out;
    while (q.next()) {
        LaterInvoiceRow r;
        r.nped = q.toInt(QStringLiteral("nped"));
        r.narq = q.toInt(QStringLiteral("narq"));
        r.dtped = q.date(QStringLiteral("dtped"));
        r.cliforn = q.str(QStringLiteral("cliforn"));
        r.nome = q.str(QStringLiteral("nome"));
        r.op = q.str(QStringLiteral("op"));
        r.bx = q.str(QStringLiteral("bx"));
        r.fpg = q.str(QStringLiteral("fpg"));
        r.vlped = q.money(QStringLiteral("vlped"));
        r.nop = core::OperationName(r.op, r.bx, r.fpg, 0, obs);
        out << r;
    }
    return out;
}

void SwapOrderCustomer(core::AppContext& ctx, int nped, const QString& customer) {
    db::Connection& db = ctx.db();
    // All four updates are committed together at the end.
    db::Transaction tx(db);
    const db::Params p = {{QStringLiteral(":c"), customer}, {QStringLiteral(":n"), nped}};
    for (const char* t : {"ctr", "caixa", "movfin", "nfiscal"})
        db.execute(QStringLiteral("UPDATE %1 SET cliforn = :c WHERE nped = :n").arg(QLatin1String(t)), p);
    tx.commit();
}

}  // namespace zc::events
