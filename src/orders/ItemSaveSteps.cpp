/*
 * Writes what saving an order line changes besides the line itself: product list, sale and average
 * cost prices on a purchase, price differences against supplier orders, import declaration rows,
 * the settling of the earlier lines a line serves, and the closing of reservation and quote
 * headers. SettlePreviousOperation picks one branch from the line's operation, its OPANT and the
 * session mode, and the branches share settleLine (close or part-settle a line) and lowerOrdered
 * (take the settled quantity off estoque.qtped). Statements go through the context's connection
 * and, where passed, a statement cache. The dialect's FOR UPDATE suffix makes the reads lock rows
 * until the surrounding transaction ends, and CloseFulfilledCustomerQuotes opens its own.
 */
#include "orders/ItemSaveSteps.h"

#include "orders/SaveValues.h"

#include "core/AppContext.h"
#include "core/FiscalNumbering.h"
#include "core/MarketplaceRows.h"
#include "core/OperationLogs.h"
#include "core/StatementCache.h"
#include "orders/StockCounters.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLoggingCategory>

// Category of the info message written when a purchase line replaces an earlier purchase line.
Q_LOGGING_CATEGORY(lcSave, "zc.orders.save")

namespace zc::orders {

using core::Stmt;

namespace {


// The settling rule: closes the line when m covers what remains, else raises qtbaixa. Returns the
// quantity settled.
int settleLine(db::Connection& db, core::StatementCache* cache, const QString& table, int nreg, int m,
               const QString& code) {
    // The row is read with the dialect's lock suffix, so the remainder read here and the update
    // below see the same row. Example: qtde 10, qtbaixa 4, m 8 gives remaining 6, so the line
    // closes and 6 is returned. With m 3, qtbaixa becomes 7 and 3 is returned.
    Stmt sel(db, cache, QStringLiteral("SELECT qtde, qtbaixa FROM %1 WHERE nreg = :n%2")
                            .arg(table, db::DialectSql::forUpdate(db.dialect())));
    sel->bind(QStringLiteral(":n"), nreg).exec();
    // A missing line settles nothing, so the caller's quantity is left as it was.
    if (!sel->next()) return 0;
    const int qtde = sel->toInt(QStringLiteral("qtde"));
    const int remaining = qtde - sel->toInt(QStringLiteral("qtbaixa"));
    // A line already fully settled is not written again, and its baixa code is kept.
    if (remaining <= 0) return 0;
    if (m >= remaining) {
        // Only a closing line gets the baixa code, and qtbaixa is capped at qtde rather than
        // raised by m.
        Stmt up(db, cache, QStringLiteral("UPDATE %1 SET qtbaixa = qtde, baixa = :c WHERE nreg = :n").arg(table));
        up->bind({{QStringLiteral(":c"), code}, {QStringLiteral(":n"), nreg}}).exec();
        return remaining;
    }
    // COALESCE lets a line whose qtbaixa was never set start from zero. baixa stays as it was, so
    // the line remains open.
    Stmt up(db, cache, QStringLiteral("UPDATE %1 SET qtbaixa = COALESCE(qtbaixa, 0) + :m WHERE nreg = :n").arg(table));
    up->bind({{QStringLiteral(":m"), m}, {QStringLiteral(":n"), nreg}}).exec();
    return m;
}

// Lowers the product's ordered quantity in the branch by the quantity settled, never below zero.
// Example: qtped 3 and by 5 give 0. The same value is bound to :q1 and :q2, so each placeholder
// name appears only once in the statement.
void lowerOrdered(db::Connection& db, core::StatementCache* cache, const QString& nbook, const QString& filial, int by) {
    if (by <= 0) return;
    Stmt up(db, cache, QStringLiteral("UPDATE estoque SET qtped = CASE WHEN COALESCE(qtped, 0) - :q1 < 0 THEN 0 "
                                      "ELSE COALESCE(qtped, 0) - :q2 END WHERE nbook = :b AND filial = :f"));
    up->bind({{QStringLiteral(":q1"), by}, {QStringLiteral(":q2"), by}, {QStringLiteral(":b"), nbook},
              {QStringLiteral(":f"), filial}})
        .exec();
}

// The first column of every row as an int, in the query's order; an empty result gives an empty
// list.
QList<int> keys(db::Query& q) {
    QList<int> out;
    while (q.next()) out << q.value(0).toInt();
    return out;
}

}  // namespace

// Runs only when the session mode starts with "Compra" or "Consig", or is exactly "Vale/Compra".
// The line's list price is converted by cambio. When it is above the stored list price of a
// product whose NCM starts with "49", the list price is raised and cadlocal is marked. The sale
// price is then recomputed unless the product's flagpr locks it. The average cost is recomputed in
// every case and written back to line.PRCUSTO.
void UpdateProductPricesOnPurchase(core::AppContext& ctx, AuxPed& line, const QString& op, const QString& cliforn,
                                   double cambio, core::StatementCache* cache, bool temSincRawe) {
    const core::Session& s = ctx.session();
    const QString mode6 = s.Op.left(6);
    if (mode6 != QLatin1String("Compra") && mode6 != QLatin1String("Consig") && s.Op != QLatin1String("Vale/Compra")) return;
    db::Connection& db = ctx.db();
    // A zero exchange rate is read as 1, so the divisions below never divide by zero.
    if (cambio == 0) cambio = 1;

    Stmt lv(db, cache, QStringLiteral("SELECT l.list, l.sellpr, l.prcusto, l.flagpr, l.publisher, t.classfisc, "
                                      "e.disp, e.exame, e.dp, e.ev FROM livros l "
                                      "LEFT JOIN tipo_produto t ON t.codigo = l.tpprod "
                                      "LEFT JOIN estoque e ON e.nbook = l.nbook AND e.filial = :f WHERE l.nbook = :b"));
    lv->bind({{QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":b"), line.NBOOK}}).exec();
    // With no product row nothing is written, and line.PRCUSTO keeps its value.
    if (!lv->next()) return;
    Money list = lv->money(QStringLiteral("list"));
    Money sellpr = lv->money(QStringLiteral("sellpr"));
    const Money prcusto = lv->money(QStringLiteral("prcusto"));
    const bool locked = lv->flag(QStringLiteral("flagpr"));
    // An NCM on the line wins over the class of the product's type.
    const QString ncm = line.NCM.isEmpty() ? lv->str(QStringLiteral("classfisc")) : line.NCM;
    const QString publisher = lv->str(QStringLiteral("publisher"));
    // The row was read after this line's own stock movement: take that movement off to get the stock
    // the old cost stood for.
    const StockDeltas d = StockCounterDeltas(op, line.OPANT, s.vES, s.vTipoCF, cliforn, line.QTDE);
    // When d.none is set, the operation moves no counters, so the stock read is used as it is.
    const int stockBefore = lv->toInt(QStringLiteral("disp")) + lv->toInt(QStringLiteral("exame")) +
                            lv->toInt(QStringLiteral("dp")) + lv->toInt(QStringLiteral("ev")) -
                            (d.none ? 0 : d.disp + d.exame + d.dp + d.ev);

