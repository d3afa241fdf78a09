/*
 * Lists the lines of sent supplier orders of the session's branch that are not yet settled, writes
 * such lines off, and turns one into a new order line. ReadPendencies returns rows of operation
 * "P" with env "E" whose line has an empty or null baixa, dated inside the filter's range.
 * CancelPendencies and WriteOffReordered both run writeOffPendency for each line inside one
 * transaction, and commit only after the last line. PendencyOrderLine prices a pendency from the
 * product's current list price and discount, not from the old order.
 */
#include "purchasing/SupplierPendencies.h"

#include "core/AppContext.h"
#include "core/OperationLogs.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "orders/OrderPriceLimits.h"
#include "orders/StockCounters.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/SupplierOrderCommon.h"

namespace zc::purchasing {

// The quantity shown is what is still pending: for an ordered 10 with qtbaixa 4 it is 6, and a
// null qtbaixa counts as 0. The branch is bound twice, once for the stock join and once for the
// order's own branch.
QList<Pendency> ReadPendencies(core::AppContext& ctx, const PendencyFilter& f) {
    QString sql = QStringLiteral(
        "SELECT ctr.dtped, ctr.nped, ctr.cliforn, ped.nreg, ped.filial, ped.filorigem, ped.nbook, ped.shortn AS editora, "
        "ped.qtde - COALESCE(ped.qtbaixa, 0) AS qtde, lv.isbn1, lv.author, lv.title, lv.edition, lv.publisher, lv.cst, "
        "lv.statcd, ff.nome, ff.shortn, ff.contato, ff.telcom, est.qtped, est.disp "
        "FROM ctrped ctr INNER JOIN pedfor ped ON ped.nped = ctr.nped INNER JOIN livros lv ON lv.nbook = ped.nbook "
        "INNER JOIN cliforn ff ON ctr.cliforn = ff.codigo AND ff.tipo = 'F' "
        "LEFT JOIN estoque est ON ped.nbook = est.nbook AND est.filial = :fil1 "
        "WHERE ctr.dtped BETWEEN :de AND :ate AND ctr.op = 'P' AND ctr.env = 'E' AND COALESCE(ped.baixa, '') = '' "
        "AND ctr.filial = :fil2");
    // The stock join is a LEFT join, so a product with no stock row for the branch is still
    // listed.
    db::Params params = {{QStringLiteral(":fil1"), ctx.session().vFilial}, {QStringLiteral(":fil2"), ctx.session().vFilial},
                         {QStringLiteral(":de"), f.from}, {QStringLiteral(":ate"), f.to}};
    // An empty supplier or section adds no clause, so it lists all of them.
    if (!f.supplier.isEmpty()) {
        sql += QStringLiteral(" AND ctr.cliforn = :forn");
        params.push_back({QStringLiteral(":forn"), f.supplier});
    }
    if (!f.section.isEmpty()) {
        sql += QStringLiteral(" AND lv.cst = :cst");
        params.push_back({QStringLiteral(":cst"), f.section});
    }
    // Sorting by order number first keeps each order's lines together in the list.
    sql += QStringLiteral(" ORDER BY ctr.nped, lv.title, lv.author");
    db::Query q(ctx.db(), sql);
    q.bind(params).exec();
    QList<Pendency> out;
    while (q.next()) {
        Pendency p;
        p.dtped = q.value(QStringLiteral("dtped")).toDate();
        p.nped = q.toInt(QStringLiteral("nped"));
        p.cliforn = q.str(QStringLiteral("cliforn"));
        p.nreg = q.toInt(QStringLiteral("nreg"));
        p.filial = q.str(QStringLiteral("filial"));
        p.filorigem = q.str(QStringLiteral("filorigem"));
        p.nbook = q.str(QStringLiteral("nbook"));
        p.editora = q.str(QStringLiteral("editora"));
        p.qtde = q.toInt(QStringLiteral("qtde"));
        p.isbn1 = q.str(QStringLiteral("isbn1"));
        p.author = q.str(QStringLiteral("author"));
        p.title = q.str(QStringLiteral("title"));
        p.edition = q.str(QStringLiteral("edition"));
        p.publisher = q.str(QStringLiteral("publisher"));
        p.cst = q.str(QStringLiteral("cst"));
        p.statcd = q.str(QStringLiteral("statcd"));
        p.nome = q.str(QStringLiteral("nome"));
        p.shortn = q.str(QStringLiteral("shortn"));
        p.contato = q.str(QStringLiteral("contato"));
        p.telcom = q.str(QStringLiteral("telcom"));
        p.qtped = q.toInt(QStringLiteral("qtped"));
        p.disp = q.toInt(QStringLiteral("disp"));
        out << p;
    }
    return out;
}

// Any other status, the empty one included, gives an empty text.
QString PendencyStatusText(const QString& statcd) {
    if (statcd == QLatin1String("X") || statcd == QLatin1String("D")) return QStringLiteral("Esg");
    if (statcd == QLatin1String("A")) return QStringLiteral("PreVd");
    return QString();
}

namespace {

// One written-off line: its stock "on order" given back and its order cancelled when nothing of it is
// left open.
void writeOffPendency(core::AppContext& ctx, const Pendency& p, bool settleQuantity) {
    // The update matches only a line whose baixa is still empty. With settleQuantity it also sets
    // qtbaixa to qtde, so the whole line counts as received. A second write-off of the same line
    // therefore changes 0 rows, and the early return keeps its quantity from being given back
    // twice.
    db::Connection& db = ctx.db();
    const QString filial = ctx.session().vFilial;
    const int n = db.execute(settleQuantity ? QStringLiteral("UPDATE pedfor SET baixa = '0', qtbaixa = qtde WHERE nreg = :r "
                                                             "AND COALESCE(baixa, '') = ''")
                                            : QStringLiteral("UPDATE pedfor SET baixa = '0' WHERE nreg = :r AND COALESCE(baixa, '') = ''"),
                             {{QStringLiteral(":r"), p.nreg}});
    // A line someone else settled meanwhile is left as it is.
    if (n != 1) return;
    core::WriteUserLog(ctx, core::UserLogOp::ExcItPedFF, QString(), p.nbook, QString(), p.nped);
    // The CASE keeps "on order" from going negative: with qtped 3 and pending 5 it becomes 0, and
    // with qtped 8 and pending 5 it becomes 3.
    db.execute(QStringLiteral("UPDATE estoque SET qtped = CASE WHEN qtped > :q1 THEN qtped - :q2 ELSE 0 END "
                              "WHERE nbook = :b AND filial = :f"),
               {{QStringLiteral(":q1"), p.qtde}, {QStringLiteral(":q2"), p.qtde}, {QStringLiteral(":b"), p.nbook},
                {QStringLiteral(":f"), filial}});
    // A line counts as open unless its baixa is exactly "0", so a null baixa is open too. An order
    // with no open line gets env "C", and ReadPendencies, which needs env "E", no longer returns
    // it.
    const int open = db.scalar(QStringLiteral("SELECT COUNT(*) FROM pedfor WHERE nped = :n AND COALESCE(baixa, '') <> '0'"),
                               {{QStringLiteral(":n"), p.nped}})
                         .toInt();
    if (open == 0) db.execute(QStringLiteral("UPDATE ctrped SET env = 'C' WHERE nped = :n"), {{QStringLiteral(":n"), p.nped}});
}

}  // namespace

// All lines share one transaction that is committed only after the loop. With refeed, each line is
// passed to QueueSupplierShortfall right after its write-off, with its own branch and pending
// quantity.
void CancelPendencies(core::AppContext& ctx, core::Interaction& ui, const QList<Pendency>& lines, bool refeed) {
    db::Transaction tx(ctx.db());
    for (const Pendency& p : lines) {
        writeOffPendency(ctx, p, true);
        if (refeed)
            orders::QueueSupplierShortfall(ctx, ui, QStringLiteral("O"), ctx.session().vFilial, p.filial, 0, p.qtde,
                                           QStringLiteral("R$"), p.nbook);
    }
    tx.commit();
}

// The write-off leaves qtbaixa as it is, so the quantity already received stays recorded.
void WriteOffReordered(core::AppContext& ctx, core::Interaction&, const QList<Pendency>& lines) {
    db::Transaction tx(ctx.db());
    for (const Pendency& p : lines) writeOffPendency(ctx, p, false);
    tx.commit();
}

// The unit price is the list price less the product's discount: a list of 50.00 with a 20 discount
// gives 40.00, and 3 units give a VALOR of 120.00, rounded to 2 places. DESCONTO is then worked
// out again from those two prices.
orders::AuxPed PendencyOrderLine(core::AppContext& ctx, const Pendency& p) {
    const OrderProduct lv = ReadOrderProduct(ctx.db(), p.nbook);
    orders::AuxPed l;
    l.NBOOK = p.nbook;
    l.QTDE = p.qtde;
    l.PRLISTA = lv.list;
    l.PRUNIT = Money::fromDouble(lv.list.toDouble() * (1.0 - lv.disc / 100.0));
    l.DESCONTO = orders::DiscountPercent(l.PRLISTA, l.PRUNIT);
    l.VALOR = core::RoundValue(l.PRUNIT * int64_t(l.QTDE), 2);
    l.FILIAL = p.filial;
    l.DI = lv.di;
    l.TPPROD = lv.tpprod;
    l.ISBN = lv.isbn1;
    l.ST = QStringLiteral("I");
    l.TITULO = core::ProductDisplayLine(ctx, lv.author, lv.title, lv.edition, lv.ano);
    // SHORTN comes from the pendency's pedfor row (ped.shortn), not from the product.
    l.SHORTN = p.editora;
    return l;
}

}  // namespace zc::purchasing
