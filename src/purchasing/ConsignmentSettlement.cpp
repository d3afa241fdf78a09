/*
 * Computes consignment settlement with one supplier from consignment headers (ctr, op '5') and
 * their lines (movfor). BuildSettlementList needs the pending symbolic-return quantities from
 * PendingSymbolicReturnQuantities. For each product open with the supplier, it reads the branch's
 * stock sums, calls AchaTConsig for the product's total open consignment, and keeps the products
 * where part of that total has left the stock. IncluiItDevSimb turns a chosen quantity of one
 * product into return lines taken from the open consignment lines in entry order, with prices
 * either kept from the line or rescaled to the current list price. All functions only read.
 */
#include "purchasing/ConsignmentSettlement.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/SingleValueLookups.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace zc::purchasing {

namespace {

// A line counts as open while its settlement mark is null or empty.
const QString kOpenLine = QStringLiteral("(mov.baixa IS NULL OR mov.baixa = '')");

// Discount of a unit price against a list price, in percent; a zero list price means no discount.
double discountOf(Money list, Money unit) {
    // A zero list price would divide by zero. Otherwise, for example, a list price of 50.00 and a
    // unit price of 40.00 give 20.
    if (list.isZero()) return 0;
    return (list - unit).toDouble() / list.toDouble() * 100.0;
}

}  // namespace

// Returns the open quantity per product of the supplier's 'Q' documents dated strictly after
// start. When a note is given, only return lines pointing back to that note (nf_ant) count.
QMap<QString, int> PendingSymbolicReturnQuantities(core::AppContext& ctx, const SettlementFilter& f) {
    QString sql = QStringLiteral(
        "SELECT mov.nbook, SUM(mov.qtde - COALESCE(mov.qtbaixa, 0)) AS qtnf FROM ctr INNER JOIN movfor mov ON ctr.nped = mov.nped "
        "WHERE ctr.dtped > :d AND ctr.cliforn = :c AND ctr.tipo = 'F' AND ctr.op = 'Q' AND ") + kOpenLine;
    db::Params p{{QStringLiteral(":d"), f.start}, {QStringLiteral(":c"), f.supplier},
                 {QStringLiteral(":f"), ctx.session().vFilial}};
    if (f.nfConsig > 0) {
        sql += QStringLiteral(" AND mov.nf_ant = :nf");
        p.emplace_back(QStringLiteral(":nf"), f.nfConsig);
    }
    sql += QStringLiteral(" AND ctr.filial = :f GROUP BY mov.nbook ORDER BY mov.nbook");
    db::Query q(ctx.db(), sql);
    q.bind(p).exec();
    QMap<QString, int> out;
    while (q.next()) out.insert(q.str(QStringLiteral("nbook")), q.toInt(QStringLiteral("qtnf")));
    return out;
}

// Covers every supplier and every date. When no line matches, the SUM is NULL and converts to 0.
int AchaTConsig(core::AppContext& ctx, const QString& nbook) {
    return ctx.db()
        .scalar(QStringLiteral("SELECT SUM(mov.qtde - COALESCE(mov.qtbaixa, 0)) FROM ctr INNER JOIN movfor mov ON ctr.nped = mov.nped "
                               "WHERE ctr.op = '5' AND mov.nbook = :b AND ") +
                    kOpenLine + QStringLiteral(" AND ctr.filial = :f"),
                {{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), ctx.session().vFilial}})
        .toInt();
}