    bool cadlocal = false;
    const Money bought = line.PRLISTA.divBy(cambio);
    // Example: stored list 18, line PRLISTA 40 at cambio 2 gives bought 20. The NCM starts with
    // "49", so list becomes 20.
    if (list < bought && ncm.startsWith(QLatin1String("49"))) {
        if (!locked) {
            double factor = 1;
            // The publisher's multiplier is read from the supplier's ddd field, with a comma
            // accepted as the decimal mark. Example: "1,5" and bought 20 give sellpr 30. An empty
            // or non-numeric value keeps factor 1, so sellpr equals bought.
            const QString ddd = db.scalar(QStringLiteral("SELECT ddd FROM cliforn WHERE codigo = :p AND tipo = 'F'"),
                                          {{QStringLiteral(":p"), publisher}})
                                    .toString()
                                    .trimmed();
            bool ok = false;
            const double f = QString(ddd).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ddd.isEmpty() && ok) factor = f;
            sellpr = bought * factor;
        }
        list = bought;
        cadlocal = true;
    }
    Money cost;
    // Weighted average over the stock before the entry. Example: prcusto 10, stock 5, line VALOR
    // 40 and QTDE 2 give (50 + 40) / 7, about 12.86. With no earlier cost or no stock, the line's
    // unit price is the cost.
    if (prcusto > Money() && stockBefore > 0)
        cost = (prcusto * int64_t(stockBefore) + line.VALOR).divBy(stockBefore + line.QTDE);
    else
        cost = line.PRUNIT;
    // cadlocal is only ever set to 'S' here; otherwise the stored value is kept. disc always takes
    // the line's discount.
    Stmt up(db, cache, QStringLiteral("UPDATE livros SET list = :l, sellpr = :s, prcusto = :c, disc = :d, "
                                      "cadlocal = CASE WHEN :cl = 1 THEN 'S' ELSE cadlocal END WHERE nbook = :b"));
    up->bind({{QStringLiteral(":l"), QVariant::fromValue(list)},
              {QStringLiteral(":s"), QVariant::fromValue(sellpr)},
              {QStringLiteral(":c"), QVariant::fromValue(cost)},
              {QStringLiteral(":d"), line.DESCONTO},
              {QStringLiteral(":cl"), cadlocal ? 1 : 0},
              {QStringLiteral(":b"), line.NBOOK}})
        .exec();
    // The portals that offer the product take the new prices.
    if (cadlocal) core::UpdateMarketplaceStock(ctx, line.NBOOK, publisher, kPriceChangedPortalState, temSincRawe);
    line.PRCUSTO = cost;
}

