/*
 * Turns an order line's operation codes into counter deltas and applies them to the branch's
 * estoque row in one upsert, which also nulls the portal columns and, for purchases and
 * consignments, marks a product's first stock in livros. StockCounterDeltas decides the numbers
 * alone; UpdateStockCounters reads the session's direction and party kind, calls it and writes.
 * QueueSupplierShortfall is independent: it sums reserved demand against stock and open orders of
 * a branch and queues only the uncovered part as a pedfor line with nped 0.
 */
#include "orders/StockCounters.h"

#include "orders/SaveValues.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/StatementCache.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

namespace zc::orders {

using core::Stmt;

namespace {

// The portal columns become identifiers of the statement: plain lower-case names only, never a counter.
QStringList portalColumns(const QStringList& portals) {
    // Example: " RAWE " becomes "rawe" and is kept; "disp", a name with a space or semicolon, or a
    // second "rawe" are dropped, so a portal entry can never null a counter or a key column.
    static const QRegularExpression kName(QStringLiteral("^[a-z][a-z0-9_]{0,29}$"));
    static const QStringList kOwn = {QStringLiteral("disp"), QStringLiteral("dp"), QStringLiteral("exame"),
                                     QStringLiteral("ev"), QStringLiteral("consig"), QStringLiteral("qtped"),
                                     QStringLiteral("reserva"), QStringLiteral("qtsep"), QStringLiteral("nbook"),
                                     QStringLiteral("filial"), QStringLiteral("di"), QStringLiteral("dtatu"),
                                     QStringLiteral("atualizar"), QStringLiteral("locest")};
    QStringList out;
    for (const QString& p : portals) {
        const QString c = p.trimmed().toLower();
        if (!kName.match(c).hasMatch() || kOwn.contains(c) || out.contains(c)) continue;
        out << c;
    }
    return out;
}
}  // namespace

StockDeltas StockCounterDeltas(const QString& op, const QString& opant, const QString& vES, const QString& vTipoCF,
                               const QString& cliforn, int q) {
    StockDeltas d;
    // These operations return with none set and every delta 0; the caller then writes nothing.
    if (CodeIn(op, "IQTSUV")) {
        d.none = true;
        return d;
    }
    const QString pair = op + QLatin1Char('-') + opant;
    static const QStringList kKeepDisp = {QStringLiteral("2-1"), QStringLiteral("2-E"), QStringLiteral("6-5"),
                                          QStringLiteral("6-Q"), QStringLiteral("6-6")};
    // Direction decides the sign of disp: with vES "E" a line of 4 gives +4, otherwise -4.
    // Operations in "LNMPORX" and the listed op-opant pairs leave disp alone, e.g. "2" settling an
    // exam "1" moves no disp.
    if (!CodeIn(op, "LNMPORX") && !kKeepDisp.contains(pair)) d.disp = vES == QLatin1String("E") ? q : -q;
    // dp moves against the direction, and only for party kind FI with the party "DP": an entry of
    // 4 gives dp -4.
    if (vTipoCF == QLatin1String("FI") && cliforn == QLatin1String("DP")) d.dp = vES == QLatin1String("E") ? -q : q;
    // An exam line adds to exame; a line settling an exam ("1" as opant) or operation "N" takes it
    // off. The other counters pair the same way: the operation adds, the earlier operation
    // removes.
    if (op == QLatin1String("1")) d.exame += q;
    if (opant == QLatin1String("1") || op == QLatin1String("N")) d.exame -= q;
    if (op == QLatin1String("E")) d.ev += q;
    if (opant == QLatin1String("E")) d.ev -= q;
    if (op == QLatin1String("5")) d.consig += q;
    if (opant == QLatin1String("5") || opant == QLatin1String("Q")) d.consig -= q;
    if (op == QLatin1String("P") || op == QLatin1String("X")) d.qtped += q;
    if (op == QLatin1String("9") && opant == QLatin1String("X")) d.reserva -= q;
    if (CodeIn(opant, "RIO")) d.reserva -= q;
    if (op == QLatin1String("O") || op == QLatin1String("R")) d.reserva += q;
    return d;
}

void UpdateStockCounters(core::AppContext& ctx, const QString& nbook, const QString& op, const QString& opant,
                         const QString& di, const QString& filial, int qtde, const QString& cliforn,
                         core::StatementCache* cache, const QStringList& portals, const QString& sendLabel) {
    const core::Session& s = ctx.session();
    const StockDeltas d = StockCounterDeltas(op, opant, s.vES, s.vTipoCF, cliforn, qtde);
    if (d.none) return;
    db::Connection& db = ctx.db();
    // One atomic statement instead of read, add and rewrite: two workstations moving the same row
    // cannot lose each other's movement, and the row lock lasts until the save commits. A product
    // without a row in the branch gets one, as if it had been created at 0 and then moved. The portal
    // columns go null in the same statement, so the portals are sent the row again.
    const QStringList cols = portalColumns(portals);
    // Each kept portal column appears three times: in the insert column list, as NULL in the
    // values, and as "= NULL" in the conflict update.
    QString portalInsert, portalValues, portalNulls;
    for (const QString& c : cols) {
        portalInsert += QStringLiteral(", ") + c;
        portalValues += QStringLiteral(", NULL");
        portalNulls += QStringLiteral(", %1 = NULL").arg(c);
    }
    const QString now = db::DialectSql::now(db.dialect());
    // On a new row the first movement is the stored value, with reserva and qtped floored at 0; on
    // an existing row the deltas are added to COALESCE(...,0). Each placeholder occurs once in the
    // text, so the same delta is bound under two names (d6/d7, i8/i9 and so on).
    const QString upsert =
        QStringLiteral(
            "INSERT INTO estoque (nbook, filial, disp, dp, reserva, qtped, consig, exame, ev, qtsep, dtatu, atualizar, "
            "di%1) VALUES (:b, :f, :i1, :i2, CASE WHEN :i8 < 0 THEN 0 ELSE :i9 END, CASE WHEN :i6 < 0 THEN 0 ELSE :i7 END, "
            ":i5, :i3, :i4, 0, %3, 'S', :idi%2) ON CONFLICT (nbook, filial) DO UPDATE SET "
            "disp = COALESCE(estoque.disp, 0) + :d1, dp = COALESCE(estoque.dp, 0) + :d2, "
            "exame = COALESCE(estoque.exame, 0) + :d3, ev = COALESCE(estoque.ev, 0) + :d4, "
            "consig = COALESCE(estoque.consig, 0) + :d5, "
            "qtped = CASE WHEN COALESCE(estoque.qtped, 0) + :d6 < 0 THEN 0 ELSE COALESCE(estoque.qtped, 0) + :d7 END, "
            "reserva = CASE WHEN COALESCE(estoque.reserva, 0) + :d8 < 0 THEN 0 ELSE COALESCE(estoque.reserva, 0) + :d9 END, "
            "dtatu = %3, atualizar = 'S', di = :di%4 RETURNING disp")
            .arg(portalInsert, portalValues, now, portalNulls);
    // With a cache the statement text, which varies only with the portal columns, is taken from
    // it.
    Stmt q(db, cache, upsert);
    q->bind({{QStringLiteral(":d1"), d.disp},   {QStringLiteral(":d2"), d.dp},     {QStringLiteral(":d3"), d.exame},
             {QStringLiteral(":d4"), d.ev},     {QStringLiteral(":d5"), d.consig}, {QStringLiteral(":d6"), d.qtped},
             {QStringLiteral(":d7"), d.qtped},  {QStringLiteral(":d8"), d.reserva}, {QStringLiteral(":d9"), d.reserva},
             {QStringLiteral(":i1"), d.disp},   {QStringLiteral(":i2"), d.dp},     {QStringLiteral(":i3"), d.exame},
             {QStringLiteral(":i4"), d.ev},     {QStringLiteral(":i5"), d.consig}, {QStringLiteral(":i6"), d.qtped},
             {QStringLiteral(":i7"), d.qtped},  {QStringLiteral(":i8"), d.reserva}, {QStringLiteral(":i9"), d.reserva},
             {QStringLiteral(":di"), di},       {QStringLiteral(":idi"), di},      {QStringLiteral(":b"), nbook},
             {QStringLiteral(":f"), filial}});
    // Only the first stock of a purchase or consignment needs the new count back; otherwise the
    // statement may travel with the next one (Query::send).
    const bool firstStockMatters = op == QLatin1String("5") || op == QLatin1String("6");
    // Without a label the statement runs now; with one it is queued and no count comes back.
    if (!firstStockMatters && !sendLabel.isEmpty()) {
        q->send(sendLabel);
        return;
    }
    q->exec();
    if (!firstStockMatters) return;
    // RETURNING disp must yield a row after the upsert; none means the write did not happen, and
    // the throw keeps the save from committing.
    if (!q->next()) throw std::runtime_error("stock row missing after its creation");
    const int newDisp = q->value(0).toInt();
    // Subtracting the delta gives the disp before this line: buying 3 into a row holding 0 returns
    // 3, 3 - 3 = 0, so the product is marked; a row holding 2 returns 5 and is left alone.
    if (newDisp - d.disp == 0) MarkProductsChanged(db, {nbook}, cache);
}

void MarkProductsChanged(db::Connection& db, const QStringList& nbooks, core::StatementCache* cache,
                         const QString& sendLabel) {
    // A product already marked keeps its row as it is: no new row version, no index written.
    for (qsizetype at = 0; at < nbooks.size(); at += core::kKeyListMax) {
        QVariantList chunk;
        for (const QString& b : nbooks.mid(at, core::kKeyListMax)) chunk << b;
        // KeyListSql writes the placeholders for width slots and BindKeyList fills them from the
        // chunk.
        const int width = core::KeyListSlots(int(chunk.size()));
        Stmt q(db, cache, QStringLiteral("UPDATE livros SET cadlocal = 'S' WHERE nbook IN (%1) "
                                         "AND (cadlocal IS NULL OR cadlocal <> 'S')")
                              .arg(core::KeyListSql(QStringLiteral("b"), width)));
        core::BindKeyList(*q, QStringLiteral("b"), chunk, width);
        if (sendLabel.isEmpty()) q->exec();
        else q->send(sendLabel);
    }
}

int QueueSupplierShortfall(core::AppContext& ctx, core::Interaction& ui, const QString& op,
                           const QString& countingBranch, const QString& lineBranch, int quoteNumber, int qtyWanted,
                           const QString& currency, const QString& nbook) {
    db::Connection& db = ctx.db();
    const db::Params pf = {{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), countingBranch}};
    // SUM over no rows gives a null value, which toInt turns into 0, so a product with no lines
    // counts 0.
    auto sum = [&](const QString& sql) { return db.scalar(sql, pf).toInt(); };
    // z is demand already queued for this branch; a are open quantities on orders not yet sent
    // (env null); r is reserved demand: sent reservations, branch orders where this branch is the
    // party, and orc lines with baixa 'R'; p are open quantities on sent supplier and branch
    // orders.
    const int z = sum(QStringLiteral("SELECT SUM(qtde) FROM pedfor WHERE nped = 0 AND nbook = :b AND filorigem = :f"));
    const int a =
        sum(QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfor l JOIN ctrped c ON c.nped = l.nped "
                           "WHERE l.nbook = :b AND c.env IS NULL AND c.filial = :f")) +
        sum(QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfil l JOIN ctrped c ON c.nped = l.nped "
                           "WHERE l.nbook = :b AND c.env IS NULL AND c.filial = :f"));
    const int r =
        sum(QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM reserva l JOIN ctrped c ON c.nped = l.nped "
                           "WHERE l.nbook = :b AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.filial = :f")) +
        sum(QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfil l JOIN ctrped c ON c.nped = l.nped "
                           "WHERE l.nbook = :b AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.cliforn = :f")) +
        sum(QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM orc l JOIN ctrped c ON c.nped = l.nped "
                           "WHERE l.nbook = :b AND l.baixa = 'R' AND c.filial = :f"));
    const int p =
        sum(QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfor l JOIN ctrped c ON c.nped = l.nped "
                           "WHERE l.nbook = :b AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.filial = :f")) +
        sum(QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM pedfil l JOIN ctrped c ON c.nped = l.nped "
                           "WHERE l.nbook = :b AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.filial = :f"));
    int disp = 0, dp = 0;
    {
        db::Query e(db, QStringLiteral("SELECT disp, dp FROM estoque WHERE nbook = :b AND filial = :f"));
        e.bind(pf).exec();
        if (e.next()) {
            disp = e.toInt(QStringLiteral("disp"));
            dp = e.toInt(QStringLiteral("dp"));
        }
    }
    // Example: r 10, z 2, a 1, disp 3, dp 0, p 1 gives 3; with qtyWanted 2 it becomes 2. Demand
    // fully covered gives 0 or less and queues nothing.
    int shortfall = r - z - a - disp - dp - p;
    if (shortfall > qtyWanted) shortfall = qtyWanted;
    if (shortfall <= 0) return 0;

    db::Query lv(db, QStringLiteral("SELECT l.list, l.sellpr, l.disc, l.di, l.moeda, l.publisher, m.valor AS taxa, "
                                    "f.shortn FROM livros l LEFT JOIN moedas m ON m.codigo = l.moeda "
                                    "LEFT JOIN cliforn f ON f.codigo = l.publisher AND f.tipo = 'F' WHERE l.nbook = :b"));
    lv.bind(QStringLiteral(":b"), nbook).exec();
    // A product missing from livros queues nothing and returns 0 even when a shortfall was found.
    if (!lv.next()) return 0;
    Money prlista = lv.money(QStringLiteral("list"));
    const QString moeda = lv.str(QStringLiteral("moeda"));
    // Only a foreign-currency price asked for in R$ is converted; a missing rate counts as 1,
    // leaving the price as is.
    if (moeda != QLatin1String("R$") && currency == QLatin1String("R$")) {
        const double rate = lv.isNull(QStringLiteral("taxa")) ? 1.0 : lv.toDouble(QStringLiteral("taxa"));
        prlista = prlista * rate;
    }
    // A zero list price falls back to sellpr and the user is told, but the line is still queued.
    if (prlista.isZero()) {
        prlista = lv.money(QStringLiteral("sellpr"));
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("O produto ") + nbook +
                                                  QStringLiteral(" está com preço de lista zerado. Corrija"));
    }
    const double disc = lv.toDouble(QStringLiteral("disc"));
    // Example: list 100 and disc 10 give prunit 90 and desconto 10; when prlista stays zero the
    // discount is written as 0.
    const Money prunit = prlista * (1.0 - disc / 100.0);
    // A zero list price has no discount.
    const double desconto = prlista.isZero() ? 0.0 : (prlista - prunit).ratio(prlista) * 100.0;
    // Only operation "O" records the quote number, today's date and priority 0; other operations
    // leave these columns null.
    const bool quote = op == QLatin1String("O");
    db.execute(QStringLiteral("INSERT INTO pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, filial, shortn, "
                              "filorigem, di, vlvenda, norc, dtpedorc, priori) VALUES (0, :b, :q, 0, :pl, :pu, :d, :fil, "
                              ":sn, :fo, :di, :vv, :norc, :dt, :pri)"),
               {{QStringLiteral(":b"), nbook},
                {QStringLiteral(":q"), shortfall},
                {QStringLiteral(":pl"), QVariant::fromValue(prlista)},
                {QStringLiteral(":pu"), QVariant::fromValue(prunit)},
                {QStringLiteral(":d"), desconto},
                {QStringLiteral(":fil"), lineBranch},
                {QStringLiteral(":sn"), lv.value(QStringLiteral("shortn"))},
                {QStringLiteral(":fo"), countingBranch},
                {QStringLiteral(":di"), lv.value(QStringLiteral("di"))},
                {QStringLiteral(":vv"), QVariant::fromValue(core::RoundValue(prunit * int64_t(shortfall), -2))},
                {QStringLiteral(":norc"), quote ? QVariant(quoteNumber) : QVariant()},
                {QStringLiteral(":dt"), quote ? QVariant(ctx.clock().pegaData()) : QVariant()},
                {QStringLiteral(":pri"), quote ? QVariant(0) : QVariant()}});
    return shortfall;
}

}  // namespace zc::orders
