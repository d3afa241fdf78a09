/*
 * Spreads each line of a saved complementary purchase note over the movfor purchase line it points
 * to, and carries the new unit list price to the product in livros, all in one transaction.
 */
#include "orders/PurchaseComplement.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::orders {

ComplementResult ApplyComplementaryNote(core::AppContext& ctx, OrderEngine& note) {
    db::Connection& db = ctx.db();
    ComplementResult r;
    const QDate today = ctx.clock().pegaData();
    db::Transaction tx(db);
    for (const AuxPed* l : note.activeLines()) {
        Money prlista, prunit, vlvenda;
        int qtde = 0;
        {
            // The purchase line is read with the dialect's row-lock clause, so its prices are held
            // between this read and the update below.
            db::Query q(db, QStringLiteral("SELECT qtde, prlista, prunit, vlvenda FROM movfor WHERE nreg = :r") +
                                db::DialectSql::forUpdate(db.dialect()));
            q.bind(QStringLiteral(":r"), l->NREGANT).exec();
            // A missing purchase line leaves qtde at 0 and is reported as skipped.
            if (q.next()) {
                qtde = q.toInt(QStringLiteral("qtde"));
                prlista = q.money(QStringLiteral("prlista"));
                prunit = q.money(QStringLiteral("prunit"));
                vlvenda = q.money(QStringLiteral("vlvenda"));
            }
        }
        // A line of no quantity cannot take a share of the value: it is left as it is and reported.
        if (qtde == 0) {
            r.skipped << l->NBOOK;
            continue;
        }
        // Example: quantity 4 and a complement of 20 add 5 to each unit price and 20 to vlvenda.
        prlista += l->PRLISTA.divBy(qtde);
        prunit += l->PRUNIT.divBy(qtde);
        // The line value stays quantity x unit price: it grows by the whole complement, not by one share.
        vlvenda += l->PRUNIT;
        db.execute(QStringLiteral("UPDATE movfor SET prlista = :pl, prunit = :pu, vlvenda = :vv WHERE nreg = :r"),
                   {{QStringLiteral(":pl"), QVariant::fromValue(prlista)},
                    {QStringLiteral(":pu"), QVariant::fromValue(prunit)},
                    {QStringLiteral(":vv"), QVariant::fromValue(vlvenda)},
                    {QStringLiteral(":r"), l->NREGANT}});
        // The product's list and sale prices both become the new unit list price, cadlocal is set
        // to 'S' and dtatual takes today's date.
        db.execute(QStringLiteral("UPDATE livros SET list = :p, sellpr = :p2, cadlocal = 'S', dtatual = :d WHERE nbook = :b"),
                   {{QStringLiteral(":p"), prlista.toDouble()},
                    {QStringLiteral(":p2"), prlista.toDouble()},
                    {QStringLiteral(":d"), today},
                    {QStringLiteral(":b"), l->NBOOK}});
        ++r.applied;
    }
    tx.commit();
    return r;
}

}  // namespace zc::orders
