/*
 * Works out, for the session's branch, how much of each product with a minimum stock is still to
 * be ordered, and turns one such suggestion into a supplier-order line. ReadReplenishment reads
 * every product with estmin above 0 together with the branch's stock row. It subtracts what is on
 * hand and on order from the minimum and keeps only positive results, with prices converted by the
 * product's currency rate. ReplenishmentOrderLine takes a suggestion's quantity and prices and
 * fills the remaining line fields from the product record.
 */
#include "purchasing/StockReplenishment.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "orders/OrderPriceLimits.h"
#include "platform/db/Query.h"
#include "purchasing/SupplierOrderCommon.h"

namespace zc::purchasing {

QList<Replenishment> ReadReplenishment(core::AppContext& ctx) {
    db::Connection& db = ctx.db();
    // The LEFT JOIN on estoque keeps products the branch has no stock row for; their quantities
    // coalesce to 0, so the whole minimum is suggested.
    db::Query q(db, QStringLiteral(
                        "SELECT lv.nbook, lv.author, lv.title, lv.edition, lv.ano, lv.publisher, lv.supplier, lv.moeda, "
                        "lv.list, lv.disc, lv.estmin, ff.shortn, COALESCE(est.disp, 0) AS disp, COALESCE(est.dp, 0) AS dp, "
                        "COALESCE(est.exame, 0) AS exame, COALESCE(est.ev, 0) AS ev, COALESCE(est.qtped, 0) AS qtped "
                        "FROM livros lv LEFT JOIN cliforn ff ON lv.publisher = ff.codigo AND ff.tipo = 'F' "
                        "LEFT JOIN estoque est ON lv.nbook = est.nbook AND est.filial = :filial "
                        "WHERE lv.estmin > 0 ORDER BY lv.nbook"));
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).exec();
    QList<Replenishment> out;
    while (q.next()) {
        const int disp = q.toInt(QStringLiteral("disp")), dp = q.toInt(QStringLiteral("dp")),
                  exame = q.toInt(QStringLiteral("exame")), ev = q.toInt(QStringLiteral("ev")),
                  qtped = q.toInt(QStringLiteral("qtped")), estmin = q.toInt(QStringLiteral("estmin"));
        // Example: estmin 10, qtped 2, disp 3, dp 1, exame 0, ev 1 gives qtde 3; a result of 0 or
        // below skips the product.
        const int qtde = estmin - qtped - disp - dp - exame - ev;
        if (qtde < 1) continue;
        Replenishment r;
        r.nbook = q.str(QStringLiteral("nbook"));
        r.title = core::ProductDisplayLine(ctx, q.str(QStringLiteral("author")), q.str(QStringLiteral("title")),
                                           q.str(QStringLiteral("edition")), q.str(QStringLiteral("ano")))
                      .left(50);
        r.edition = q.str(QStringLiteral("edition"));
        r.publisher = q.str(QStringLiteral("shortn"));
        r.publisherCode = q.str(QStringLiteral("publisher"));
        r.supplierCode = q.str(QStringLiteral("supplier"));
        // The supplier's short name comes from a separate lookup, while the publisher's comes from
        // the query's join.
        r.supplier = core::PublisherShortName(db, r.supplierCode);
        const double rate = ProductRate(db, q.str(QStringLiteral("moeda")));
        const Money list = q.money(QStringLiteral("list"));
        const double disc = q.toDouble(QStringLiteral("disc"));
        // Prices are converted to reais: list 20 at rate 5 with disc 10 gives prlista 100 and
        // prunit 90.
        r.prlista = Money::fromDouble(list.toDouble() * rate);
        r.prunit = Money::fromDouble(list.toDouble() * (1.0 - disc / 100.0) * rate);
        // The displayed disp leaves out dp, although dp was subtracted when computing qtde.
        r.disp = disp + exame + ev;
        r.qtped = qtped;
        r.estmin = estmin;
        r.qtde = qtde;
        out << r;
    }
    return out;
}

// The quantity and prices come from the suggestion, and the rest from the product record; a
// product that is not found leaves DI, TPPROD and ISBN empty. DESCONTO is derived back from the
// two prices.
orders::AuxPed ReplenishmentOrderLine(core::AppContext& ctx, const Replenishment& r) {
    const OrderProduct p = ReadOrderProduct(ctx.db(), r.nbook);
    orders::AuxPed l;
    l.NBOOK = r.nbook;
    l.QTDE = r.qtde;
    l.PRLISTA = r.prlista;
    l.PRUNIT = r.prunit;
    l.DESCONTO = orders::DiscountPercent(l.PRLISTA, l.PRUNIT);
    l.VALOR = core::RoundValue(l.PRUNIT * int64_t(l.QTDE), 2);
    l.FILIAL = ctx.session().vFilial;
    l.DI = p.di;
    l.TPPROD = p.tpprod;
    l.ST = QStringLiteral("I");
    l.TITULO = r.title;
    l.SHORTN = r.publisher;
    l.ISBN = p.isbn1;
    return l;
}

}  // namespace zc::purchasing