std::vector<SettlementRow> BuildSettlementList(core::AppContext& ctx, const SettlementFilter& f,
                                               const QMap<QString, int>& pending, const SettlementProgress& progress) {
    db::Connection& db = ctx.db();
    const QString branch = ctx.session().vFilial;
    QString sql = QStringLiteral(
        "SELECT ctr.cliforn, mov.nbook, MAX(mov.prunit) AS prunit, SUM(mov.qtde - COALESCE(mov.qtbaixa, 0)) AS csg "
        "FROM ctr INNER JOIN movfor mov ON ctr.nped = mov.nped WHERE ");
    db::Params p{{QStringLiteral(":c"), f.supplier}, {QStringLiteral(":f"), branch}};
    // A note number replaces the date limit entirely.
    if (f.nfConsig > 0) {
        sql += QStringLiteral("ctr.nf = :nf");
        p.emplace_back(QStringLiteral(":nf"), f.nfConsig);
    } else {
        sql += QStringLiteral("ctr.dtped > :d");
        p.emplace_back(QStringLiteral(":d"), f.start);
    }
    sql += QStringLiteral(" AND ctr.cliforn = :c AND ctr.op = '5' AND ") + kOpenLine +
           QStringLiteral(" AND ctr.filial = :f GROUP BY ctr.cliforn, mov.nbook ORDER BY ctr.cliforn, mov.nbook");
    // One product's open consignment with this supplier. When its lines differ in price, the
    // highest unit price is taken.
    struct Consigned {
        QString nbook;
        Money prunit;
        int csg;
    };
    std::vector<Consigned> consigned;
    {
        db::Query q(db, sql);
        q.bind(p).exec();
        while (q.next())
            consigned.push_back({q.str(QStringLiteral("nbook")), q.money(QStringLiteral("prunit")), q.toInt(QStringLiteral("csg"))});
    }

    // Both queries are prepared once and rebound for each product inside the loop.
    db::Query stock(db, QStringLiteral("SELECT SUM(disp) AS sdisp, SUM(exame) AS sexame, SUM(ev) AS sev, SUM(dp) AS sdp, "
                                       "SUM(qtped) AS sqtped FROM estoque WHERE nbook = :b") +
                            (f.desconsiderarFiliais ? QStringLiteral(" AND filial = :f") : QString()));
    db::Query product(db, QStringLiteral("SELECT lv.title, lv.edition, lv.publisher, lv.isbn1, lv.di, lv.tpprod, ff.nome "
                                         "FROM livros lv LEFT JOIN cliforn ff ON ff.codigo = lv.publisher AND ff.tipo = 'F' "
                                         "WHERE lv.nbook = :b"));
    std::vector<SettlementRow> rows;
    int done = 0;
    for (const Consigned& c : consigned) {
        stock.bind(QStringLiteral(":b"), c.nbook);
        if (f.desconsiderarFiliais) stock.bind(QStringLiteral(":f"), branch);
        stock.exec();
        // A SUM over no stock rows still yields one row, with NULL sums. A NULL sdisp therefore
        // means the product has no stock row, and all its sums are taken as zero.
        const bool found = stock.next() && !stock.isNull(QStringLiteral("sdisp"));
        const int sdisp = found ? stock.toInt(QStringLiteral("sdisp")) : 0;
        const int sexame = found ? stock.toInt(QStringLiteral("sexame")) : 0;
        const int sev = found ? stock.toInt(QStringLiteral("sev")) : 0;
        const int sdp = found ? stock.toInt(QStringLiteral("sdp")) : 0;
        const int sqtped = found ? stock.toInt(QStringLiteral("sqtped")) : 0;
        if (!found && progress.stockError) progress.stockError(c.nbook);

        const int devSimb = pending.value(c.nbook, 0);
        // Negative counters do not make goods present; a negative on-order sum still counts.
        const int present = std::max(sdisp, 0) + std::max(sdp, 0) + std::max(sexame, 0) + std::max(sev, 0);
        const int total = AchaTConsig(ctx, c.nbook);
        // What has left the stock and is not covered by a pending return or an open order. For
        // example, 10 consigned, 2 pending return, 6 present and 1 on order leave 1 to settle.
        const int toSettle = total - devSimb - present - sqtped;
        // A total settlement lists every product that still has open quantity with this supplier
        // after pending returns, whether or not it sold.
        if (toSettle > 0 || (f.acertoTotal && c.csg - devSimb > 0)) {
            SettlementRow r;
            r.NBOOK = c.nbook;
            product.bind(QStringLiteral(":b"), c.nbook).exec();
            if (product.next()) {
                // Title and edition are joined and cut to 50 characters. The publisher name is cut
                // to 6.
                r.TITLE = (product.str(QStringLiteral("title")).trimmed() + QStringLiteral(" - ") +
                           product.str(QStringLiteral("edition")).trimmed()).left(50);
                r.PUBLISHER = product.str(QStringLiteral("publisher")).trimmed();
                r.ISBN1 = product.str(QStringLiteral("isbn1")).trimmed();
                r.DI = product.str(QStringLiteral("di"));
                r.TPPROD = product.str(QStringLiteral("tpprod"));
                r.FORNEC = product.str(QStringLiteral("nome")).left(6);
            }
            r.SUPPLIER = f.supplier;
            r.PRUNIT = c.prunit;
            r.TCONSIG = total;
            r.ESTMIN = c.csg;
            // DISP shows available and dp stock as signed sums, unlike the clamped values used in
            // the present count.
            r.DISP = sdisp + sdp;
            r.EXAME = sexame;
            r.EV = sev;
            r.QTPED = sqtped;
            r.DEVSIMB = devSimb;
            // toSettle is counted against every supplier's consignment, so it is capped by this
            // supplier's open quantity. For example, csg 3 with toSettle 5 gives 3.
            r.QTDE = f.acertoTotal ? c.csg - devSimb : std::min(c.csg, toSettle);
            rows.push_back(std::move(r));
        }
        // Called for every product, listed or not, so done reaches the total.
        if (progress.step) progress.step(++done, int(consigned.size()));
    }
    // A stable sort keeps the supplier/product query order among equal titles.
    std::stable_sort(rows.begin(), rows.end(), [](const SettlementRow& a, const SettlementRow& b) { return a.TITLE < b.TITLE; });
    return rows;
}