// Matches the session mode exactly (no prefix test, unlike the price update). Kind "I" means no
// supplier-order line was found. "P" means the list prices differ, and "D" means only the unit
// prices differ. Prices are compared as two-decimal strings, so differences below a cent count as
// equal, and equal prices add nothing to out.
void RecordSupplierOrderPriceDifference(core::AppContext& ctx, const AuxPed& line, QList<PriceDifference>& out,
                                        core::StatementCache* cache) {
    const QString& mode = ctx.session().Op;
    if (mode != QLatin1String("Compra") && mode != QLatin1String("Vale/Compra") && mode != QLatin1String("Consig")) return;
    PriceDifference d;
    d.nbook = line.NBOOK;
    d.qtde = line.QTDE;
    d.prlista = line.PRLISTA;
    d.prunit = line.PRUNIT;
    bool found = false;
    if (line.NREGANT > 0) {
        Stmt q(ctx.db(), cache, QStringLiteral("SELECT prlista, prunit FROM pedfor WHERE nreg = :n"));
        q->bind(QStringLiteral(":n"), line.NREGANT).exec();
        if (q->next()) {
            found = true;
            d.nregant = line.NREGANT;
            d.prlistaPed = q->money(QStringLiteral("prlista"));
            d.prunitPed = q->money(QStringLiteral("prunit"));
        }
    }
    if (!found) {
        d.tipo = QStringLiteral("I");
    } else if (d.prlista.toString(2) != d.prlistaPed.toString(2)) {
        d.tipo = QStringLiteral("P");
    } else if (d.prunit.toString(2) != d.prunitPed.toString(2)) {
        d.tipo = QStringLiteral("D");
    } else {
        return;
    }
    out.append(d);
}

