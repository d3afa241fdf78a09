/*
 * Manages the school lists assigned to a seller and turns the goods held on exam by the seller's
 * customer account into complete list kits. SellerExamProducts, SellerLists and KitListsOf supply
 * the inputs that GroupIntoKits combines in memory on its own copy of the products; only
 * AddSellerList and RemoveSellerList write to the database.
 */
#include "heldgoods/SellerExamStock.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"

#include <QHash>
#include <algorithm>

namespace zc::heldgoods {

QString SellerAccount(core::AppContext& ctx, const QString& seller) {
    return ctx.db().scalar(QStringLiteral("SELECT cod_cliente FROM vendedor WHERE codigo = :v"), {{QStringLiteral(":v"), seller}}).toString();
}

QList<SellerList> SellerLists(core::AppContext& ctx, const QString& seller) {
    // Ties in ordem fall back to the list number.
    db::Query q(ctx.db(), QStringLiteral("SELECT nped, nome, ordem FROM vd_listas WHERE vendedor = :v ORDER BY ordem, nped"));
    q.bind(QStringLiteral(":v"), seller).exec();
    QList<SellerList> out;
    while (q.next()) out.append({q.toInt(QStringLiteral("nped")), q.str(QStringLiteral("nome")), q.toInt(QStringLiteral("ordem"))});
    return out;
}

bool AddSellerList(core::AppContext& ctx, const QString& seller, int nped) {
    db::Connection& db = ctx.db();
    db::Query list(db, QStringLiteral("SELECT serie FROM ctrlista WHERE nped = :n"));
    list.bind(QStringLiteral(":n"), nped).exec();
    if (!list.next()) throw core::UserMessageError(QStringLiteral("Lista não encontrada: %1").arg(nped));
    // The assignment is named by the list's serie, cut to 60 characters.
    const QString nome = list.str(QStringLiteral("serie")).left(60);
    const db::Params key{{QStringLiteral(":v"), seller}, {QStringLiteral(":n"), nped}};
    // An existing assignment is left untouched and reported as false.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM vd_listas WHERE vendedor = :v AND nped = :n"), key).isNull()) return false;
    // The new position is the current count plus one, so a seller with three lists gets ordem 4.
    const int ordem = db.scalar(QStringLiteral("SELECT COUNT(*) FROM vd_listas WHERE vendedor = :v"), {{QStringLiteral(":v"), seller}}).toInt() + 1;
    db.execute(QStringLiteral("INSERT INTO vd_listas (vendedor, nped, nome, ordem) VALUES (:v, :n, :nome, :o)"),
               {{QStringLiteral(":v"), seller}, {QStringLiteral(":n"), nped}, {QStringLiteral(":nome"), nome}, {QStringLiteral(":o"), ordem}});
    return true;
}

void RemoveSellerList(core::AppContext& ctx, const QString& seller, int nped) {
    ctx.db().execute(QStringLiteral("DELETE FROM vd_listas WHERE vendedor = :v AND nped = :n"),
                     {{QStringLiteral(":v"), seller}, {QStringLiteral(":n"), nped}});
}

QList<SellerStockRow> SellerExamProducts(core::AppContext& ctx, const QString& account) {
    db::Query q(ctx.db(), QStringLiteral(
        "SELECT lvex.nbook, lvex.qtde, lv.isbn1, lv.title, lv.sellpr FROM (SELECT ex.nbook, SUM(ex.qtde - COALESCE(ex.qtbaixa, 0)) AS qtde "
        "FROM ctr INNER JOIN movcli ex ON ctr.nped = ex.nped WHERE ctr.op = '1' AND ctr.cliforn = :c AND ctr.filial = :f "
        "AND (ex.baixa IS NULL OR ex.baixa = '') GROUP BY ex.nbook) lvex LEFT JOIN livros lv ON lvex.nbook = lv.nbook "
        "ORDER BY lvex.nbook"));
    // The same unsettled condition as the exam reports, fixed to operation "1" and the session's
    // branch.
    q.bind(QStringLiteral(":c"), account).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    QList<SellerStockRow> out;
    while (q.next())
        out.append({q.str(QStringLiteral("nbook")), q.str(QStringLiteral("isbn1")), q.str(QStringLiteral("title")),
                    q.toDouble(QStringLiteral("sellpr")), q.toInt(QStringLiteral("qtde")), 1});
    return out;
}

QList<KitList> KitListsOf(core::AppContext& ctx, const QList<SellerList>& lists) {
    QList<KitList> out;
    for (const SellerList& l : lists) {
        // DISTINCT keeps each product once per list, so forming a kit subtracts each product only
        // once.
        db::Query q(ctx.db(), QStringLiteral("SELECT DISTINCT nbook FROM lista WHERE nped = :n ORDER BY nbook"));
        q.bind(QStringLiteral(":n"), l.nped).exec();
        KitList k{l, {}};
        while (q.next()) k.products << q.str(QStringLiteral("nbook"));
        out.append(k);
    }
    return out;
}

KitResult GroupIntoKits(QList<SellerStockRow> products, const QList<KitList>& lists) {
    KitResult r;
    QHash<QString, int> at;
    for (int i = 0; i < products.size(); ++i) {
        at.insert(products[i].nbook, i);
        r.total += products[i].qtde;
    }
    QList<SellerStockRow> kitRows;
    for (const KitList& k : lists) {
        if (k.products.isEmpty()) continue;
        // -1 marks that no product has been seen yet; the first product sets the count and later
        // ones can only lower it.
        int kits = -1;
        for (const QString& nbook : k.products) {
            // A list product not held at all makes the count 0, so the list is skipped before the
            // subtraction below would look it up.
            const int held = at.contains(nbook) ? products[at.value(nbook)].qtde : 0;
            kits = kits < 0 ? held : std::min(kits, held);
        }
        if (kits <= 0) continue;
        // Worked case: held X=3 and Y=2 with a list of X and Y give 2 kits, leaving X=1 and Y=0; a
        // later list needing Y then forms none.
        for (const QString& nbook : k.products) products[at.value(nbook)].qtde -= kits;
        // A kit row carries the list number as its code, the list name as title, no price and
        // codprod_ff 0.
        kitRows.append({QString::number(k.list.nped), QString(), k.list.nome, 0, kits, 0});
        r.kits += kits;
    }
    // Sorted numerically, so list 10 follows list 9.
    std::sort(kitRows.begin(), kitRows.end(), [](const SellerStockRow& a, const SellerStockRow& b) { return a.nbook.toInt() < b.nbook.toInt(); });
    r.rows = kitRows;
    // Products used up by kits (qtde 0) are left out, while total was counted before kitting and
    // still includes them.
    for (const SellerStockRow& p : products)
        if (p.qtde != 0) r.rows.append(p);
    return r;
}

}  // namespace zc::heldgoods
