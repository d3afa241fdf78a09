/*
 * Empties an event computer's data in two ways, each inside one db::Transaction that is committed
 * only at the end of a complete run. ZeraCongresso reads every product of the session's branch
 * with nonzero available stock and prices it at its list price. It writes all of them as one
 * branch stock document, zeroes the branch stock, closes pending quotes and order controls, and
 * deletes the orders of no value with their lines. ZeraTudo trims the numbered tables to their
 * last row, empties a fixed list of tables, deletes the products below code "Z" and rewrites the
 * first character of the base profile. Both report progress through an optional callback as
 * position and maximum.
 */
#include "events/EventClose.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "orders/StockAdjustmentDocument.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <vector>

namespace zc::events {

ZeraOutcome ZeraCongresso(core::AppContext& ctx, const ZeraProgress& progress) {
    db::Connection& db = ctx.db();
    const QString filial = ctx.session().vFilial;
    db::Transaction tx(db);
    std::vector<orders::AdjustmentLine> lines;
    Money total;
    {
        // Rows come ordered by product code, so the document's lines and the progress follow that
        // order; disp <> 0 also takes negative balances, which become lines of negative quantity.
        db::Query q(db, QStringLiteral("SELECT est.nbook, est.disp, livros.tpprod, livros.list, livros.prcusto, livros.di, "
                                       "livros.publisher FROM estoque est INNER JOIN livros ON est.filial = :f AND "
                                       "est.nbook = livros.nbook WHERE est.disp <> 0 ORDER BY est.nbook"));
        q.bind(QStringLiteral(":f"), filial).exec();
        while (q.next()) {
            orders::AdjustmentLine l;
            l.nbook = q.str(QStringLiteral("nbook"));
            l.qtde = q.toInt(QStringLiteral("disp"));
            l.tpprod = q.str(QStringLiteral("tpprod"));
            l.di = q.str(QStringLiteral("di"));
            l.prlista = l.prunit = q.money(QStringLiteral("list"));
            l.prcusto = q.money(QStringLiteral("prcusto"));
            l.shortn = q.str(QStringLiteral("publisher"));   // the code; the short name is read below
            lines.push_back(l);
        }
    }
    // With no stock to write off nothing else runs: quotes, order controls and value-less orders
    // stay as they were, and nothing is committed.
    if (lines.empty()) return ZeraOutcome::NoStock;
    const int count = int(lines.size());
    for (int i = 0; i < count; ++i) {
        orders::AdjustmentLine& l = lines[size_t(i)];
        // The publisher code held in shortn becomes its short name here, in a second pass after
        // the reading query's scope has ended.
        l.shortn = core::PublisherShortName(db, l.shortn);
        const Money value = l.prunit * int64_t(l.qtde);
        // The total keeps full precision while vlvenda is truncated to two places: a unit price of
        // 3.3333 for 3 units adds 9.9999 to the total and gives vlvenda 9.99.
        l.vlvenda = value.truncated(2);
        total += value;
        if (progress) progress(i + 1, count);
    }
    orders::WriteBranchStockDocument(ctx, QStringLiteral("C"), QStringLiteral("S"), QStringLiteral("Zera Congresso"), total,
                                     ctx.clock().pegaDataHora(), lines);
    // Only the stock update is limited to the branch; the quote and order-control updates touch
    // every row that matches their conditions.
    db.execute(QStringLiteral("UPDATE estoque SET disp = 0 WHERE filial = :f"), {{QStringLiteral(":f"), filial}});
    db.execute(QStringLiteral("UPDATE orc SET baixa = 'C' WHERE baixa = 'R' OR env = 0"));
    db.execute(QStringLiteral("UPDATE ctrped SET env = 'F', atualizar = 'N' WHERE env = 'P' OR env IS NULL OR env = ''"));
    // Orders of no value, in every branch, go with their lines (of whichever line table holds them).
    const QString noValue = QStringLiteral("SELECT nped FROM ctr WHERE vlped IS NULL OR vlped = 0");
    // The lines go first because the subquery finds the value-less orders in ctr; deleting ctr
    // first would leave these lines behind.
    for (const char* t : {"movcli", "movfor", "movfil"})
        db.execute(QStringLiteral("DELETE FROM %1 WHERE nped IN (%2)").arg(QLatin1String(t), noValue));
    db.execute(QStringLiteral("DELETE FROM ctr WHERE vlped IS NULL OR vlped = 0"));
    tx.commit();
    return ZeraOutcome::Done;
}

void ZeraTudo(core::AppContext& ctx, const ZeraProgress& progress) {
    db::Connection& db = ctx.db();
    // The loops below advance 44 steps (6 numbered tables, 13 emptied tables, 25 letters from B to
    // Z), and the last report jumps straight to 46 of 46.
    constexpr int kSteps = 46;
    int step = 0;
    const auto advance = [&] {
        if (progress) progress(++step, kSteps);
    };
    db::Transaction tx(db);
    // The numbered tables keep their highest row, so new documents go on numbering after it.
    const std::pair<const char*, const char*> numbered[] = {{"ctrped", "nped"}, {"orc", "nreg"},    {"ctr", "nped"},
                                                            {"movcli", "nreg"}, {"movfin", "nreg"}, {"caixa", "nreg"}};
    for (const auto& [table, key] : numbered) {
        const QString t = QLatin1String(table), k = QLatin1String(key);
        const QVariant top = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(k, t));
        // An empty table gives a null maximum and is left untouched; otherwise only the rows with
        // the highest key stay.
        if (!top.isNull()) db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 < :m").arg(t, k), {{QStringLiteral(":m"), top}});
        advance();
    }
    for (const char* t : {"movfor", "movfil", "estoque", "nfiscal", "reserva", "credcl", "ctrrec", "recibos", "ctrcx", "logus",
                          "auditoria", "sgrsup", "agrfin"}) {
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        advance();
    }
    // The products in steps by the first letter of their code; codes from "Z" on stay.
    for (char c = 'B'; c <= 'Z'; ++c) {
        db.execute(QStringLiteral("DELETE FROM livros WHERE nbook < :c"), {{QStringLiteral(":c"), QString(QLatin1Char(c))}});
        advance();
    }
    // The event-computer profile: customers open as event customers; the other switches stay.
    const QString obs = db.scalar(QStringLiteral("SELECT obs FROM base")).toString();
    // Only the first character of obs is replaced, so an empty obs becomes just "5".
    db.execute(QStringLiteral("UPDATE base SET obs = :o"), {{QStringLiteral(":o"), QStringLiteral("5") + obs.mid(1)}});
    if (progress) progress(kSteps, kSteps);
    tx.commit();
}

}  // namespace zc::events
