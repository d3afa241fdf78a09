/*
 * Finds the reservation lines the branch can serve now and turns each into an order line.
 * ListServableReservations runs kSqlServable and copies each row into a ServableReservation.
 * ReservationOrderLine rereads the product to price one such row as an orders::AuxPed.
 * ReadServeRights reads the current user's two serving flags. The session's branch drives the
 * query and the session's user drives the rights.
 */
#include "sales/Reservations.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/ProductLookups.h"
#include "orders/OrderEngine.h"
#include "platform/db/Query.h"

namespace zc::sales {

namespace {
// The open quantity treats a null qtde or qtbaixa as 0. Only lines with a null or empty baixa are
// taken, and only when the branch's disp covers the open quantity. With qtde 5 and qtbaixa 2, disp
// 3 lists the line and disp 2 does not. The inner join on estoque drops products with no stock row
// in the branch.
const QString kSqlServable = QStringLiteral(
    "SELECT ctr.dtped, ctr.cliforn, ctr.op, ctr.vendedor, ctr.entrega, res.nreg, res.nped, res.nbook, res.prlista, "
    "res.prunit, res.di, res.shortn, (COALESCE(res.qtde, 0) - COALESCE(res.qtbaixa, 0)) AS qtres, lv.author, lv.title, "
    "lv.edition, est.disp FROM ctrped ctr INNER JOIN reserva res ON ctr.nped = res.nped "
    "INNER JOIN livros lv ON res.nbook = lv.nbook "
    "INNER JOIN estoque est ON lv.nbook = est.nbook AND est.filial = :filial "
    "WHERE ctr.op = 'R' AND ctr.filial = :filial2 AND (res.baixa IS NULL OR res.baixa = '') "
    "AND est.disp >= (COALESCE(res.qtde, 0) - COALESCE(res.qtbaixa, 0)) ORDER BY ctr.nped, res.nreg");
}

QList<ServableReservation> ListServableReservations(core::AppContext& ctx) {
    db::Query q(ctx.db(), kSqlServable);
    // The branch is bound twice under two names, once for the stock join and once for the header's
    // filial.
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).bind(QStringLiteral(":filial2"), ctx.session().vFilial).exec();
    QList<ServableReservation> out;
    while (q.next()) {
        ServableReservation r;
        r.dtped = q.value(QStringLiteral("dtped")).toDate();
        r.cliforn = q.value(QStringLiteral("cliforn")).toString();
        r.op = q.value(QStringLiteral("op")).toString();
        r.vendedor = q.value(QStringLiteral("vendedor")).toString();
        r.entrega = q.value(QStringLiteral("entrega")).toInt();
        r.nreg = q.value(QStringLiteral("nreg")).toInt();
        r.nped = q.value(QStringLiteral("nped")).toInt();
        r.nbook = q.value(QStringLiteral("nbook")).toString();
        r.prlista = Money::fromVariant(q.value(QStringLiteral("prlista")));
        r.prunit = Money::fromVariant(q.value(QStringLiteral("prunit")));
        r.di = q.value(QStringLiteral("di")).toString();
        r.shortn = q.value(QStringLiteral("shortn")).toString();
        r.qtres = q.value(QStringLiteral("qtres")).toInt();
        r.author = q.value(QStringLiteral("author")).toString();
        r.title = q.value(QStringLiteral("title")).toString();
        r.edition = q.value(QStringLiteral("edition")).toString();
        r.disp = q.value(QStringLiteral("disp")).toInt();
        out << r;
    }
    return out;
}

orders::AuxPed ReservationOrderLine(core::AppContext& ctx, const ServableReservation& r) {
    db::Query p(ctx.db(), QStringLiteral("SELECT author, title, edition, ano, sellpr, moeda, prcusto, tpprod, isbn1 "
                                         "FROM livros WHERE nbook = :nbook"));
    p.bind(QStringLiteral(":nbook"), r.nbook).exec();
    p.next();
    const QString moeda = p.value(QStringLiteral("moeda")).toString();
    const Money sellpr = Money::fromVariant(p.value(QStringLiteral("sellpr")));
    const Money prcusto = Money::fromVariant(p.value(QStringLiteral("prcusto")));

    orders::AuxPed l;
    l.NBOOK = r.nbook;
    // OPANT and NREGANT carry the reservation's operation and line id into the order line.
    l.OPANT = r.op;
    l.NREGANT = r.nreg;
    l.TPPROD = p.value(QStringLiteral("tpprod")).toString();
    l.QTDE = r.qtres;
    // For a product priced in "R$", the agreed prices are kept and only the cost comes from the
    // product.
    if (moeda == QLatin1String("R$")) {
        l.PRLISTA = r.prlista;
        l.PRUNIT = r.prunit;
        l.PRCUSTO = prcusto;
    } else {
        const double rate = core::CurrencyRate(ctx.db(), moeda);
        // For other currencies, the agreed unit/list ratio is applied to today's converted price.
        // Agreed 80 over list 100 gives 0.8, and sellpr 20 at rate 5 gives PRLISTA 100 and PRUNIT
        // 80.
        const double ratio = r.prlista > Money() ? r.prunit.toDouble() / r.prlista.toDouble() : 0.0;
        l.PRLISTA = Money::fromDouble(sellpr.toDouble() * rate);
        l.PRUNIT = Money::fromDouble(sellpr.toDouble() * rate * ratio);
        l.PRCUSTO = Money::fromDouble(prcusto.toDouble() * rate);
    }
    // The discount percentage comes from the line's final prices: list 100 and unit 80 give 20.0.
    // A list price that is not above zero gives 0.
    l.DESCONTO = l.PRLISTA > Money() ? (l.PRLISTA - l.PRUNIT).toDouble() / l.PRLISTA.toDouble() * 100.0 : 0.0;
    l.DI = r.di;
    l.ST = QStringLiteral("I");
    l.TITULO = core::ProductDisplayLine(ctx, p.value(QStringLiteral("author")).toString(), p.value(QStringLiteral("title")).toString(),
                                        p.value(QStringLiteral("edition")).toString(), p.value(QStringLiteral("ano")).toString());
    l.SHORTN = r.shortn;
    l.ISBN = p.value(QStringLiteral("isbn1")).toString();
    l.FILIAL = ctx.session().vFilial;
    // The line value comes from the final unit price and the open quantity.
    l.VALOR = orders::OrderEngine::lineValue(l.PRUNIT, l.QTDE);
    return l;
}

// An unknown user, or a zero flag, yields false, so such a user may serve neither way.
ServeRights ReadServeRights(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT vcli, exame FROM us WHERE nome = :u"));
    q.bind(QStringLiteral(":u"), ctx.session().vUsuario).exec();
    ServeRights r;
    if (q.next()) {
        r.sale = q.value(QStringLiteral("vcli")).toInt() != 0;
        r.exam = q.value(QStringLiteral("exame")).toInt() != 0;
    }
    return r;
}

}  // namespace zc::sales