// Inserts one di row, tied to nreg and nped, for each declaration whose nint equals the line's. No
// match writes nothing, and several matches write several rows.
void LinkImportDeclaration(core::AppContext& ctx, const AuxPed& line, const QList<ImportDeclaration>& declarations,
                           int nreg, int nped) {
    for (const ImportDeclaration& x : declarations) {
        if (x.nint != line.NINT) continue;
        ctx.db().execute(
            QStringLiteral("INSERT INTO di (nreg, nped, nint, di, dtdi, uf, dtdesemb, locdesemb, codexp, adicao, seqadicao, "
                           "codfab, vldesc, tpviatransp, vafrmm, tpintermedio, cnpj, ufterceiro, ndraw) VALUES (:nreg, "
                           ":nped, :nint, :di, :dtdi, :uf, :dtdesemb, :loc, :codexp, :adicao, :seq, :codfab, :vldesc, :via, "
                           ":vafrmm, :inter, :cnpj, :ufter, :ndraw)"),
            {{QStringLiteral(":nreg"), nreg}, {QStringLiteral(":nped"), nped}, {QStringLiteral(":nint"), x.nint},
             {QStringLiteral(":di"), x.di}, {QStringLiteral(":dtdi"), x.dtdi}, {QStringLiteral(":uf"), x.uf},
             {QStringLiteral(":dtdesemb"), x.dtdesemb}, {QStringLiteral(":loc"), x.locdesemb},
             {QStringLiteral(":codexp"), x.codexp}, {QStringLiteral(":adicao"), x.adicao},
             {QStringLiteral(":seq"), x.seqadicao}, {QStringLiteral(":codfab"), x.codfab},
             {QStringLiteral(":vldesc"), QVariant::fromValue(x.vldesc)}, {QStringLiteral(":via"), x.tpviatransp},
             {QStringLiteral(":vafrmm"), QVariant::fromValue(x.vafrmm)}, {QStringLiteral(":inter"), x.tpintermedio},
             {QStringLiteral(":cnpj"), x.cnpj}, {QStringLiteral(":ufter"), x.ufterceiro},
             {QStringLiteral(":ndraw"), x.ndraw}});
    }
}

