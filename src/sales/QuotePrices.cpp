/*
 * Lists, reprices and locks the branch's quotes ("O") and reservations ("R") held in ctrped, and
 * reports quote lines by their state. ListRepricingDocuments picks the documents a caller can
 * show. RepriceDocuments takes their numbers, rereads each header, skips locked ones and writes
 * vlped back only when the recomputed total differs. SetPriceLock sets the travapr flag that this
 * skip reads. QuotedProducts builds its own report row set and uses none of the other functions.
 * All of them work on the session's connection, and the queries that filter by branch use the
 * session's branch.
 */
#include "sales/QuotePrices.h"

#include "core/AppContext.h"
#include "core/DocumentChecks.h"
#include "core/Interaction.h"
#include "core/ProductLookups.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::sales {

QList<RepriceDocument> ListRepricingDocuments(core::AppContext& ctx, const RepriceFilter& f) {
    QString sql = QStringLiteral(
        "SELECT ped.nped, ped.op, ped.cliforn, ped.dtped, ped.vlped, ped.vloutros, ped.vendedor, ped.env, ped.travapr, cf.nome "
        "FROM ctrped ped LEFT JOIN cliforn cf ON ped.cliforn = cf.codigo AND cf.tipo = 'C'");
    // With no criterion, only documents whose env is null or empty are listed. Any criterion also
    // admits env 'P', so filtering by a seller also shows that seller's 'P' quotes.
    sql += f.any() ? QStringLiteral(" WHERE ((ped.env IS NULL) OR (ped.env = '') OR (ped.env = 'P'))")
                   : QStringLiteral(" WHERE ((ped.env = '') OR (ped.env IS NULL))");
    db::Params p;
    if (!f.nped.trimmed().isEmpty()) {
        bool ok = false;
        const int n = f.nped.trimmed().toInt(&ok);
        // The number is trimmed before conversion, so " 12 " binds 12. "12a" throws before any
        // query runs.
        if (!ok) throw core::UserMessageError(QStringLiteral("Número de pedido inválido: ") + f.nped.trimmed());
        sql += QStringLiteral(" AND (ped.nped = :nped)");
        p.emplace_back(QStringLiteral(":nped"), n);
    }
    if (!f.nome.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (cf.nome LIKE :nome)");
        // The name is matched anywhere in the customer's name: "Silva" is bound as "%Silva%".
        p.emplace_back(QStringLiteral(":nome"), QLatin1Char('%') + f.nome.trimmed() + QLatin1Char('%'));
    }
    if (!f.vendedor.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (ped.vendedor = :vend)");
        p.emplace_back(QStringLiteral(":vend"), f.vendedor.trimmed());
    }
    // Documents that carry an nsite value are left out, and the result is ordered by document
    // number.
    sql += QStringLiteral(" AND (ped.op IN ('O', 'R')) AND (ped.nsite IS NULL) AND (ped.filial = :filial) ORDER BY ped.nped");
    p.emplace_back(QStringLiteral(":filial"), ctx.session().vFilial);
    db::Query q(ctx.db(), sql);
    q.bind(p).exec();
    QList<RepriceDocument> out;
    while (q.next()) {
        RepriceDocument d;
        d.nped = q.value(QStringLiteral("nped")).toInt();
        d.op = q.value(QStringLiteral("op")).toString();
        d.cliforn = q.value(QStringLiteral("cliforn")).toString();
        d.nome = q.value(QStringLiteral("nome")).toString();
        d.dtped = q.value(QStringLiteral("dtped")).toDate();
        d.vlped = Money::fromVariant(q.value(QStringLiteral("vlped")));
        d.vloutros = Money::fromVariant(q.value(QStringLiteral("vloutros")));
        d.vendedor = q.value(QStringLiteral("vendedor")).toString();
        d.env = q.value(QStringLiteral("env")).toString();
        // Any nonzero travapr counts as locked.
        d.travapr = q.value(QStringLiteral("travapr")).toInt() != 0;
        out << d;
    }
    return out;
}

