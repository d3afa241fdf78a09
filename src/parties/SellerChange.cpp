/*
 * Loads a stored sale or return, with its seller, customer and school names, and moves it to
 * another seller. ApplySellerChange reloads the order and validates the fields. For a credit sale
 * (op N), it checks that the new seller holds the goods on exam. Then, in one transaction, it
 * updates the instalments in movfin and relinks the items: exam links for credit sales, settling
 * documents otherwise. It rewrites the ctr header last. The checks run before the transaction
 * opens, so a refusal returns before anything is written.
 */
#include "parties/SellerChange.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "orders/SellerExamStock.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::parties {

namespace {

// Seller and customer are inner joins, so an order whose seller or customer row is missing reads
// as not found. The school name comes from a subquery and may be null.
const QString kSqlOrder = QStringLiteral(
    "SELECT c.nped, c.vlped, c.vendedor, c.cliforn, c.instituicao, c.op, c.comissao, c.dt_docto, v.nome AS nomevend, "
    "cl.nome AS nomecli, (SELECT i.nome FROM cliforn i WHERE i.codigo = c.instituicao AND i.tipo = 'C') AS nomeinst "
    "FROM ctr c JOIN vendedor v ON v.codigo = c.vendedor JOIN cliforn cl ON cl.codigo = c.cliforn AND cl.tipo = 'C' "
    "WHERE c.nped = :n");

// One movcli row of the order. nregant is the row it points to, and qtbaixa and baixa are the
// settled quantity and mark the code below reads.
struct ChangeItem {
    int nreg = 0, qtde = 0, qtbaixa = 0, nregant = 0;
    QString nbook, baixa;
};

// Items come back in nreg order; moveSettlingDocuments relies on the first item for its baixa "0"
// case.
QList<ChangeItem> orderItems(db::Connection& db, int nped) {
    db::Query q(db, QStringLiteral("SELECT nreg, nbook, qtde, qtbaixa, baixa, nregant FROM movcli WHERE nped = :n ORDER BY nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    QList<ChangeItem> out;
    while (q.next()) {
        ChangeItem i;
        i.nreg = q.toInt(QStringLiteral("nreg"));
        i.nbook = q.str(QStringLiteral("nbook")).trimmed();
        i.qtde = q.toInt(QStringLiteral("qtde"));
        i.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
        i.baixa = q.str(QStringLiteral("baixa")).trimmed();
        i.nregant = q.toInt(QStringLiteral("nregant"));
        out << i;
    }
    return out;
}

void moveHeader(db::Connection& db, int nped, const SellerChange& c) {
    // An empty school is written as NULL, not as an empty string.
    db.execute(QStringLiteral("UPDATE ctr SET vendedor = :v, comissao = :c, instituicao = :i WHERE nped = :n"),
               {{QStringLiteral(":v"), c.vendedor}, {QStringLiteral(":c"), c.comissao},
                {QStringLiteral(":i"), c.instituicao.isEmpty() ? QVariant() : QVariant(c.instituicao)}, {QStringLiteral(":n"), nped}});
}

// The documents (returns, cancellation) that settled the items of a sale follow it.
void moveSettlingDocuments(db::Connection& db, const QList<ChangeItem>& items, const SellerChange& c) {
    if (items.isEmpty()) return;
    // A settling document is found through the first movcli row, by nreg, whose nregant points at
    // the item; no such row yields 0.
    auto documentOf = [&db](int nreg) {
        return db.scalar(QStringLiteral("SELECT nped FROM movcli WHERE nregant = :r ORDER BY nreg LIMIT 1"), {{QStringLiteral(":r"), nreg}})
            .toInt();
    };
    // When the first item is marked baixa "0", only the document linked to that first item is
    // moved, and the loop below is skipped.
    if (items.first().baixa == QLatin1String("0")) {
        if (const int doc = documentOf(items.first().nreg)) moveHeader(db, doc, c);
        return;
    }
    int last = 0;
    // Only items with a settled quantity are followed. last skips consecutive items settled by the
    // same document, so items A and B both settled by document 500 update it once.
    for (const ChangeItem& i : items) {
        if (i.qtbaixa <= 0) continue;
        const int doc = documentOf(i.nreg);
        if (doc == 0 || doc == last) continue;
        moveHeader(db, doc, c);
        last = doc;
    }
}

// Each credit-sale item gives back the exam line it settled and settles one of the new seller's.
void moveExamLinks(core::AppContext& ctx, const QList<ChangeItem>& items, const QString& codCliente) {
    db::Connection& db = ctx.db();
    for (const ChangeItem& i : items) {
        // The old exam line gets the quantity back and loses its baixa mark. For example, qtbaixa
        // 5 minus qtde 3 leaves 2; when qtde reaches or passes qtbaixa, the result is 0.
        if (i.nregant > 0)
            db.execute(QStringLiteral("UPDATE movcli SET baixa = '', qtbaixa = CASE WHEN COALESCE(qtbaixa, 0) > :q "
                                      "THEN qtbaixa - :q2 ELSE 0 END WHERE nreg = :r"),
                       {{QStringLiteral(":q"), i.qtde}, {QStringLiteral(":q2"), i.qtde}, {QStringLiteral(":r"), i.nregant}});
        const QList<orders::ExamShare> shares = orders::SellerExamShares(ctx, codCliente, i.nbook, i.qtde);
        // An item points to one exam line; it cannot settle goods spread over several shipments.
        if (shares.size() != 1 || shares.first().qtde != i.qtde)
            throw core::UserMessageError(QStringLiteral("O vendedor não dispõe do produto ") + i.nbook +
                                         QStringLiteral(" em uma única remessa em exame para atender esta operação."));
        const int exam = shares.first().nreg;
        // The chosen exam line takes the quantity and is marked 'N' once its settled total reaches
        // qtde. For example, qtde 10 and qtbaixa 8 plus an item of 2 gives 10 and 'N'. The CASE
        // sees the old qtbaixa.
        db.execute(QStringLiteral("UPDATE movcli SET qtbaixa = COALESCE(qtbaixa, 0) + :q, "
                                  "baixa = CASE WHEN COALESCE(qtbaixa, 0) + :q2 >= qtde THEN 'N' ELSE baixa END WHERE nreg = :r"),
                   {{QStringLiteral(":q"), i.qtde}, {QStringLiteral(":q2"), i.qtde}, {QStringLiteral(":r"), exam}});
        // The sale item now points at the new seller's exam line, with opant '1'.
        db.execute(QStringLiteral("UPDATE movcli SET nregant = :e, opant = '1' WHERE nreg = :r"),
                   {{QStringLiteral(":e"), exam}, {QStringLiteral(":r"), i.nreg}});
    }
}

}  // namespace

SellerChangeOrder LoadSellerChangeOrder(core::AppContext& ctx, const QString& number) {
    bool ok = false;
    // The number is trimmed, and text that is not an integer, including empty text, is refused.
    const int nped = number.trimmed().toInt(&ok);
    if (!ok) throw core::UserMessageError(QStringLiteral("Número de Pedido inválido"));
    db::Query q(ctx.db(), kSqlOrder);
    q.bind(QStringLiteral(":n"), nped).exec();
    if (!q.next()) throw core::UserMessageError(QStringLiteral("Pedido não encontrado"));
    SellerChangeOrder o;
    o.nped = nped;
    o.op = q.str(QStringLiteral("op")).trimmed();
    // The empty check is needed because QString::contains returns true for an empty string.
    if (!QStringLiteral("2ILN4").contains(o.op) || o.op.isEmpty())
        throw core::UserMessageError(QStringLiteral("Este pedido não é uma Venda ou Devolução"));
    o.vendedor = q.str(QStringLiteral("vendedor")).trimmed();
    o.nomeVend = q.str(QStringLiteral("nomevend")).trimmed();
    o.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
    o.nomeCli = q.str(QStringLiteral("nomecli")).trimmed();
    o.instituicao = q.str(QStringLiteral("instituicao")).trimmed();
    o.nomeInst = q.str(QStringLiteral("nomeinst")).trimmed();
    o.vlped = q.money(QStringLiteral("vlped"));
    o.comissao = q.toDouble(QStringLiteral("comissao"));
    o.dtDocto = q.dateTime(QStringLiteral("dt_docto"));
    return o;
}

bool ApplySellerChange(core::AppContext& ctx, core::Interaction& ui, const SellerChange& change) {
    // The order is reloaded by number, so the op check and the current seller come from the
    // database rather than the form.
    const SellerChangeOrder order = LoadSellerChangeOrder(ctx, QString::number(change.nped));
    // A credit sale also needs a school; other operations may leave it empty.
    if (change.vendedor.trimmed().isEmpty() || (order.creditSale() && change.instituicao.trimmed().isEmpty()))
        throw core::UserMessageError(QStringLiteral("Preencha todos os campos antes de continuar"));
    db::Connection& db = ctx.db();
    const QList<ChangeItem> items = orderItems(db, order.nped);
    QString codCliente;
    // For a credit sale, the new seller's exam account is resolved. When the seller really
    // changes, each item's product and quantity must be held there. The first refusal returns
    // false before any write.
    if (order.creditSale()) {
        codCliente = orders::SellerExamAccount(ctx, change.vendedor);
        // The goods this sale already took from the same seller count as held.
        for (const ChangeItem& i : items)
            if (change.vendedor != order.vendedor &&
                !orders::SellerHasExamStock(ctx, ui, kTrocaVendedorCaption, codCliente, i.nbook, i.qtde))
                return false;
    }
    // The transaction opens only after all checks. A refusal thrown inside moveExamLinks comes
    // after the movfin update, so that update is discarded only because commit is never reached.
    db::Transaction tx(db);
    db.execute(QStringLiteral("UPDATE movfin SET vendedor = :v, comissao = :c WHERE nped = :n"),
               {{QStringLiteral(":v"), change.vendedor}, {QStringLiteral(":c"), change.comissao}, {QStringLiteral(":n"), order.nped}});
    if (order.creditSale()) moveExamLinks(ctx, items, codCliente);
    else moveSettlingDocuments(db, items, change);
    // The header is written last and is the only place the date changes. moveHeader leaves the
    // settling documents' dates as they were.
    db.execute(QStringLiteral("UPDATE ctr SET vendedor = :v, comissao = :c, instituicao = :i, dt_docto = :d WHERE nped = :n"),
               {{QStringLiteral(":v"), change.vendedor}, {QStringLiteral(":c"), change.comissao},
                {QStringLiteral(":i"), change.instituicao.isEmpty() ? QVariant() : QVariant(change.instituicao)},
                {QStringLiteral(":d"), change.dtDocto}, {QStringLiteral(":n"), order.nped}});
    tx.commit();
    return true;
}

}  // namespace zc::parties