// The branches are tried in the numbered order, and the first that matches does all the work and
// returns. flags reports to the caller whether a reservation or a quote line was touched.
void SettlePreviousOperation(core::AppContext& ctx, const QString& op, const QString& lineTable, const AuxPed& line,
                             const QString& cliforn, SettleFlags& flags, core::StatementCache* cache) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    // The table name is spliced into the SQL text, so it goes through CheckedLineTable first.
    const QString table = CheckedLineTable(lineTable);
    // The dialect's row-lock suffix, appended to the reads of lines that are then updated.
    const QString lock = db::DialectSql::forUpdate(db.dialect());

    // 1. A purchase replacing an earlier purchase: the earlier line gives up the bought quantity, so the
    //    goods are not counted twice in the purchase history.
    if (op == QLatin1String("6") && line.OPANT == QLatin1String("6")) {
        db::Query q(db, QStringLiteral("SELECT qtde, nped FROM movfor WHERE nreg = :n") + lock);
        q.bind(QStringLiteral(":n"), line.NREGANT).exec();
        // When the earlier purchase line is gone, nothing is changed or logged.
        if (!q.next()) return;
        const int qtde = q.toInt(QStringLiteral("qtde"));
        // Example: earlier qtde 10 and line QTDE 4 leave 6. A QTDE of 10 or more deletes the
        // earlier line.
        if (line.QTDE < qtde) {
            db.execute(QStringLiteral("UPDATE movfor SET qtde = qtde - :q WHERE nreg = :n"),
                       {{QStringLiteral(":q"), line.QTDE}, {QStringLiteral(":n"), line.NREGANT}});
        } else {
            db.execute(QStringLiteral("DELETE FROM movfor WHERE nreg = :n"), {{QStringLiteral(":n"), line.NREGANT}});
        }
        qCInfo(lcSave) << "purchase line" << line.NREGANT << "of order" << q.toInt(QStringLiteral("nped"))
                       << "replaced by" << line.QTDE << "units of" << line.NBOOK;
        return;
    }

    // 2. Receipts against supplier orders.
    if (op == QLatin1String("5") || op == QLatin1String("6")) {
        QList<int> candidates;
        // With no earlier operation named, every open line of the product in an order whose header
        // env is 'E' is a candidate, oldest nreg first.
        if (line.OPANT.isEmpty()) {
            db::Query q(db, QStringLiteral("SELECT l.nreg FROM pedfor l JOIN ctrped c ON c.nped = l.nped WHERE l.nbook = :b "
                                           "AND COALESCE(l.baixa, '') = '' AND c.env = 'E' ORDER BY l.nreg"));
            q.bind(QStringLiteral(":b"), line.NBOOK).exec();
            candidates = keys(q);
        } else {
            // The named line comes first. Only when the receipt exceeds its remainder do the
            // product's other open lines join. Example: remaining 3 and QTDE 5 settle 3 there and
            // offer the other 2 to the next lines.
            candidates << line.NREGANT;
            db::Query r(db, QStringLiteral("SELECT qtde - COALESCE(qtbaixa, 0) FROM pedfor WHERE nreg = :n"));
            r.bind(QStringLiteral(":n"), line.NREGANT).exec();
            const int remaining = r.next() ? r.value(0).toInt() : 0;
            if (line.QTDE > remaining) {
                db::Query q(db, QStringLiteral("SELECT nreg FROM pedfor WHERE nbook = :b AND nped > 0 AND "
                                               "COALESCE(baixa, '') = '' AND nreg <> :n ORDER BY nreg"));
                q.bind({{QStringLiteral(":b"), line.NBOOK}, {QStringLiteral(":n"), line.NREGANT}}).exec();
                candidates += keys(q);
            }
        }
        // m is what is still unsettled. qtped drops only by the quantity actually settled, so a
        // receipt with no open order line leaves qtped as it was.
        int m = line.QTDE;
        for (int nreg : candidates) {
            if (m < 1) break;
            m -= settleLine(db, cache, QStringLiteral("pedfor"), nreg, m, op);
        }
        lowerOrdered(db, cache, line.NBOOK, s.vFilial, line.QTDE - m);
        return;
    }

    // 3. Delivery of a future-delivery sale.
    if (op == QLatin1String("J")) {
        // The settled quantity is not checked here. The origin of the future-delivery line (a
        // quote when its opant is "O", else a reservation) is then settled with code "F".
        settleLine(db, cache, QStringLiteral("movcli"), line.NREGANT, line.QTDE, QStringLiteral("J"));
        db::Query q(db, QStringLiteral("SELECT nregant, opant FROM movcli WHERE nreg = :n"));
        q.bind(QStringLiteral(":n"), line.NREGANT).exec();
        if (q.next() && q.toInt(QStringLiteral("nregant")) > 0) {
            const int origin = q.toInt(QStringLiteral("nregant"));
            const bool fromQuote = q.str(QStringLiteral("opant")) == QLatin1String("O");
            const QString originTable = fromQuote ? QStringLiteral("orc") : QStringLiteral("reserva");
            settleLine(db, cache, originTable, origin, line.QTDE, QStringLiteral("F"));
            (fromQuote ? flags.quote : flags.reservation) = true;
            // This extra marking depends on this line's OPANT, while the origin table depends on
            // the future-delivery line's opant. On a quote it also zeroes qtsep.
            if (line.OPANT == QLatin1String("O"))
                db.execute(QStringLiteral("UPDATE %1 SET env = 1%2 WHERE nreg = :n")
                               .arg(originTable, fromQuote ? QStringLiteral(", qtsep = 0") : QString()),
                           {{QStringLiteral(":n"), origin}});
        }
        return;
    }

    // 4. Transfer out serving a supplier or branch order.
    if (s.Op == QStringLiteral("Transf.Saída") && !line.OPANT.isEmpty()) {
        // A supplier-order line served by a transfer out is only marked sent; its quantities are
        // not settled.
        if (line.OPANT == QLatin1String("P")) {
            db.execute(QStringLiteral("UPDATE pedfor SET env = 1 WHERE nreg = :n"), {{QStringLiteral(":n"), line.NREGANT}});
            return;
        }
        db::Query q(db, QStringLiteral("SELECT nped, qtde, filial FROM pedfil WHERE nreg = :n") + lock);
        q.bind(QStringLiteral(":n"), line.NREGANT).exec();
        // Example: a branch-order line of 10 served with 4 becomes a closed line of 4, and a new
        // open line of 6 keeps the same nped, prices of this line and the original's filial.
        if (q.next() && q.toInt(QStringLiteral("qtde")) > line.QTDE) {
            // The rest stays asked for in a line of its own.
            db.execute(QStringLiteral("UPDATE pedfil SET qtde = :q WHERE nreg = :n"),
                       {{QStringLiteral(":q"), line.QTDE}, {QStringLiteral(":n"), line.NREGANT}});
            db.execute(QStringLiteral("INSERT INTO pedfil (nped, nbook, qtde, prlista, prunit, di, qtbaixa, filial, env, qtsep) "
                                      "VALUES (:p, :b, :q, :pl, :pu, :di, 0, :f, 0, 0)"),
                       {{QStringLiteral(":p"), q.toInt(QStringLiteral("nped"))}, {QStringLiteral(":b"), line.NBOOK},
                        {QStringLiteral(":q"), q.toInt(QStringLiteral("qtde")) - line.QTDE},
                        {QStringLiteral(":pl"), QVariant::fromValue(line.PRLISTA)},
                        {QStringLiteral(":pu"), QVariant::fromValue(line.PRUNIT)}, {QStringLiteral(":di"), line.DI},
                        {QStringLiteral(":f"), q.value(QStringLiteral("filial"))}});
        }
        // The served line is closed with 'T' whether or not it was split.
        db.execute(QStringLiteral("UPDATE pedfil SET baixa = 'T', qtsep = 0, env = 1 WHERE nreg = :n"),
                   {{QStringLiteral(":n"), line.NREGANT}});
        return;
    }

    // 5. Transfer in: the branch orders this entry serves.
    if (s.Op == QLatin1String("Trf Entrada")) {
        int m = line.QTDE;
        // A named branch-order line is the only one settled. Otherwise the product's open lines in
        // orders of this party are taken oldest first.
        if (line.NREGANT > 0) {
            m -= settleLine(db, cache, QStringLiteral("pedfil"), line.NREGANT, m, op);
        } else {
            db::Query q(db, QStringLiteral("SELECT l.nreg FROM pedfil l JOIN ctrped c ON c.nped = l.nped WHERE l.nbook = :b "
                                           "AND COALESCE(l.baixa, '') = '' AND c.cliforn = :c ORDER BY l.nreg"));
            q.bind({{QStringLiteral(":b"), line.NBOOK}, {QStringLiteral(":c"), cliforn}}).exec();
            for (int nreg : keys(q)) {
                if (m < 1) break;
                m -= settleLine(db, cache, QStringLiteral("pedfil"), nreg, m, op);
            }
        }
        lowerOrdered(db, cache, line.NBOOK, s.vFilial, line.QTDE - m);
        return;
    }

    // 6. Any other earlier line: a reservation, quote, supplier-order or document line.
    const QString origin = line.OPANT == QLatin1String("R")   ? QStringLiteral("reserva")
                           : line.OPANT == QLatin1String("O") ? QStringLiteral("orc")
                           : line.OPANT == QLatin1String("P") ? QStringLiteral("pedfor")
                                                              : table;
    const bool quote = origin == QLatin1String("orc");
    Stmt q(db, cache, QStringLiteral("SELECT nbook, nped, qtde, COALESCE(qtbaixa, 0) AS qtbaixa%1 FROM %2 WHERE nreg = :n%3")
                          .arg(quote ? QStringLiteral(", COALESCE(qtsep, 0) AS qtsep") : QString(), origin, lock));
    q->bind(QStringLiteral(":n"), line.NREGANT).exec();
    // A missing line, or one of another product, changes nothing and sets no flag.
    if (!q->next() || q->str(QStringLiteral("nbook")) != line.NBOOK) return;
    if (line.OPANT == QLatin1String("R")) flags.reservation = true;
    if (quote) flags.quote = true;
    const int qtde = q->toInt(QStringLiteral("qtde"));
    const int originNped = q->toInt(QStringLiteral("nped"));
    const int qtsep = quote ? q->toInt(QStringLiteral("qtsep")) : 0;
    // Example: qtde 5, qtbaixa 3 and line QTDE 4 give 7, so the line closes with qtbaixa 5.
    // Operations that CodeIn finds in "21E" stamp "F"; the others stamp their own code.
    const int newSettled = q->toInt(QStringLiteral("qtbaixa")) + line.QTDE;
    const bool closes = newSettled >= qtde;
    const QString code = CodeIn(op, "21E") ? QStringLiteral("F") : op;
    // Only a quote has a separated quantity to give back. Example: qtsep 2 and QTDE 4 take 2 off
    // the line and the same 2 off the branch's estoque.qtsep.
    const int takeSep = quote && qtsep > 0 ? std::min(line.QTDE, qtsep) : 0;
    db.execute(QStringLiteral("UPDATE %1 SET qtbaixa = :qb, baixa = %2%3%4 WHERE nreg = :n")
                   .arg(origin, closes ? QStringLiteral(":c") : QStringLiteral("baixa"),
                        closes && quote ? QStringLiteral(", env = 1") : QString(),
                        takeSep > 0 ? QStringLiteral(", qtsep = qtsep - :sep") : QString()),
               [&] {
                   db::Params p{{QStringLiteral(":qb"), closes ? qtde : newSettled}, {QStringLiteral(":n"), line.NREGANT}};
                   if (closes) p.push_back({QStringLiteral(":c"), code});
                   if (takeSep > 0) p.push_back({QStringLiteral(":sep"), takeSep});
                   return p;
               }());
    if (takeSep > 0)
        db.execute(QStringLiteral("UPDATE estoque SET qtsep = COALESCE(qtsep, 0) - :s WHERE nbook = :b AND filial = :f"),
                   {{QStringLiteral(":s"), takeSep}, {QStringLiteral(":b"), line.NBOOK}, {QStringLiteral(":f"), s.vFilial}});
    // Serving a quote line or an "X" line clears conf on the origin order's header.
    if (line.OPANT == QLatin1String("O") || line.OPANT == QLatin1String("X"))
        db.execute(QStringLiteral("UPDATE ctrped SET conf = NULL WHERE nped = :n"), {{QStringLiteral(":n"), originNped}});
    if (line.OPANT == QLatin1String("Q")) {
        // A symbolic consignment return also settles the consignment line it came from.
        db::Query back(db, QStringLiteral("SELECT nregant FROM %1 WHERE nreg = :n").arg(origin));
        back.bind(QStringLiteral(":n"), line.NREGANT).exec();
        // The consignment line is settled only when it is the same product as this line.
        if (back.next() && back.toInt(QStringLiteral("nregant")) > 0) {
            const int consig = back.toInt(QStringLiteral("nregant"));
            db::Query c(db, QStringLiteral("SELECT nbook FROM movfor WHERE nreg = :n"));
            c.bind(QStringLiteral(":n"), consig).exec();
            if (c.next() && c.str(QStringLiteral("nbook")) == line.NBOOK)
                settleLine(db, cache, QStringLiteral("movfor"), consig, line.QTDE, op);
        }
    }
}