// Every document in npeds counts toward step, including missing and locked ones, so the last call
// is step(npeds.size()). The count of changed documents is only final at commit.
int RepriceDocuments(core::AppContext& ctx, const QList<int>& npeds, const std::function<void(int)>& step) {
    db::Connection& db = ctx.db();
    core::ScriptedInteraction ui(false);   // the mode "Atualizar" asks nothing
    db::Transaction tx(db);
    int changed = 0;
    int done = 0;
    for (int nped : npeds) {
        db::Query h(db, QStringLiteral("SELECT op, vlped, vloutros, travapr FROM ctrped WHERE nped = :nped"));
        h.bind(QStringLiteral(":nped"), nped).exec();
        // A number with no header, or with a nonzero travapr, is skipped without any write.
        if (h.next() && h.value(QStringLiteral("travapr")).toInt() == 0) {
            const QString op = h.value(QStringLiteral("op")).toString();
            const Money vlped = Money::fromVariant(h.value(QStringLiteral("vlped")));
            const Money vloutros = Money::fromVariant(h.value(QStringLiteral("vloutros")));
            // The header query is finished before the same connection runs the price check and the
            // update.
            h.finish();
            // A reservation's lines are its reservation lines, so its value is never a total of no lines.
            const QString table = op == QLatin1String("R") ? QStringLiteral("reserva") : QStringLiteral("orc");
            // In update mode the check reprices the lines of the chosen table and returns their
            // total, and other charges are added to it. For example, lines of 90.00 plus vloutros
            // of 10.00 give 100.00.
            const Money total = core::CheckQuoteListPrices(ctx, ui, nped, core::kQuotePricesUpdate, table) + vloutros;
            // When the new total equals the stored vlped, nothing is written or counted. So the
            // return value is the number of documents whose value moved, not the number repriced.
            if (total != vlped) {
                db.execute(QStringLiteral("UPDATE ctrped SET vlped = :v WHERE nped = :nped"),
                           {{QStringLiteral(":v"), QVariant::fromValue(total)}, {QStringLiteral(":nped"), nped}});
                ++changed;
            }
        }
        if (step) step(++done);
    }
    // A single commit after the loop applies all documents' updates together.
    tx.commit();
    return changed;
}

// There is no existence check: an unknown nped updates no row and reports nothing.
void SetPriceLock(core::AppContext& ctx, int nped, bool locked) {
    ctx.db().execute(QStringLiteral("UPDATE ctrped SET travapr = :t WHERE nped = :nped"),
                     {{QStringLiteral(":t"), locked ? 1 : 0}, {QStringLiteral(":nped"), nped}});
}

report::RowSet QuotedProducts(core::AppContext& ctx, const QuotedProductsFilter& f) {
    QString sql = QStringLiteral(
        "SELECT ctr.dtped, ctr.nped, ctr.cliforn, ex.nbook, ex.qtde, ex.qtbaixa, ex.baixa, ex.prlista, (ex.qtde * ex.prlista) AS total, livros.author, "
        "livros.title, livros.edition, cf.nome, cf.telres, cf.contato FROM ctrped ctr INNER JOIN orc ex ON ctr.nped = ex.nped "
        "INNER JOIN livros ON ex.nbook = livros.nbook LEFT JOIN cliforn cf ON ctr.cliforn = cf.codigo AND cf.tipo = 'C' "
        "WHERE (ctr.op = 'O')");
    // Reserved keeps lines whose baixa is 'R', Sold keeps '2', NotServed keeps 'C' or 'E', and All
    // adds no condition on baixa.
    switch (f.show) {
    case QuotedLines::Reserved: sql += QStringLiteral(" AND (ex.baixa = 'R')"); break;
    case QuotedLines::Sold: sql += QStringLiteral(" AND (ex.baixa = '2')"); break;
    case QuotedLines::NotServed: sql += QStringLiteral(" AND ((ex.baixa = 'C') OR (ex.baixa = 'E'))"); break;
    case QuotedLines::All: break;
    }
    db::Params p;
    if (!f.code.trimmed().isEmpty()) {
        // The code is compared exactly with the product code; an ISBN typed here matches nothing
        // unless it equals nbook.
        sql += QStringLiteral(" AND (ex.nbook = :code)");
        p.emplace_back(QStringLiteral(":code"), f.code.trimmed());
    }
    if (!f.customer.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (ctr.cliforn = :cf)");
        p.emplace_back(QStringLiteral(":cf"), f.customer.trimmed());
    }
    // Both period bounds are inclusive, and the branch is always that of the session.
    sql += QStringLiteral(" AND (ctr.dtped >= :start AND ctr.dtped <= :end) AND (ctr.filial = :filial)");
    p.emplace_back(QStringLiteral(":start"), f.start);
    p.emplace_back(QStringLiteral(":end"), f.end);
    p.emplace_back(QStringLiteral(":filial"), ctx.session().vFilial);
    // An ordemped of "T" sorts by author before title within each quote. Any other value sorts by
    // title first.
    const bool authorFirst = core::ReadDescriptionSettings(ctx).ordemped == QLatin1String("T");
    sql += authorFirst ? QStringLiteral(" ORDER BY ctr.nped, livros.author, livros.title")
                       : QStringLiteral(" ORDER BY ctr.nped, livros.title, livros.author");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

}  // namespace zc::sales