std::vector<orders::AuxPed> IncluiItDevSimb(core::AppContext& ctx, const SettlementFilter& f, int quantity, const QString& nbook) {
    db::Connection& db = ctx.db();
    const QString branch = ctx.session().vFilial;
    std::vector<orders::AuxPed> items;
    // A zero or negative quantity, or an unknown product, yields no lines.
    if (quantity <= 0) return items;

    db::Query lv(db, QStringLiteral("SELECT title, publisher, isbn1, di, tpprod, list FROM livros WHERE nbook = :b"));
    lv.bind(QStringLiteral(":b"), nbook).exec();
    if (!lv.next()) return items;
    const QString title = lv.str(QStringLiteral("title")).trimmed();
    const Money productList = lv.money(QStringLiteral("list"));
    const QString shortn = core::PublisherShortName(db, lv.str(QStringLiteral("publisher")));
    // The branch flag altprdevff decides whether returned lines are repriced to the product's
    // current list price.
    const bool changePrice = db.scalar(QStringLiteral("SELECT altprdevff FROM empresa WHERE filial = :f"),
                                       {{QStringLiteral(":f"), branch}})
                                 .toInt() != 0;

    QString sql = QStringLiteral(
        "SELECT ctr.op, ctr.es, ctr.cliforn, ctr.nf, mov.nreg, mov.qtde, COALESCE(mov.qtbaixa, 0) AS qtbaixa, mov.prunit, "
        "mov.prlista, mov.desconto FROM ctr INNER JOIN movfor mov ON ctr.nped = mov.nped WHERE ");
    db::Params p{{QStringLiteral(":c"), f.supplier}, {QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), branch}};
    // With a note, every open line of that note and supplier counts, whatever its operation.
    // Without one, only consignment lines of the supplier count.
    if (f.nfConsig > 0) {
        sql += QStringLiteral("ctr.nf = :nf AND ctr.cliforn = :c");
        p.emplace_back(QStringLiteral(":nf"), f.nfConsig);
    } else {
        sql += QStringLiteral("ctr.cliforn = :c AND ctr.op = '5'");
    }
    sql += QStringLiteral(" AND mov.nbook = :b AND ") + kOpenLine + QStringLiteral(" AND ctr.filial = :f ORDER BY mov.nreg");
    db::Query q(db, sql);
    q.bind(p).exec();
    int remaining = quantity;
    // Lines are consumed in nreg order until the quantity is spent. For example, 7 over open lines
    // of 3 and 5 gives lines of 3 and 4. Any remainder beyond the open total is dropped.
    while (remaining > 0 && q.next()) {
        const int open = q.toInt(QStringLiteral("qtde")) - q.toInt(QStringLiteral("qtbaixa"));
        // A line already settled in full (its mark not yet set) has nothing to return.
        if (open <= 0) continue;
        orders::AuxPed l;
        l.NBOOK = nbook;
        l.QTDE = std::min(open, remaining);
        remaining -= l.QTDE;
        const Money lineList = q.money(QStringLiteral("prlista"));
        const Money lineUnit = q.money(QStringLiteral("prunit"));
        if (changePrice) {
            l.PRLISTA = productList;
            // Keeps the line's discount ratio against the new list price. For example, a line at
            // 40 of a 50 list price becomes 0.8000 × 60 = 48 when the product's list price is 60.
            // A zero line list price keeps the unit price.
            l.PRUNIT = lineList.isZero() ? lineUnit : lineUnit.divBy(lineList.toDouble()) * productList.toDouble();
            l.DESCONTO = discountOf(l.PRLISTA, l.PRUNIT);
        } else {
            l.PRLISTA = lineList;
            l.PRUNIT = lineUnit;
            const double stored = q.toDouble(QStringLiteral("desconto"));
            // A stored discount is kept when positive. Otherwise it is derived from the two
            // prices.
            l.DESCONTO = stored > 0 ? stored : discountOf(l.PRLISTA, l.PRUNIT);
        }
        l.FILIAL = branch;
        l.DI = lv.str(QStringLiteral("di"));
        l.TPPROD = lv.str(QStringLiteral("tpprod"));
        l.ST = QStringLiteral("I");
        const bool noNote = q.isNull(QStringLiteral("nf"));
        const int nf = q.toInt(QStringLiteral("nf"));
        // Lines with a note name it and its issue date, so the return shows which consignment note
        // it undoes.
        l.TITULO = noNote ? title
                          : title.left(50) + QStringLiteral(" NF ") + QString::number(nf) + QStringLiteral(" - ") +
                                core::InvoiceIssueDate(db, QString::number(nf), q.str(QStringLiteral("cliforn")),
                                                       q.str(QStringLiteral("es")));
        l.SHORTN = shortn;
        l.ISBN = lv.str(QStringLiteral("isbn1")).trimmed();
        // OPANT, NREGANT and NF_ANT point back to the consignment line being returned.
        // PendingSymbolicReturnQuantities filters on nf_ant.
        l.OPANT = q.str(QStringLiteral("op"));
        l.NREGANT = q.toInt(QStringLiteral("nreg"));
        l.NF_ANT = nf;
        l.VALOR = core::RoundValue(l.PRUNIT * int64_t(l.QTDE), -2);
        items.push_back(std::move(l));
    }
    return items;
}

// Checks only the operation and the supplier, so a cancelled return also counts.
bool IsSymbolicReturnOf(core::AppContext& ctx, int nped, const QString& supplier) {
    return ctx.db()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM ctr WHERE nped = :n AND cliforn = :c AND op = 'Q'"),
                       {{QStringLiteral(":n"), nped}, {QStringLiteral(":c"), supplier}})
               .toInt() > 0;
}

// Reads every line of the order, with no open-mark test.
std::vector<std::pair<QString, int>> SymbolicReturnLines(core::AppContext& ctx, int nped) {
    db::Query q(ctx.db(), QStringLiteral("SELECT nbook, qtde FROM movfor WHERE nped = :n ORDER BY nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    std::vector<std::pair<QString, int>> out;
    while (q.next()) out.emplace_back(q.str(QStringLiteral("nbook")), q.toInt(QStringLiteral("qtde")));
    return out;
}

}  // namespace zc::purchasing