// Finishes the party's reservation headers that are not yet finished (env 'E', empty or null) and
// have no open reservation line. A header with no lines at all also meets the NOT EXISTS test.
// atualizar and dtatual are stamped as well.
void CloseSettledReservations(core::AppContext& ctx, const QString& cliforn) {
    // Only reservation headers: a quote of the customer is closed by its own rules.
    ctx.db().execute(
        QStringLiteral("UPDATE ctrped SET env = 'F', atualizar = 'S', dtatual = :now WHERE cliforn = :c AND op = 'R' "
                       "AND (env = 'E' OR env = '' OR env IS NULL) AND NOT EXISTS (SELECT 1 FROM reserva r WHERE "
                       "r.nped = ctrped.nped AND COALESCE(r.baixa, '') = '')"),
        {{QStringLiteral(":now"), ctx.clock().pegaDataHora()}, {QStringLiteral(":c"), cliforn}});
}

namespace {

// A quote header as status reporting needs it. An nsite above zero marks an order placed on the
// site.
struct WebQuote {
    int nped = 0;
    qint64 nsite = 0;
    QString usuario, vendedor;
};

// Runs the given header query and collects the rows in its order.
QList<WebQuote> quoteHeaders(db::Connection& db, const QString& sql, const db::Params& p) {
    db::Query q(db, sql);
    q.bind(p).exec();
    QList<WebQuote> out;
    while (q.next())
        out.append({q.toInt(QStringLiteral("nped")), q.toLong(QStringLiteral("nsite")), q.str(QStringLiteral("usuario")),
                    q.str(QStringLiteral("vendedor"))});
    return out;
}

}  // namespace

