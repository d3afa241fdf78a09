/*
 * Brings the branch's stock counters to an inventory count in one transaction. It reads the stock
 * rows whose counter differs from the count and the counted products with no stock row in the
 * scope. Each difference becomes a line of an entry or exit document, through readCandidates and
 * addLine. Both documents are written first, then the counters are moved by the same quantities,
 * then the commit. Publisher short names are cached and shared by both documents.
 */
#include "stock/InventoryAdjustment.h"

#include "stock/Inventory.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/StockRows.h"
#include "core/TextRoutines.h"
#include "orders/StockAdjustmentDocument.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <vector>

namespace zc::stock {

namespace {

// Observation written on both the entry and the exit document.
const QString kAdjObs = QStringLiteral("Ajuste de Estoque");

// One product compared or counted, with what a document line needs of it.
struct AdjCandidate {
    // local is the count row's shelf location, trimmed. In the counted query livros is a LEFT
    // JOIN, so the product fields can come back empty.
    QString nbook, local, di, tpprod, publisher;
    int counter = 0;       // stock counter (0 for a product counted without a stock row)
    int count = 0;         // count (an empty count is 0)
    Money prlista, prcusto;
};

// Product columns selected by both queries after their own. readCandidates reads them by name, so
// a column renamed here must be renamed there too.
const char* const kAdjProductCols = "lv.di, lv.tpprod, lv.prcusto, lv.list, lv.sellpr, lv.publisher";

// With withCounter false the qt column is never read, because the counted query's select list has
// none.
std::vector<AdjCandidate> readCandidates(core::AppContext& ctx, const QString& sql, const db::Params& params, bool withCounter) {
    std::vector<AdjCandidate> out;
    db::Query q(ctx.db(), sql);
    q.bind(params).exec();
    while (q.next()) {
        AdjCandidate c;
        c.nbook = q.str(QStringLiteral("nbook"));
        c.local = q.str(QStringLiteral("local")).trimmed();
        c.di = q.str(QStringLiteral("di"));
        c.tpprod = q.str(QStringLiteral("tpprod"));
        c.publisher = q.str(QStringLiteral("publisher"));
        c.counter = withCounter ? q.toInt(QStringLiteral("qt")) : 0;
        c.count = q.toInt(QStringLiteral("cnt"));
        const Money list = q.money(QStringLiteral("list"));
        // List price, or the sale price when the list is zero or negative. It prices both the line
        // and the document total.
        c.prlista = list > Money() ? list : q.money(QStringLiteral("sellpr"));
        c.prcusto = q.money(QStringLiteral("prcusto"));
        out.push_back(c);
    }
    return out;
}

struct AdjDocument {
    std::vector<orders::AdjustmentLine> lines;
    // products[i] belongs to lines[i], so both push_backs must stay together.
    std::vector<AdjCandidate> products;   // parallel to lines
    Money total;
};

void addLine(core::AppContext& ctx, QHash<QString, QString>& shortNames, AdjDocument& doc, const AdjCandidate& c, int qtde) {
    // Looks up each publisher only once per run, shared by the entry and the exit document.
    if (!shortNames.contains(c.publisher)) shortNames.insert(c.publisher, core::PublisherShortName(ctx.db(), c.publisher));
    orders::AdjustmentLine l;
    l.nbook = c.nbook;
    l.di = c.di;
    l.tpprod = c.tpprod;
    l.shortn = shortNames.value(c.publisher);
    l.qtde = qtde;
    l.prlista = c.prlista;
    l.prunit = c.prlista;
    l.prcusto = c.prcusto;
    // Example: prlista 12.50 and qtde 3 give 37.50. The line's vlvenda goes through RoundValue,
    // while the total adds the unrounded value.
    const Money value = c.prlista * int64_t(qtde);
    l.vlvenda = core::RoundValue(value, -2);
    doc.total += value;   // the header's value is the sum unrounded
    doc.lines.push_back(l);
    doc.products.push_back(c);
}

}  // namespace

InventoryAdjustmentResult PostInventoryAdjustment(core::AppContext& ctx, CountPlace place, int count, AdjustmentOperation op,
                                                  const std::function<void(int, int)>& progress) {
    const InventoryState st = ReadInventoryState(ctx);
    const QString filial = ctx.session().vFilial;
    const bool deposit = place == CountPlace::Deposito;
    // Incluir contagem counts for the store only. For the deposit the operation is ignored and the
    // count is always compared.
    const bool include = !deposit && op == AdjustmentOperation::IncluirContagem;
    const QString counter = deposit ? QStringLiteral("dp") : QStringLiteral("disp");
    // Any count other than 2 reads count 1.
    const QString countCol = CountColumn(place, count == 2 ? 2 : 1);

    db::Connection& db = ctx.db();
    db::Transaction tx(db);

    // Stock rows of the scope whose counter differs from the count, or that have a counter and no count.
    std::vector<AdjCandidate> diffs;
    // Skipped with Incluir contagem: counts are posted without comparing, so no exit line can
    // arise.
    if (!include) {
        db::Params p{{QStringLiteral(":f"), filial}};
        const QString scope = InventoryScopeCondition(st, QStringLiteral("lv"), p);
        // A NULL count never satisfies <>, so the second clause brings in a counter that has no
        // count. A zero counter with no count is left alone.
        diffs = readCandidates(
            ctx,
            QStringLiteral("SELECT est.nbook, est.%1 AS qt, ctg.local, ctg.%2 AS cnt, %3 FROM estoque est JOIN livros lv ON "
                           "est.nbook = lv.nbook%4 LEFT JOIN ctg ON est.nbook = ctg.nbook AND est.filial = ctg.filial WHERE "
                           "est.filial = :f AND ((est.%1 <> ctg.%2) OR (est.%1 <> 0 AND ctg.%2 IS NULL)) ORDER BY est.nbook%5")
                .arg(counter, countCol, QLatin1String(kAdjProductCols), scope,
                     // The rows stay locked until the commit: a sale saved meanwhile waits, so the
                     // counters compared are the ones brought to the count.
                     db::DialectSql::forUpdate(db.dialect()).isEmpty() ? QString() : QStringLiteral(" FOR UPDATE OF est")),
            p, true);
    }
    // Counted products with no stock row in the scope (with "Incluir contagem": every counted one).
    std::vector<AdjCandidate> counted;
    {
        db::Params p{{QStringLiteral(":f"), filial}, {QStringLiteral(":f2"), filial}};
        const QString scope = InventoryScopeCondition(st, QStringLiteral("lv2"), p);
        // Only count rows above zero are read. The subquery applies the scope, so without Incluir
        // contagem the est.qt IS NULL filter keeps products with no stock row of the branch inside
        // the scope.
        counted = readCandidates(
            ctx,
            QStringLiteral("SELECT ctg.nbook, ctg.local, ctg.%1 AS cnt, %2 FROM ctg LEFT JOIN livros lv ON lv.nbook = ctg.nbook "
                           "LEFT JOIN (SELECT est.nbook, est.filial, est.%3 AS qt FROM estoque est JOIN livros lv2 ON "
                           "est.nbook = lv2.nbook WHERE est.filial = :f2%4) est ON ctg.nbook = est.nbook AND ctg.filial = "
                           "est.filial WHERE ctg.filial = :f AND ctg.%1 > 0%5 ORDER BY ctg.nbook")
                .arg(countCol, QLatin1String(kAdjProductCols), counter, scope,
                     include ? QString() : QStringLiteral(" AND est.qt IS NULL")),
            p, false);
    }
    InventoryAdjustmentResult r;
    // Nothing to adjust: returns with posted false before any document or counter is written.
    if (diffs.empty() && counted.empty()) return r;

    QHash<QString, QString> shortNames;
    AdjDocument in, out;
    for (const AdjCandidate& c : diffs) {
        // Example: counter 5 and count 8 give an entry of 3. Counter 5 and count 2 give an exit of
        // 3. Counter 4 with no count (read as 0) gives an exit of 4.
        if (c.counter < c.count) addLine(ctx, shortNames, in, c, c.count - c.counter);
        if (c.count < c.counter) addLine(ctx, shortNames, out, c, c.counter - c.count);
    }
    // A product with no stock row enters with its whole count.
    for (const AdjCandidate& c : counted) addLine(ctx, shortNames, in, c, c.count);

    const QDateTime when = ctx.clock().pegaDataHora();
    const QString party = deposit ? QStringLiteral("DP") : QString();
    // The entry document is written even with no lines, for instance when only exits arose.
    r.entrada = orders::WriteBranchStockDocument(ctx, deposit ? QStringLiteral("G") : QStringLiteral("B"), QStringLiteral("E"), kAdjObs,
                                                 in.total, when, in.lines, party);
    // The store's exit document exists only with items; the deposit keeps both of its documents.
    if (!include && (deposit || !out.lines.empty()))
        r.saida = orders::WriteBranchStockDocument(ctx, deposit ? QStringLiteral("H") : QStringLiteral("C"), QStringLiteral("S"), kAdjObs,
                                                   out.total, when, out.lines, party);
    r.entradaItens = int(in.lines.size());
    r.saidaItens = int(out.lines.size());

    // Progress runs over the entry and exit lines together, entries first.
    const int total = r.entradaItens + r.saidaItens;
    int done = 0;
    for (size_t i = 0; i < in.lines.size(); ++i) {
        // Applies each entry quantity to the place's counter column (dp or disp) in the session
        // branch.
        core::OpenStockRow(ctx, in.lines[i].nbook, filial, in.lines[i].di, in.lines[i].qtde, counter);
        if (progress) progress(++done, total);
    }
    for (size_t i = 0; i < out.lines.size(); ++i) {
        // Exit quantities are negated, which lowers the counter.
        core::OpenStockRow(ctx, out.lines[i].nbook, filial, out.lines[i].di, -out.lines[i].qtde, counter);
        if (progress) progress(++done, total);
    }
    // The sheet's shelf locations reach the stock rows of the store products adjusted.
    if (!deposit && !include)
        for (const AdjCandidate& c : diffs)
            if (!c.local.isEmpty())
                db.execute(QStringLiteral("UPDATE estoque SET locest = :l WHERE nbook = :b AND filial = :f"),
                           {{QStringLiteral(":l"), c.local}, {QStringLiteral(":b"), c.nbook}, {QStringLiteral(":f"), filial}});
    tx.commit();
    r.posted = true;
    // vNPED is set only after the commit, and only when an exit document was written.
    if (r.saida) ctx.session().vNPED = r.saida;
    return r;
}

}  // namespace zc::stock
