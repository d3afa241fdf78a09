/*
 * Manages the branch's queue of supplier-order lines not yet placed in an order, which are pedfor
 * rows with nped 0 and filorigem equal to the session branch. It reads the queue with product
 * data, supplier name and other branches' stock. It adds and deletes entries, logging each change
 * for the user. It builds an order line from a queued row, whose NREG links back to the queue
 * entry. QueueTypedPrice gives the discounted, converted price that a new entry can carry as its
 * prunit.
 */
#include "purchasing/SupplierOrderQueue.h"

#include "core/AppContext.h"
#include "core/OperationLogs.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "orders/OrderEngine.h"
#include "orders/OrderPriceLimits.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/SupplierOrderCommon.h"

namespace zc::purchasing {

namespace {

// estfil is the stock available in every other branch: disp plus dp minus reserva. fornec uses MAX
// so the subquery yields a single supplier short name. Both :fil1 and :fil2 are bound to the
// session branch.
const QString kSqlQueue = QStringLiteral(
    "SELECT p.nreg, p.nped, p.nbook, p.qtde, p.prlista, p.prunit, p.vlvenda, p.di, p.filial, p.shortn, p.priori, "
    "p.dtpedorc, lv.author, lv.title, lv.edition, lv.publisher, lv.cst, lv.supplier, lv.sellpr, lv.isbn1, lv.ano, "
    "lv.moeda, (SELECT MAX(f.shortn) FROM cliforn f WHERE f.codigo = lv.supplier AND f.tipo = 'F') AS fornec, "
    "(SELECT COALESCE(SUM(e.disp), 0) + COALESCE(SUM(e.dp), 0) - COALESCE(SUM(e.reserva), 0) FROM estoque e "
    "WHERE e.nbook = p.nbook AND e.filial <> :fil1) AS estfil "
    "FROM pedfor p INNER JOIN livros lv ON lv.nbook = p.nbook WHERE p.nped = 0 AND p.filorigem = :fil2 ");

}  // namespace

QList<QueueRow> ReadSupplierOrderQueue(core::AppContext& ctx, bool byPriority) {
    // By priority: highest priori first (null counts as 0), then the oldest dtpedorc, then
    // publisher, title and nreg.
    const QString order = byPriority ? QStringLiteral("ORDER BY COALESCE(p.priori, 0) DESC, p.dtpedorc, p.shortn, lv.title, p.nreg")
                                     : QStringLiteral("ORDER BY p.shortn, lv.title, p.nreg");
    db::Query q(ctx.db(), kSqlQueue + order);
    q.bind({{QStringLiteral(":fil1"), ctx.session().vFilial}, {QStringLiteral(":fil2"), ctx.session().vFilial}}).exec();
    QList<QueueRow> rows;
    while (q.next()) {
        QueueRow r;
        r.nreg = q.toInt(QStringLiteral("nreg"));
        r.nbook = q.str(QStringLiteral("nbook"));
        r.qtde = q.toInt(QStringLiteral("qtde"));
        r.prlista = q.money(QStringLiteral("prlista"));
        r.prunit = q.money(QStringLiteral("prunit"));
        r.vlvenda = q.money(QStringLiteral("vlvenda"));
        r.di = q.str(QStringLiteral("di"));
        r.filial = q.str(QStringLiteral("filial"));
        r.shortn = q.str(QStringLiteral("shortn"));
        r.priori = q.toInt(QStringLiteral("priori"));
        r.dtpedorc = q.value(QStringLiteral("dtpedorc")).toDate();
        r.author = q.str(QStringLiteral("author"));
        r.title = q.str(QStringLiteral("title"));
        r.edition = q.str(QStringLiteral("edition"));
        r.publisher = q.str(QStringLiteral("publisher"));
        r.cst = q.str(QStringLiteral("cst"));
        r.supplier = q.str(QStringLiteral("supplier"));
        r.sellpr = q.money(QStringLiteral("sellpr"));
        r.isbn1 = q.str(QStringLiteral("isbn1"));
        r.ano = q.str(QStringLiteral("ano"));
        r.moeda = q.str(QStringLiteral("moeda"));
        r.fornec = q.str(QStringLiteral("fornec"));
        r.estfil = q.toInt(QStringLiteral("estfil"));
        rows << r;
    }
    return rows;
}

// Example: list 10, disc 25 and rate 1 give 7.50.
Money QueueTypedPrice(core::AppContext& ctx, Money list, double disc, const QString& moeda) {
    const double rate = ProductRate(ctx.db(), moeda);
    return Money::fromDouble(list.toDouble() * (1.0 - disc / 100.0) * rate);
}

// Returns the new row's nreg, or 0 when the insert returned no row.
int AddSupplierOrderQueueRow(core::AppContext& ctx, const QueueEntry& e) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    const double rate = ProductRate(db, e.moeda);
    // Only the list price is converted by the rate; e.prunit is stored and multiplied as given.
    const Money prlista = Money::fromDouble(e.list.toDouble() * rate);
    const Money vlvenda = core::RoundValue(e.prunit * int64_t(e.qtde), 2);
    int nreg = 0;
    {
        db::Transaction tx(db);
        db::Query ins(db, QStringLiteral("INSERT INTO pedfor (nped, nbook, qtde, qtbaixa, prlista, di, filial, filorigem, "
                                         "prunit, shortn, desconto, vlvenda, priori) VALUES (0, :nbook, :qt, 0, :pl, :di, "
                                         ":fil, :orig, :pu, :sh, :desc, :vl, 0) RETURNING nreg"));
        ins.bind({{QStringLiteral(":nbook"), e.nbook},
                  {QStringLiteral(":qt"), e.qtde},
                  {QStringLiteral(":pl"), QVariant::fromValue(prlista)},
                  {QStringLiteral(":di"), e.moeda == QLatin1String("D") ? QStringLiteral("I") : QStringLiteral("D")},
                  {QStringLiteral(":fil"), e.filial.isEmpty() ? s.vFilial : e.filial},
                  {QStringLiteral(":orig"), s.vFilial},
                  {QStringLiteral(":pu"), QVariant::fromValue(e.prunit)},
                  {QStringLiteral(":sh"), core::PublisherShortName(db, e.publisher)},
                  {QStringLiteral(":desc"), orders::DiscountPercent(prlista, e.prunit)},
                  {QStringLiteral(":vl"), QVariant::fromValue(vlvenda)}})
            .exec();
        if (ins.next()) nreg = ins.value(0).toInt();
        // Closes the insert's result before the next statements run on the same connection.
        ins.finish();
        // Makes sure the branch has a stock row for the product, inserting an all-zero one inside
        // the same transaction.
        const int has = db.scalar(QStringLiteral("SELECT COUNT(*) FROM estoque WHERE nbook = :n AND filial = :f"),
                                  {{QStringLiteral(":n"), e.nbook}, {QStringLiteral(":f"), s.vFilial}})
                            .toInt();
        if (has == 0)
            db.execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, dp, reserva, qtped, consig, exame, ev, qtsep) "
                                      "VALUES (:n, :f, 0, 0, 0, 0, 0, 0, 0, 0)"),
                       {{QStringLiteral(":n"), e.nbook}, {QStringLiteral(":f"), s.vFilial}});
        tx.commit();
    }
    // The log is written after the commit and records the code the user typed when there is one,
    // otherwise nbook.
    core::WriteUserLog(ctx, QStringLiteral("IncItSPed"), QString::number(e.qtde), e.typedCode.isEmpty() ? e.nbook : e.typedCode,
                       QString(), 0);
    return nreg;
}