// Both steps run in one transaction that commits at the end. Finished quotes get the invoiced site
// status, and quotes this order served that stay open get the partly-invoiced status.
void CloseFulfilledCustomerQuotes(core::AppContext& ctx, const AuxCtr& ctr, int nped) {
    db::Connection& db = ctx.db();
    const QString lock = db::DialectSql::forUpdate(db.dialect());
    db::Transaction tx(db);

    // The web order's status and its site log row; the note goes on the log once it is authorised.
    auto setStatus = [&](const WebQuote& w, bool finish, int status) {
        // Every header gets atualizar 'S', and env 'F' only when finishing. Only a site order gets
        // stsite and a log row.
        const bool web = w.nsite > 0;
        db.execute(QStringLiteral("UPDATE ctrped SET %1atualizar = 'S'%2 WHERE nped = :n")
                       .arg(finish ? QStringLiteral("env = 'F', ") : QString(), web ? QStringLiteral(", stsite = :st") : QString()),
                   web ? db::Params{{QStringLiteral(":n"), w.nped}, {QStringLiteral(":st"), status}}
                       : db::Params{{QStringLiteral(":n"), w.nped}});
        if (!web) return;
        core::WriteSiteStatusLog(ctx, status, w.nsite, w.nped, w.usuario, w.vendedor, ctr.TPNF, ctr.SERIE, ctr.NF);
        // The invoice is put on the log only for a numbered note that InvoiceStatus accepts,
        // inside a nested transaction that is committed or rolled back on its own.
        if (ctr.NF > 0 && core::InvoiceStatus(ctx, ctr.NF, ctr.SERIE, ctr.TPNF)) {
            // Best effort: a failed stamp leaves the log as it was and keeps the rest of the work.
            db::Transaction sp(db);
            if (core::SetSiteLogInvoice(ctx, w.nsite, ctr.NF, ctr.SERIE, w.vendedor, ctr.TPNF)) sp.commit();
            else sp.rollback();
        }
    };

    // 1. Quotes of the customer turned into orders with no line left reserved are finished.
    const QList<WebQuote> done = quoteHeaders(
        db,
        QStringLiteral("SELECT c.nped, c.nsite, c.usuario, c.vendedor FROM ctrped c WHERE c.cliforn = :c AND c.op = 'O' "
                       "AND c.env = 'P' AND NOT EXISTS (SELECT 1 FROM orc o WHERE o.nped = c.nped AND o.env = 1 "
                       "AND o.baixa = 'R') ORDER BY c.nped") + lock,
        {{QStringLiteral(":c"), ctr.CLIFORN}});
    // Step 1 covers all of the customer's quotes, not only those this order came from.
    for (const WebQuote& w : done) setStatus(w, true, kSiteStatusInvoiced);

    // 2. The quotes this order's lines come from that stay open are sent again (a web order of its
    //    own reports its status itself). Only lines that name a quote line as their origin count.
    if (ctr.NSITE <= 0) {
        const QList<WebQuote> served = quoteHeaders(
            db,
            QStringLiteral("SELECT c.nped, c.nsite, c.usuario, c.vendedor FROM ctrped c WHERE c.op = 'O' AND c.env = 'P' "
                           "AND c.nped IN (SELECT o.nped FROM orc o JOIN movcli m ON m.nregant = o.nreg "
                           "WHERE m.nped = :n AND m.opant = 'O') ORDER BY c.nped") + lock,
            {{QStringLiteral(":n"), nped}});
        for (const WebQuote& w : served) setStatus(w, false, kSiteStatusPartlyInvoiced);
    }
    tx.commit();
}

}  // namespace zc::orders
