/*
 * Assembles the supplier card from three reads. The first gets the product lines of the supplier's
 * documents after the start date (ctr, movfor and livros). The second and third get its open
 * payables in movfin and its open supplier-order items (ctrped and pedfor). Each line is named by
 * SupplierOperationName, and its open quantity and value go to the consigned or purchase totals by
 * raw operation code as it is read. CountSupplierProductLines instead counts one product's lines
 * later by their generated names. Payables and orders are summed after their RowSets load.
 */
#include "parties/SupplierCard.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/ProductLookups.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace zc::parties {

namespace {

QString trimmed(const db::Query& q, const char* column) { return q.str(QLatin1String(column)).trimmed(); }

}  // namespace

// A cancellation document (op "0") names the cancelled operation opant, passing baixa in the
// second place. Other documents pass op and opant.
QString SupplierOperationName(const QString& op, const QString& bx, int nf, const QString& fpg, const QString& opant,
                              const QString& baixa, const QString& baseObs) {
    QString name;
    if (op == QLatin1String("0")) {
        name = QStringLiteral("Canc") + core::HistoryOperationName(opant, baixa, fpg, baseObs);
    } else {
        // op "6" with a note number and no payment form is a symbolic purchase.
        if (op == QLatin1String("6") && nf >= 1 && fpg.isEmpty()) name = QStringLiteral("CompraSimb");
        else name = core::HistoryOperationName(op, opant, fpg, baseObs);
        if (bx == QLatin1String("0")) name += QStringLiteral("Canc");
    }
    // "CompraSimb" is already ten characters, so a cancelled symbolic purchase, "CompraSimbCanc",
    // is cut back to "CompraSimb".
    return name.left(10);
}

// Only lines of the given nbook count, by name prefix: names starting "Consig" add to qtConsig,
// and names starting "Compra" (CompraSimb included) add to qtCompras. Each adds qtde less qtbaixa,
// and other names add nothing.
SupplierCardTotals CountSupplierProductLines(const std::vector<SupplierCardLine>& lines, const QString& nbook) {
    SupplierCardTotals t;
    for (const SupplierCardLine& l : lines) {
        if (l.nbook != nbook) continue;
        if (l.op.startsWith(QLatin1String("Consig"))) t.qtConsig += l.qtde - l.qtbaixa;
        else if (l.op.startsWith(QLatin1String("Compra"))) t.qtCompras += l.qtde - l.qtbaixa;
    }
    return t;
}

SupplierCard LoadSupplierCard(core::AppContext& ctx, const QString& code, const QDate& start) {
    db::Connection& db = ctx.db();
    SupplierCard card;
    // Read once before the loop, since every line's name and description use them.
    const QString baseObs = core::ReadBaseObs(db);
    const core::DescriptionSettings desc = core::ReadDescriptionSettings(ctx);
    db::Query q(db, QStringLiteral(
        "SELECT ctr.dtped, ctr.op, ctr.fpg, ctr.nped, ctr.usuario, ctr.vendedor, ctr.nf, ctr.bx, mov.nbook, mov.qtde, "
        "mov.opant, mov.prunit, mov.qtbaixa, mov.baixa, lv.title, lv.author, lv.edition "
        "FROM (ctr INNER JOIN movfor mov ON ctr.nped = mov.nped) INNER JOIN livros lv ON mov.nbook = lv.nbook "
        "WHERE ctr.dtped > :d AND ctr.cliforn = :c AND ctr.tipo = 'F' ORDER BY ctr.dtped, ctr.nped"));
    q.bind(QStringLiteral(":d"), start).bind(QStringLiteral(":c"), code).exec();
    while (q.next()) {
        SupplierCardLine l;
        l.data = db::Query::toDate(q.value(QStringLiteral("dtped")));
        l.nbook = trimmed(q, "nbook");
        // The author/title/edition display line, cut to 50 characters.
        l.nome = core::ProductDisplayLine(desc, trimmed(q, "author"), trimmed(q, "title"), trimmed(q, "edition"), QString()).left(50);
        l.nped = q.toInt(QStringLiteral("nped"));
        // A negative nf is clamped to 0, which means "none".
        l.nf = std::max(0, q.toInt(QStringLiteral("nf")));
        const QString op = trimmed(q, "op");
        l.op = SupplierOperationName(op, trimmed(q, "bx"), l.nf, trimmed(q, "fpg"), trimmed(q, "opant"), trimmed(q, "baixa"),
                                     baseObs);
        l.qtde = q.toInt(QStringLiteral("qtde"));
        l.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
        const QString seller = trimmed(q, "vendedor");
        // The seller is shown when the document has one, else the user, cut to ten characters.
        l.usuario = (seller.isEmpty() ? trimmed(q, "usuario") : seller).left(10);
        l.baixa = !trimmed(q, "baixa").isEmpty();
        // Only the open quantity is valued: qtde 3 with qtbaixa 1 at prunit 10.00 adds 2 units and
        // 20.00.
        const int open = l.qtde - l.qtbaixa;
        const Money value = q.money(QStringLiteral("prunit")) * int64_t(open);
        // Totals follow the raw op code: "5" is consigned, "6" or "M" is a purchase, and other
        // codes add to no total.
        if (op == QLatin1String("5")) {
            card.totals.qtConsig += open;
            card.totals.vConsig = card.totals.vConsig + value;
        } else if (op == QLatin1String("6") || op == QLatin1String("M")) {
            card.totals.qtCompras += open;
            card.totals.vCompras = card.totals.vCompras + value;
        }
        card.lines.push_back(std::move(l));
    }
    // The query already orders by dtped and nped, and the comparison uses the date only. The
    // stable sort keeps the read order of the lines within one document.
    std::stable_sort(card.lines.begin(), card.lines.end(), [](const SupplierCardLine& a, const SupplierCardLine& b) {
        return a.data != b.data ? a.data < b.data : a.nped < b.nped;
    });

    const db::Params pc{{QStringLiteral(":c"), code}};
    card.payables = report::RowSet::fromSql(
        db, QStringLiteral("SELECT * FROM movfin WHERE cliforn = :c AND baixa = 'N' AND tipo = 'F' ORDER BY dtpgto"), pc);
    for (int r = 0; r < card.payables.rowCount(); ++r)
        card.saldo = card.saldo + Money::fromVariant(card.payables.value(r, QStringLiteral("vlpgto")));
    card.orders = report::RowSet::fromSql(
        db, QStringLiteral("SELECT ctr.dtped, ctr.op, ctr.nped, ctr.cliforn, ctr.usuario, lv.author, lv.title, lv.edition, "
                           "lv.supplier, lv.statdt, mov.nbook, mov.qtde - COALESCE(mov.qtbaixa, 0) AS qtde, mov.prunit "
                           "FROM (ctrped ctr INNER JOIN pedfor mov ON ctr.nped = mov.nped) "
                           "INNER JOIN livros lv ON mov.nbook = lv.nbook "
                           "WHERE ctr.cliforn = :c AND (mov.baixa IS NULL OR mov.baixa = '') ORDER BY ctr.dtped, ctr.nped"),
        pc);
    for (int r = 0; r < card.orders.rowCount(); ++r) {
        const int qt = card.orders.value(r, QStringLiteral("qtde")).toInt();
        card.qtPedido += qt;
        // Valued at prunit times the open quantity, in Money.
        card.vlPedido = card.vlPedido + Money::fromVariant(card.orders.value(r, QStringLiteral("prunit"))) * int64_t(qt);
    }
    return card;
}

}  // namespace zc::parties
