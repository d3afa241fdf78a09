/*
 * Reads and writes the shelf data of one product in the session's branch, and its promotional
 * price. Stock rows in estoque are keyed by nbook and the session's vFilial, and weight and prices
 * live in livros. Each save runs its writes in one transaction and commits only after all of them
 * succeed.
 */
#include "catalog/ShelfAndPromotion.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/MarketplaceRows.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::catalog {

ShelfInfo ReadShelfInfo(core::AppContext& ctx, const QString& nbook) {
    ShelfInfo info;
    db::Connection& db = ctx.db();
    db::Query q(db, QStringLiteral("SELECT locest, disp, exame, ev, dp, consig FROM estoque WHERE nbook = :n AND filial = :f"));
    q.bind(QStringLiteral(":n"), nbook).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    // Without a stock row, hasStockRow stays false and every counter stays 0. The weight is read
    // either way.
    if (q.next()) {
        info.hasStockRow = true;
        info.locest = q.str(QStringLiteral("locest")).trimmed();
        info.disp = q.toInt(QStringLiteral("disp"));
        info.exame = q.toInt(QStringLiteral("exame"));
        info.ev = q.toInt(QStringLiteral("ev"));
        info.dp = q.toInt(QStringLiteral("dp"));
        info.consig = q.toInt(QStringLiteral("consig"));
    }
    info.peso = db.scalar(QStringLiteral("SELECT peso FROM livros WHERE nbook = :n"), {{QStringLiteral(":n"), nbook}}).toDouble();
    return info;
}

QString ShelfStockLine(const ShelfInfo& i) {
    // The ev counter is labelled "Cgr".
    return QStringLiteral("Disp: %1  Exame: %2  Cgr: %3  Dp: %4  Consig: %5").arg(i.disp).arg(i.exame).arg(i.ev).arg(i.dp).arg(i.consig);
}

void SaveShelfLocation(core::AppContext& ctx, const QString& nbook, const QString& locest, double peso) {
    db::Connection& db = ctx.db();
    // The location is cut to 40 characters, and the same parameters serve both the update and the
    // insert.
    const db::Params key{{QStringLiteral(":n"), nbook}, {QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":l"), locest.left(40)}};
    db::Transaction tx(db);
    // The insert runs only when the update touched no row, so an existing row keeps its counters.
    if (db.execute(QStringLiteral("UPDATE estoque SET locest = :l WHERE nbook = :n AND filial = :f"), key) == 0)
        db.execute(QStringLiteral("INSERT INTO estoque (nbook, filial, locest, disp, dp, reserva, qtped, consig, exame, ev, qtsep) "
                                  "VALUES (:n, :f, :l, 0, 0, 0, 0, 0, 0, 0, 0)"),
                   key);
    // A weight of 0 or less leaves the stored weight unchanged.
    if (peso > 0) db.execute(QStringLiteral("UPDATE livros SET peso = :p WHERE nbook = :n"), {{QStringLiteral(":p"), peso}, {QStringLiteral(":n"), nbook}});
    tx.commit();
}

void SavePromotionalPrice(core::AppContext& ctx, const QString& nbook, Money list, Money sellpr) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    const int n = db.execute(QStringLiteral("UPDATE livros SET list = :l, sellpr = :s, statcd = 'P', flagpr = 1, cadlocal = 'S', "
                                            "dtatual = :d WHERE nbook = :n"),
                             {{QStringLiteral(":l"), QVariant::fromValue(list)}, {QStringLiteral(":s"), QVariant::fromValue(sellpr)},
                              {QStringLiteral(":d"), ctx.clock().pegaData()}, {QStringLiteral(":n"), nbook}});
    // Throwing here skips the commit and the marketplace update for an unknown product.
    if (n == 0) throw std::runtime_error(QStringLiteral("Produto %1 não encontrado.").arg(nbook).toStdString());
    const QString publisher = db.scalar(QStringLiteral("SELECT publisher FROM livros WHERE nbook = :n"), {{QStringLiteral(":n"), nbook}}).toString().trimmed();
    core::TDM dm(ctx);
    // The publisher is read after the price update, and the marketplace update runs inside the
    // same transaction as the price change.
    core::UpdateMarketplaceStock(ctx, nbook, publisher, 6, dm.ChecaSincRawe());
    tx.commit();
}

}  // namespace zc::catalog
