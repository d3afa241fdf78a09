/*
 * Loads the lines of one supplier order, adds each line's supply and demand figures for the
 * branch, and writes back the quantities the buyer changed. AnalyseSupplierOrder reads the pedfor
 * lines, runs aggregate queries per product and sorts the rows by title. SetAnalysisQuantity
 * recomputes a row's value and difference after an edit. SaveSupplierOrderAnalysis compares each
 * row's qtde with its stored quantity to decide which lines to touch, then rewrites the order's
 * total in ctrped.
 */
#include "purchasing/SupplierOrderAnalysis.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/SupplierOrderCommon.h"

#include <algorithm>
#include <cstdlib>

namespace zc::purchasing {

namespace {

// Reads the first column of the statement as an int; every supply, demand and stock figure below
// goes through it.
int analysisSum(db::Connection& db, const QString& sql, const db::Params& p) { return db.scalar(sql, p).toInt(); }

}  // namespace

// Example: prunit 12.50 and qtde 4 give vlvenda 50.00; with disp 3, qtped 2 and estmin 6, ev is 3,
// the surplus left after this order (negative when short).
void SetAnalysisQuantity(AnalysisRow& row, int qtde) {
    row.qtde = qtde;
    row.vlvenda = core::RoundValue(row.prunit * int64_t(qtde), 2);
    row.ev = row.qtde + row.disp + row.qtped - row.estmin;
}

QList<AnalysisRow> AnalyseSupplierOrder(core::AppContext& ctx, int nped) {
    db::Connection& db = ctx.db();
    const QString b = ctx.session().vFilial;
    QList<AnalysisRow> out;
    db::Query q(db, QStringLiteral("SELECT nreg, nbook, qtde, prlista, prunit, desconto, vlvenda FROM pedfor WHERE nped = :n ORDER BY nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    while (q.next()) {
        AnalysisRow r;
        r.nreg = q.toInt(QStringLiteral("nreg"));
        r.nbook = q.str(QStringLiteral("nbook"));
        // stored keeps the loaded quantity so that the save writes only the rows whose qtde
        // differs.
        r.qtde = r.stored = q.toInt(QStringLiteral("qtde"));
        r.prlista = q.money(QStringLiteral("prlista"));
        r.prunit = q.money(QStringLiteral("prunit"));
        r.desconto = q.toDouble(QStringLiteral("desconto"));
        r.vlvenda = q.money(QStringLiteral("vlvenda"));
        out << r;
    }
    for (AnalysisRow& r : out) {
        const db::Params p = {{QStringLiteral(":p"), r.nbook}, {QStringLiteral(":b"), b}};
        const db::Params pn = {{QStringLiteral(":p"), r.nbook}, {QStringLiteral(":b"), b}, {QStringLiteral(":n"), nped}};
        // Queued lines (nped 0) raised by this branch that are not yet in any order.
        const int a = analysisSum(db, QStringLiteral("SELECT SUM(qtde) FROM pedfor WHERE nped = 0 AND nbook = :p AND filorigem = :b"), p);
        // Unsent (env null) supplier orders of the branch other than this one, plus unsent branch
        // orders; only the part not yet received (qtde minus qtbaixa) counts.
        const int bOpen =
            analysisSum(db, QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfor l JOIN ctrped c ON c.nped = l.nped "
                                           "WHERE l.nbook = :p AND c.nped <> :n AND c.env IS NULL AND c.filial = :b"), pn) +
            analysisSum(db, QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfil l JOIN ctrped c ON c.nped = l.nped "
                                           "WHERE l.nbook = :p AND c.env IS NULL AND c.filial = :b"), p);
        // Sent orders (env 'E') whose lines have no baixa mark, again counting only the quantity
        // not yet received.
        const int s =
            analysisSum(db, QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfor l JOIN ctrped c ON c.nped = l.nped "
                                           "WHERE l.nbook = :p AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.filial = :b"), p) +
            analysisSum(db, QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfil l JOIN ctrped c ON c.nped = l.nped "
                                           "WHERE l.nbook = :p AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.filial = :b"), p);
        // Demand is the sum of three parts: reservations on the branch's sent orders, sent branch
        // orders addressed to this branch (cliforn is the branch code), and the branch's quote
        // lines marked 'R'.
        const int demand =
            analysisSum(db, QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM reserva l JOIN ctrped c ON c.nped = l.nped "
                                           "WHERE l.nbook = :p AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.filial = :b"), p) +
            analysisSum(db, QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfil l JOIN ctrped c ON c.nped = l.nped "
                                           "WHERE l.nbook = :p AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.cliforn = :b"), p) +
            analysisSum(db, QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM orc l JOIN ctrped c ON c.nped = l.nped "
                                           "WHERE l.nbook = :p AND l.baixa = 'R' AND c.filial = :b"), p);
        const OrderProduct lv = ReadOrderProduct(db, r.nbook);
        r.title = core::ProductDisplayLine(ctx, lv.author, lv.title, lv.edition, lv.ano);
        r.publisher = core::PublisherShortName(db, lv.publisher);
        r.di = lv.di;
        r.tpprod = lv.tpprod;
        r.disp = analysisSum(db, QStringLiteral("SELECT COALESCE(disp, 0) + COALESCE(dp, 0) FROM estoque WHERE nbook = :p AND filial = :b"), p);
        // estmin holds demand here, not a minimum stock, so ev compares the order against the open
        // demand.
        r.estmin = demand;
        r.qtped = s + a + bOpen;
        r.ev = r.qtde + r.disp + r.qtped - r.estmin;
    }
    // A stable sort keeps lines with equal titles in nreg order.
    std::stable_sort(out.begin(), out.end(), [](const AnalysisRow& x, const AnalysisRow& y) { return x.title < y.title; });
    return out;
}

void SaveSupplierOrderAnalysis(core::AppContext& ctx, int nped, const QList<AnalysisRow>& rows) {
    db::Connection& db = ctx.db();
    Money total;
    // The total adds every row passed in, so each row's vlvenda must be current;
    // SetAnalysisQuantity keeps it in step with qtde.
    for (const AnalysisRow& r : rows) total += r.vlvenda;
    db::Transaction tx(db);
    for (const AnalysisRow& r : rows) {
        if (r.qtde == r.stored) continue;
        // Both statements also match nped, so an nreg belonging to another order is never touched.
        if (r.qtde <= 0)
            db.execute(QStringLiteral("DELETE FROM pedfor WHERE nreg = :r AND nped = :n"), {{QStringLiteral(":r"), r.nreg}, {QStringLiteral(":n"), nped}});
        else
            db.execute(QStringLiteral("UPDATE pedfor SET qtde = :q, vlvenda = :v WHERE nreg = :r AND nped = :n"),
                       {{QStringLiteral(":q"), r.qtde}, {QStringLiteral(":v"), QVariant::fromValue(r.vlvenda)},
                        {QStringLiteral(":r"), r.nreg}, {QStringLiteral(":n"), nped}});
    }
    // The order value is written in the same transaction as the line changes and committed after
    // all of them.
    db.execute(QStringLiteral("UPDATE ctrped SET vlped = :v WHERE nped = :n"), {{QStringLiteral(":v"), QVariant::fromValue(total)}, {QStringLiteral(":n"), nped}});
    tx.commit();
}

}  // namespace zc::purchasing