bool DeleteSupplierOrderQueueRow(core::AppContext& ctx, int nreg, const QString& nbook, int qtde) {
    // Only queue rows (nped 0) can be deleted; unless exactly one row goes, the function returns
    // false and nothing is logged.
    const int n = ctx.db().execute(QStringLiteral("DELETE FROM pedfor WHERE nreg = :r AND nped = 0"), {{QStringLiteral(":r"), nreg}});
    if (n != 1) return false;
    core::WriteUserLog(ctx, QStringLiteral("ExcItSPed"), QString::number(qtde), nbook, QString(), 0);
    return true;
}

orders::AuxPed QueueOrderLine(core::AppContext& ctx, const QueueRow& row, bool branchMode) {
    db::Connection& db = ctx.db();
    const OrderProduct p = ReadOrderProduct(db, row.nbook);
    // The discount fraction is the product's own disc when above 0, otherwise the supplier's descn
    // when above 0, otherwise 0.
    double d = 0;
    if (p.disc > 0) {
        d = p.disc / 100.0;
    } else if (!p.supplier.isEmpty()) {
        const double descn = db.scalar(QStringLiteral("SELECT descn FROM cliforn WHERE codigo = :c AND tipo = 'F'"),
                                       {{QStringLiteral(":c"), p.supplier}})
                                 .toDouble();
        if (descn > 0) d = descn / 100.0;
    }
    orders::AuxPed l;
    l.NBOOK = row.nbook;
    l.QTDE = row.qtde;
    // In reais, PRLISTA keeps the queued list price; branchMode uses that list price as the unit
    // price with no discount.
    if (p.moeda == QLatin1String("R$") || p.moeda.isEmpty()) {
        l.PRLISTA = row.prlista;
        l.PRUNIT = branchMode ? row.prlista : Money::fromDouble(p.list.toDouble() * (1.0 - d));
    } else {
        // For a foreign currency, PRLISTA comes from sellpr rather than list: rate 5 and sellpr 20
        // give 100, while list 18 with d 0.1 gives PRUNIT 81.
        const double r = ProductRate(db, p.moeda);
        l.PRLISTA = Money::fromDouble(r * p.sellpr.toDouble());
        l.PRUNIT = branchMode ? l.PRLISTA : Money::fromDouble(r * p.list.toDouble() * (1.0 - d));
    }
    l.DESCONTO = orders::DiscountPercent(l.PRLISTA, l.PRUNIT);
    l.VALOR = core::RoundValue(l.PRUNIT * int64_t(l.QTDE), 2);
    l.FILIAL = row.filial;
    l.DI = row.di;
    l.ST = QStringLiteral("I");
    l.TPPROD = p.tpprod;
    l.TITULO = core::ProductDisplayLine(ctx, p.author, p.title, p.edition, p.ano);
    l.SHORTN = row.shortn;
    l.ISBN = p.isbn1;
    // NREG ties the order line back to the queued pedfor row it came from.
    l.NREG = row.nreg;
    return l;
}

}  // namespace zc::purchasing
