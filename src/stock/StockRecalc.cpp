/*
 * Recomputes the per-branch stock counters in estoque from the movement tables and pending
 * documents up to a limit date. RunMode picks a product set through ProductSet, zeroes counters as
 * its mode requires and passes the set to RecalcProducts. That method repairs settlement links,
 * fills the temporary scope table and calls writeCounters, which sums a zero row per scoped
 * product plus every source row into the temporary sums table, then updates or inserts estoque
 * rows. The narrower Recalc methods rewrite one counter each, ComputeCounters returns the sums for
 * one product without writing, and failures in named stages are rethrown as StepError.
 */
#include "stock/StockRecalc.h"

#include "stock/LinkRepair.h"

#include "core/AppContext.h"
#include "core/StockRows.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::stock {

namespace {

// Work tables of a run: the products in scope and their computed counters.
const QString kScope = QStringLiteral("stk_scope");
// One row per product, with its columns in kCounterCols order; writeCounters fills it from a GROUP
// BY, so a product appears once.
const QString kSums = QStringLiteral("stk_sums");

// Rows of (nbook, disp, dp, reserva, qtped, consig, exame, ev, qtsep) from each source; %F is the
// branch, %L the limit day and %S the optional scope condition on the line's product. Each source
// follows the rules of its movement table; a cancellation line carries its negative quantity in the
// direction of the cancelled document, so plain sums reverse it.
const char* const kSupplierRows =
    "SELECT m.nbook, SUM("
    " (CASE WHEN c.es = 'E' THEN m.qtde ELSE 0 END)"
    " - (CASE WHEN c.es = 'S' OR (COALESCE(c.op, '') <> '0' AND COALESCE(m.opant, '') = '5') THEN m.qtde ELSE 0 END)"
    " - (CASE WHEN COALESCE(c.op, '') = '0' AND COALESCE(m.opant, '') = '6' AND COALESCE(m.baixa, '') = '5' THEN m.qtde ELSE 0 END)"
    " - (CASE WHEN COALESCE(c.op, '') = '0' AND COALESCE(m.opant, '') = 'M' THEN m.qtde ELSE 0 END)),"
    " 0, 0, 0, SUM(CASE WHEN c.op = '5' THEN m.qtde - COALESCE(m.qtbaixa, 0) ELSE 0 END), 0, 0, 0"
    " FROM movfor m JOIN ctr c ON c.nped = m.nped WHERE c.filial = %F AND c.dtped <= %L%S"
    " AND COALESCE(c.op, '') NOT IN ('Q', 'U') AND COALESCE(m.opant, '') NOT IN ('Q', 'U') GROUP BY m.nbook";

// Condition for a customer line to enter disp, substituted for %IN in kCustomerRows. The
// concatenation excludes an entry document with op 4 whose line has baixa E ('4' || 'E' = '4E');
// COALESCE keeps the concatenation from becoming NULL when either code is missing.
const char* const kCustomerIn =
    "(c.es = 'E' AND COALESCE(c.op, '') || COALESCE(m.baixa, '') <> '4E')"
    " OR (COALESCE(c.op, '') <> '0' AND COALESCE(m.opant, '') IN ('1', 'E'))"
    " OR (c.op = '0' AND COALESCE(m.opant, '') = 'I')"
    " OR (c.op = '0' AND COALESCE(m.opant, '') = '2' AND COALESCE(m.baixa, '') IN ('1', 'E'))"
    " OR (c.op = '0' AND COALESCE(m.opant, '') IN ('L', 'N'))"
    " OR (c.op = '0' AND COALESCE(m.opant, '') NOT IN ('E', 'F') AND TRIM(COALESCE(c.cgr, '')) <> '')";

// Column 1 is disp: entries under kCustomerIn minus exits. Column 6 is the open exam quantity of
// op 1 and column 7 the open quantity of op E (ev), where open means qtde less qtbaixa. Documents
// whose obs, read as at most 60 characters, equals kSymbolicEventReturn (bound through %R) are
// left out.
const char* const kCustomerRows =
    "SELECT m.nbook, SUM((CASE WHEN %IN THEN m.qtde ELSE 0 END) - (CASE WHEN c.es = 'S' THEN m.qtde ELSE 0 END)),"
    " 0, 0, 0, 0, SUM(CASE WHEN c.op = '1' THEN m.qtde - COALESCE(m.qtbaixa, 0) ELSE 0 END),"
    " SUM(CASE WHEN c.op = 'E' THEN m.qtde - COALESCE(m.qtbaixa, 0) ELSE 0 END), 0"
    " FROM movcli m JOIN ctr c ON c.nped = m.nped WHERE c.filial = %F AND c.dtped <= %L%S"
    " AND COALESCE(c.op, '') NOT IN ('I', 'S', 'T', 'V') AND COALESCE(m.opant, '') NOT IN ('S', 'V')"
    " AND COALESCE(CAST(c.obs AS VARCHAR(60)), '') <> %R GROUP BY m.nbook";

// An adjustment on the deposit moves only the deposit; a movement with the deposit as its party moves
// goods between the store and the deposit.
const char* const kBranchRows =
    "SELECT m.nbook,"
    " SUM(CASE WHEN c.op IN ('G', 'H') AND c.cliforn = 'DP' THEN 0 WHEN c.es = 'E' THEN m.qtde ELSE -m.qtde END),"
    " SUM(CASE WHEN c.op IN ('G', 'H') AND c.cliforn = 'DP' THEN (CASE WHEN c.es = 'E' THEN m.qtde ELSE -m.qtde END)"
    "      WHEN c.cliforn = 'DP' THEN (CASE WHEN c.es = 'E' THEN -m.qtde ELSE m.qtde END) ELSE 0 END),"
    " 0, 0, 0, 0, 0, 0"
    " FROM movfil m JOIN ctr c ON c.nped = m.nped WHERE c.filial = %F AND c.dtped <= %L%S GROUP BY m.nbook";

// Open quantities of pending documents: reservations (reserva) and orders (qtped).
const char* const kPendingRows =
    "SELECT l.nbook, 0, 0, SUM(l.qtde - COALESCE(l.qtbaixa, 0)), 0, 0, 0, 0, 0 FROM reserva l JOIN ctrped c ON c.nped = l.nped"
    " WHERE COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.filial = %F AND c.dtped <= %L%S GROUP BY l.nbook"
    " UNION ALL SELECT l.nbook, 0, 0, SUM(l.qtde - COALESCE(l.qtbaixa, 0)), 0, 0, 0, 0, 0 FROM orc l JOIN ctrped c ON c.nped = l.nped"
    " WHERE l.baixa = 'R' AND c.filial = %F AND c.dtped <= %L%S GROUP BY l.nbook"
    " UNION ALL SELECT l.nbook, 0, 0, SUM(l.qtde - COALESCE(l.qtbaixa, 0)), 0, 0, 0, 0, 0 FROM pedfil l JOIN ctrped c ON c.nped = l.nped"
    " WHERE COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.cliforn = %F AND c.dtped <= %L%S GROUP BY l.nbook"
    " UNION ALL SELECT l.nbook, 0, 0, 0, SUM(l.qtde - COALESCE(l.qtbaixa, 0)), 0, 0, 0, 0 FROM pedfor l JOIN ctrped c ON c.nped = l.nped"
    " WHERE COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.filial = %F AND c.dtped <= %L%S GROUP BY l.nbook"
    " UNION ALL SELECT l.nbook, 0, 0, 0, SUM(l.qtde - COALESCE(l.qtbaixa, 0)), 0, 0, 0, 0 FROM pedfil l JOIN ctrped c ON c.nped = l.nped"
    " WHERE COALESCE(l.baixa, '') IN ('', 'T') AND c.env = 'E' AND c.filial = %F AND c.dtped <= %L%S GROUP BY l.nbook"
    // Separated quote quantities count whatever their date and state.
    " UNION ALL SELECT l.nbook, 0, 0, 0, 0, 0, 0, 0, SUM(COALESCE(l.qtsep, 0)) FROM orc l WHERE l.filial = %F%S GROUP BY l.nbook";

// Placeholders of one statement: every use of a value gets its own name, as the drivers require.
struct Binder {
    // Named parameters gathered for the whole statement, in the order expand met the placeholders.
    db::Params params;
    int n = 0;
    // Each call yields a fresh name (:p1, :p2, ...); kPendingRows alone binds eleven %F and %L
    // uses separately.
    QString add(const QVariant& v) {
        const QString name = QStringLiteral(":p%1").arg(++n);
        params.emplace_back(name, v);
        return name;
    }
};

QString expand(const char* templ, Binder& b, const QString& filial, const QDate& upTo, const QString& scopeCol) {
    QString s = QString::fromUtf8(templ);
    s.replace(QStringLiteral("%IN"), QString::fromUtf8(kCustomerIn));
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'%' && i + 1 < s.size()) {
            const QChar k = s[i + 1];
            if (k == u'F') { out += b.add(filial); ++i; continue; }
            if (k == u'L') { out += b.add(upTo); ++i; continue; }
            if (k == u'R') { out += b.add(kSymbolicEventReturn); ++i; continue; }
            if (k == u'S') {
                // Example: with scopeCol m.nbook this appends " AND m.nbook IN (SELECT nbook FROM
                // stk_scope)".
                if (!scopeCol.isEmpty()) out += QStringLiteral(" AND %1 IN (SELECT nbook FROM %2)").arg(scopeCol, kScope);
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Builds the statement for the sources; the line's product column is m.nbook or l.nbook.
QString sourcesSql(Binder& b, const QString& filial, const QDate& upTo, bool scoped) {
    // One Binder across all four sources keeps every parameter name unique in the combined
    // statement. Unscoped, %S expands to nothing and every product of the branch is summed.
    auto src = [&](const char* t, const char* col) { return expand(t, b, filial, upTo, scoped ? QString::fromLatin1(col) : QString()); };
    return src(kSupplierRows, "m.nbook") + QStringLiteral(" UNION ALL ") + src(kCustomerRows, "m.nbook") +
           QStringLiteral(" UNION ALL ") + src(kBranchRows, "m.nbook") + QStringLiteral(" UNION ALL ") +
           src(kPendingRows, "l.nbook");
}

// The order must match columns 1 to 8 of the source rows, because writeCounters inserts the sums
// under these names by position.
const QString kCounterCols = QStringLiteral("disp, dp, reserva, qtped, consig, exame, ev, qtsep");

// IF EXISTS lets this run both before creating the tables and after a run finishes.
void dropWork(db::Connection& db) {
    db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kScope));
    db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kSums));
}

void createWork(db::Connection& db) {
    dropWork(db);
    // Recreated on every run after dropWork, so a leftover from an earlier failure cannot clash
    // with it.
    db.execute(QStringLiteral("CREATE TEMPORARY TABLE %1 (nbook VARCHAR(6) PRIMARY KEY)").arg(kScope));
    db.execute(QStringLiteral("CREATE TEMPORARY TABLE %1 (nbook VARCHAR(6) PRIMARY KEY, disp INT, dp INT, reserva INT, "
                              "qtped INT, consig INT, exame INT, ev INT, qtsep INT)")
                   .arg(kSums));
}

// The step of a run that failed, for the message.
struct StepError : std::runtime_error {
    // The message names the stage and carries the original exception text.
    StepError(const QString& step, const std::exception& e)
        : std::runtime_error(QStringLiteral("Recálculo de saldo: falha na etapa \"%1\": %2").arg(step, QString::fromUtf8(e.what())).toStdString()) {}
};

// Runs f and rethrows an existing StepError unchanged, so the first stage name that wrapped it is
// kept; any other std::exception is wrapped with this stage's name. Exceptions not derived from
// std::exception pass through as they are.
template <class F>
void step(const QString& name, F&& f) {
    try {
        f();
    } catch (const StepError&) {
        throw;
    } catch (const std::exception& e) {
        throw StepError(name, e);
    }
}

}  // namespace

StockRecalc::StockRecalc(core::AppContext& ctx) : m_ctx(ctx) {}

// Sums one product's source rows without touching estoque. The scoped sources return several rows
// (one per source query and grouping), which are added column by column; column 0, the product
// code, is skipped.
StockCounterValues StockRecalc::ComputeCounters(const QString& nbook, const QString& filial, const QDate& upTo) {
    db::Connection& db = m_ctx.db();
    db::Transaction tx(db);
    createWork(db);
    // The scope holds only this product, so every %S condition limits the sources to it.
    db.execute(QStringLiteral("INSERT INTO %1 (nbook) VALUES (:b)").arg(kScope), {{QStringLiteral(":b"), nbook}});
    StockCounterValues v;
    Binder b;
    db::Query s(db, QStringLiteral("SELECT * FROM (%1) x").arg(sourcesSql(b, filial, upTo, true)));
    s.bind(b.params).exec();
    while (s.next()) {
        v.disp += s.value(1).toInt();
        v.dp += s.value(2).toInt();
        v.reserva += s.value(3).toInt();
        v.qtped += s.value(4).toInt();
        v.consig += s.value(5).toInt();
        v.exame += s.value(6).toInt();
        v.ev += s.value(7).toInt();
        v.qtsep += s.value(8).toInt();
    }
    // Releases the open result before the work tables are dropped.
    s.finish();
    dropWork(db);
    tx.commit();
    return v;
}

// Leaves stk_sums with one row per product, then writes those rows into estoque for the branch.
// Scoped, the sources cover only scope products; unscoped, they cover every product that moved in
// the branch, so products outside the scope still get a sums row and are inserted if they lack an
// estoque row.
void StockRecalc::writeCounters(const QString& filial, const QDate& upTo, bool scoped) {
    db::Connection& db = m_ctx.db();
    Binder b;
    // Every product in scope gets a row of zeros, so a product without movements ends at 0.
    const QString zeros =
        QStringLiteral("SELECT nbook AS c0, 0 AS c1, 0 AS c2, 0 AS c3, 0 AS c4, 0 AS c5, 0 AS c6, 0 AS c7, 0 AS c8 FROM %1").arg(kScope);
    step(QStringLiteral("Cálculo dos saldos"), [&] {
        // The zero rows come first in the UNION ALL so that their names c0 to c8 name the derived
        // table's columns; rows with a null product are discarded. Example: supplier disp 5 and
        // customer disp −2 for one product sum to 3.
        db.execute(QStringLiteral("INSERT INTO %1 (nbook, %2) SELECT x.c0, SUM(x.c1), SUM(x.c2), SUM(x.c3), SUM(x.c4), "
                                  "SUM(x.c5), SUM(x.c6), SUM(x.c7), SUM(x.c8) FROM (%3 UNION ALL %4) x WHERE x.c0 IS NOT NULL GROUP BY x.c0")
                       .arg(kSums, kCounterCols, zeros, sourcesSql(b, filial, upTo, scoped)),
                   b.params);
    });
    // Dialect-specific expression for the current time, used to stamp dtatu.
    const QString now = db::DialectSql::now(db.dialect());
    step(QStringLiteral("Gravação dos saldos"), [&] {
        // Existing rows of the branch get all eight counters, the time stamp and atualizar = 'S'.
        db.execute(QStringLiteral("UPDATE estoque SET disp = s.disp, dp = s.dp, reserva = s.reserva, qtped = s.qtped, "
                                  "consig = s.consig, exame = s.exame, ev = s.ev, qtsep = s.qtsep, dtatu = %1, atualizar = 'S' "
                                  "FROM %2 s WHERE s.nbook = estoque.nbook AND estoque.filial = :f")
                       .arg(now, kSums),
                   {{QStringLiteral(":f"), filial}});
        // Products with no estoque row in the branch get one, with di copied from the catalog; :f
        // and :f2 are separate names for the same value.
        db.execute(QStringLiteral("INSERT INTO estoque (nbook, filial, di, %1, dtatu, atualizar) SELECT s.nbook, :f, "
                                  "(SELECT lv.di FROM livros lv WHERE lv.nbook = s.nbook), s.disp, s.dp, s.reserva, s.qtped, "
                                  "s.consig, s.exame, s.ev, s.qtsep, %2, 'S' FROM %3 s WHERE NOT EXISTS "
                                  "(SELECT 1 FROM estoque e WHERE e.nbook = s.nbook AND e.filial = :f2)")
                       .arg(kCounterCols, now, kSums),
                   {{QStringLiteral(":f"), filial}, {QStringLiteral(":f2"), filial}});
    });
}

// Recalculates one product through the general path, then calls TouchStockRow for its row.
void StockRecalc::RecSdProduto(const QString& nbook, const QString& filial, const QDate& upTo) {
    RecalcProducts(filial, upTo, {nbook});
    core::TouchStockRow(m_ctx, nbook, filial);
}

// An empty list means the whole branch: link repair and the scope cover every product, and
// progress is reported once at the end. With a list, progress is reported per product during link
// repair.
int StockRecalc::RecalcProducts(const QString& filial, const QDate& upTo, const QStringList& products) {
    db::Connection& db = m_ctx.db();
    db::Transaction tx(db);
    const bool whole = products.isEmpty();
    step(QStringLiteral("Amarrações"), [&] {
        if (whole) {
            RepairSettlementLinks(m_ctx, filial, upTo);
        } else {
            int done = 0;
            for (const QString& p : products) {
                RepairSettlementLinks(m_ctx, filial, upTo, p);
                if (progress) progress(++done, int(products.size()));
            }
        }
    });
    createWork(db);
    step(QStringLiteral("Produtos"), [&] {
        if (whole) {
            // Whole-branch scope is the set of products that already have an estoque row in the
            // branch.
            db.execute(QStringLiteral("INSERT INTO %1 (nbook) SELECT DISTINCT nbook FROM estoque WHERE filial = :f AND nbook IS NOT NULL")
                           .arg(kScope),
                       {{QStringLiteral(":f"), filial}});
        } else {
            db::Query ins(db, QStringLiteral("INSERT INTO %1 (nbook) VALUES (:b)").arg(kScope));
            QStringList seen;
            for (const QString& p : products) {
                // Skips empty codes and repeats, since the scope's primary key would reject a
                // second insert of the same product.
                if (p.isEmpty() || seen.contains(p)) continue;
                seen << p;
                ins.bind(QStringLiteral(":b"), p).exec();
            }
        }
    });
    // The sources are scoped only for a list; the whole branch sums every product.
    writeCounters(filial, upTo, !whole);
    // For a list this equals the scope size, since each scoped product has a zero row. For the
    // whole branch it can be larger, because it also counts products that moved without an estoque
    // row.
    const int n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kSums)).toInt();
    dropWork(db);
    tx.commit();
    if (progress && whole) progress(n, n);
    return n;
}

namespace {
// The open quantity of the lines of one operation in the branch, every date, into one counter.
void rewriteOutsideCounter(db::Connection& db, const QString& table, const QString& op, const QString& counter,
                           const QString& nbook, const QString& filial) {
    const int sum = db.scalar(QStringLiteral("SELECT COALESCE(SUM(m.qtde - COALESCE(m.qtbaixa, 0)), 0) FROM %1 m JOIN ctr c ON "
                                             "c.nped = m.nped WHERE m.nbook = :b AND c.op = :op AND c.filial = :f")
                                  .arg(table),
                              {{QStringLiteral(":b"), nbook}, {QStringLiteral(":op"), op}, {QStringLiteral(":f"), filial}})
                        .toInt();
    db.execute(QStringLiteral("UPDATE estoque SET %1 = :v WHERE nbook = :b AND filial = :f").arg(counter),
               {{QStringLiteral(":v"), sum}, {QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}});
}
}  // namespace

void StockRecalc::RecalcConsig(const QString& nbook, const QString& filial) {
    db::Transaction tx(m_ctx.db());
    // Relinking and the counter rewrite share one transaction, so they are committed together.
    RelinkConsignments(m_ctx, filial, nbook);
    rewriteOutsideCounter(m_ctx.db(), QStringLiteral("movfor"), QStringLiteral("5"), QStringLiteral("consig"), nbook, filial);
    tx.commit();
}

void StockRecalc::RecalcExame(const QString& nbook, const QString& filial) {
    db::Transaction tx(m_ctx.db());
    // Same sequence as RecalcConsig, applied to exam lines (op 1 in movcli) and the exame counter.
    RelinkExams(m_ctx, filial, nbook);
    rewriteOutsideCounter(m_ctx.db(), QStringLiteral("movcli"), QStringLiteral("1"), QStringLiteral("exame"), nbook, filial);
    tx.commit();
}

// Open reserved quantity of one product over every date: unsettled reservation lines, quote lines
// marked R, and sent branch orders in which this branch is the party (cliforn). Each reference
// gets its own parameter name.
void StockRecalc::RecalcReserva(const QString& nbook, const QString& filial) {
    db::Connection& db = m_ctx.db();
    const db::Params p = {{QStringLiteral(":b1"), nbook}, {QStringLiteral(":f1"), filial}, {QStringLiteral(":b"), nbook},
                          {QStringLiteral(":f2"), filial}, {QStringLiteral(":b3"), nbook}, {QStringLiteral(":f3"), filial}};
    const int sum =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(q), 0) FROM ("
                                 "SELECT l.qtde - COALESCE(l.qtbaixa, 0) AS q FROM reserva l JOIN ctrped c ON c.nped = l.nped "
                                 "WHERE l.nbook = :b1 AND COALESCE(l.baixa, '') = '' AND c.filial = :f1 "
                                 "UNION ALL SELECT l.qtde - COALESCE(l.qtbaixa, 0) FROM orc l JOIN ctrped c ON c.nped = l.nped "
                                 "WHERE l.nbook = :b AND l.baixa = 'R' AND c.filial = :f2 "
                                 "UNION ALL SELECT l.qtde - COALESCE(l.qtbaixa, 0) FROM pedfil l JOIN ctrped c ON c.nped = l.nped "
                                 "WHERE l.nbook = :b3 AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.cliforn = :f3) x"),
                  p)
            .toInt();
    const int n = db.execute(QStringLiteral("UPDATE estoque SET reserva = :r WHERE nbook = :b AND filial = :f"),
                             {{QStringLiteral(":r"), sum}, {QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}});
    // TouchStockRow runs only when exactly one estoque row was updated, so a product with no row
    // is not touched.
    if (n == 1) core::TouchStockRow(m_ctx, nbook, filial);
}

// Open ordered quantity of one product over every date: unsettled supplier orders, plus sent
// branch orders of this branch that are still open or marked T. The row is updated without calling
// TouchStockRow.
void StockRecalc::RecalcPedFF(const QString& nbook, const QString& filial) {
    db::Connection& db = m_ctx.db();
    const db::Params p = {{QStringLiteral(":b1"), nbook}, {QStringLiteral(":f1"), filial}, {QStringLiteral(":b"), nbook},
                          {QStringLiteral(":f2"), filial}};
    const int sum =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(q), 0) FROM ("
                                 "SELECT l.qtde - COALESCE(l.qtbaixa, 0) AS q FROM pedfor l JOIN ctrped c ON c.nped = l.nped "
                                 "WHERE l.nbook = :b1 AND COALESCE(l.baixa, '') = '' AND c.env = 'E' AND c.filial = :f1 "
                                 "UNION ALL SELECT l.qtde - COALESCE(l.qtbaixa, 0) FROM pedfil l JOIN ctrped c ON c.nped = l.nped "
                                 "WHERE l.nbook = :b AND COALESCE(l.baixa, '') IN ('', 'T') AND c.env = 'E' AND c.filial = :f2) x"),
                  p)
            .toInt();
    db.execute(QStringLiteral("UPDATE estoque SET qtped = :q WHERE nbook = :b AND filial = :f"),
               {{QStringLiteral(":q"), sum}, {QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}});
}

// Returns the products a mode covers, sorted and without nulls. k and f each append a numbered
// parameter holding key or filial and return its name, so every use is bound separately.
QStringList StockRecalc::ProductSet(RecalcMode mode, const QString& filial, const QString& key, const QDate& since) {
    db::Connection& db = m_ctx.db();
    QString sql;
    db::Params p;
    auto k = [&](int i) { p.emplace_back(QStringLiteral(":k%1").arg(i), key); return QStringLiteral(":k%1").arg(i); };
    auto f = [&](int i) { p.emplace_back(QStringLiteral(":f%1").arg(i), filial); return QStringLiteral(":f%1").arg(i); };
    switch (mode) {
    case RecalcMode::Product:
        // Product mode uses key directly; an empty key gives an empty set.
        return key.isEmpty() ? QStringList() : QStringList{key};
    case RecalcMode::Order: {
        bool ok = false;
        // The key must be a document number; a non-numeric key gives an empty set without any
        // query.
        const int nped = key.toInt(&ok);
        if (!ok) return {};
        p = {{QStringLiteral(":n1"), nped}, {QStringLiteral(":n2"), nped}, {QStringLiteral(":n3"), nped}};
        sql = QStringLiteral("SELECT nbook FROM movcli WHERE nped = :n1 UNION SELECT nbook FROM movfor WHERE nped = :n2 "
                             "UNION SELECT nbook FROM movfil WHERE nped = :n3");
        break;
    }
    case RecalcMode::Event:
        // key is the party of event documents (op E) in customer movements; the branch is not
        // filtered here.
        sql = QStringLiteral("SELECT DISTINCT m.nbook FROM movcli m JOIN ctr c ON c.nped = m.nped WHERE c.cliforn = %1 AND c.op = 'E'")
                  .arg(k(1));
        break;
    case RecalcMode::Reservations:
        sql = QStringLiteral("SELECT nbook FROM orc WHERE baixa = 'R' AND filial = %1 UNION SELECT nbook FROM reserva WHERE "
                             "COALESCE(baixa, '') = '' AND filial = %2 UNION SELECT l.nbook FROM pedfil l JOIN ctrped c ON "
                             "c.nped = l.nped WHERE c.cliforn = %3 AND COALESCE(l.baixa, '') = ''")
                  .arg(f(1), f(2), f(3));
        break;
    case RecalcMode::Consignments:
    case RecalcMode::Exams: {
        const bool consig = mode == RecalcMode::Consignments;
        const QString t = consig ? QStringLiteral("movfor") : QStringLiteral("movcli");
        // With a key, the set is that product, if it has movement lines in the branch; without
        // one, it is every product with consignment (op 5) or exam (op 1) lines in the branch.
        if (!key.isEmpty())
            sql = QStringLiteral("SELECT DISTINCT nbook FROM %1 WHERE nbook = %2 AND filial = %3").arg(t, k(1), f(1));
        else
            sql = QStringLiteral("SELECT DISTINCT m.nbook FROM %1 m JOIN ctr c ON c.nped = m.nped WHERE c.op = '%2' AND c.filial = %3")
                      .arg(t, consig ? QStringLiteral("5") : QStringLiteral("1"), f(1));
        break;
    }
    case RecalcMode::SupplierOrders:
        sql = QStringLiteral("SELECT l.nbook FROM pedfor l JOIN ctrped c ON c.nped = l.nped WHERE c.op = 'P' AND c.env = 'E' "
                             "AND COALESCE(l.baixa, '') = '' AND c.filial = %1 UNION SELECT l.nbook FROM pedfil l JOIN ctrped c "
                             "ON c.nped = l.nped WHERE c.op = 'X' AND c.env = 'E' AND COALESCE(l.baixa, '') IN ('', 'T') "
                             "AND c.filial = %2")
                  .arg(f(1), f(2));
        break;
    case RecalcMode::Supplier:
        sql = QStringLiteral("SELECT m.nbook FROM movfor m JOIN ctr c ON c.nped = m.nped WHERE c.cliforn = %1 AND c.filial = %2 "
                             "UNION SELECT l.nbook FROM pedfor l JOIN ctrped c ON c.nped = l.nped WHERE c.cliforn = %3 AND c.filial = %4")
                  .arg(k(1), f(1), k(2), f(2));
        break;
    case RecalcMode::General:
        // General covers the products whose estoque row was stamped after since; key is not used.
        sql = QStringLiteral("SELECT nbook FROM estoque WHERE filial = %1 AND dtatu > %2").arg(f(1), QStringLiteral(":since"));
        p.emplace_back(QStringLiteral(":since"), since);
        break;
    }
    QStringList out;
    // ORDER BY 1 returns the codes sorted, and processing and progress follow that order.
    db::Query q(db, sql + QStringLiteral(" ORDER BY 1"));
    q.bind(p).exec();
    while (q.next())
        if (!q.value(0).isNull()) out << q.value(0).toString();
    return out;
}

// Runs one mode in a single transaction and returns the number of products processed, as counted
// by each or by RecalcProducts. Example: Product mode with an empty key gives an empty set and
// returns 0 without recalculating.
int StockRecalc::RunMode(RecalcMode mode, const QString& filial, const QDate& upTo, const QString& key, const QDate& since,
                         bool zeroAll, bool relink) {
    db::Connection& db = m_ctx.db();
    db::Transaction tx(db);
    int n = 0;
    // Applies f to each product and reports progress as products done against the set size.
    auto each = [&](const QStringList& set, const std::function<void(const QString&)>& f) {
        for (const QString& b : set) {
            f(b);
            ++n;
            if (progress) progress(n, int(set.size()));
        }
    };
    const db::Params pf = {{QStringLiteral(":f"), filial}};
    switch (mode) {
    case RecalcMode::Reservations: {
        // The set is taken before zeroing. Every reserva of the branch is cleared and then rebuilt
        // for the set only, so products outside it end at 0.
        const QStringList set = ProductSet(mode, filial);
        db.execute(QStringLiteral("UPDATE estoque SET reserva = 0 WHERE filial = :f"), pf);
        each(set, [&](const QString& b) { RecalcReserva(b, filial); });
        break;
    }
    case RecalcMode::SupplierOrders:
        // No counter is cleared first, so only products in the set get a new qtped.
        each(ProductSet(mode, filial), [&](const QString& b) { RecalcPedFF(b, filial); });
        break;
    case RecalcMode::General: {
        // Checked before zeroing: a branch with no estoque rows at all is rebuilt from its
        // movements even when zeroAll is false.
        const bool noRows = !db.exists(QStringLiteral("SELECT 1 FROM estoque WHERE filial = :f"), pf);
        // The rows are kept (shelf location, outside stock): only the counters start again from zero.
        if (zeroAll)
            db.execute(QStringLiteral("UPDATE estoque SET disp = 0, dp = 0, reserva = 0, qtped = 0, consig = 0, exame = 0, "
                                      "ev = 0, qtsep = 0 WHERE filial = :f"),
                       pf);
        if (zeroAll || noRows) {
            // Every product that ever moved in the branch.
            const db::Params pp = {{QStringLiteral(":f1"), filial}, {QStringLiteral(":f2"), filial}, {QStringLiteral(":f3"), filial},
                                   {QStringLiteral(":f4"), filial}, {QStringLiteral(":f5"), filial}, {QStringLiteral(":f6"), filial},
                                   {QStringLiteral(":f7"), filial}};
            // Union over every date of all movement and pending tables; the branch orders are
            // matched by party.
            db::Query q(db, QStringLiteral("SELECT nbook FROM movcli WHERE filial = :f1 UNION SELECT nbook FROM movfor WHERE filial = :f2 "
                                           "UNION SELECT nbook FROM movfil WHERE filial = :f3 UNION SELECT nbook FROM reserva WHERE filial = :f4 "
                                           "UNION SELECT nbook FROM orc WHERE filial = :f5 UNION SELECT nbook FROM pedfor WHERE filial = :f6 "
                                           "UNION SELECT l.nbook FROM pedfil l JOIN ctrped c ON c.nped = l.nped WHERE c.cliforn = :f7"));
            q.bind(pp).exec();
            QStringList missing;
            while (q.next())
                if (!q.value(0).isNull()) missing << q.value(0).toString();
            q.finish();
            // Rows first, so the set-based pass over the whole branch reaches every such product.
            db::Query ins(db, QStringLiteral("INSERT INTO estoque (nbook, filial, disp, dp, reserva, qtped, consig, exame, ev, qtsep) "
                                             "VALUES (:b, :f, 0, 0, 0, 0, 0, 0, 0, 0) ON CONFLICT (nbook, filial) DO NOTHING"));
            // ON CONFLICT leaves existing rows as they are; new rows start with zero counters.
            for (const QString& b : missing) ins.bind(QStringLiteral(":b"), b).bind(QStringLiteral(":f"), filial).exec();
            // With the rows in place, the whole-branch path puts every one of them in scope.
            n = RecalcProducts(filial, upTo);
        } else {
            // Otherwise, only products stamped after since are recalculated.
            n = RecalcProducts(filial, upTo, ProductSet(mode, filial, key, since));
        }
        break;
    }
    case RecalcMode::Consignments:
    case RecalcMode::Exams: {
        const QString counter = mode == RecalcMode::Consignments ? QStringLiteral("consig") : QStringLiteral("exame");
        // Clears the counter for the whole branch, or for the keyed product only, before
        // rebuilding it.
        if (key.isEmpty())
            db.execute(QStringLiteral("UPDATE estoque SET %1 = 0 WHERE filial = :f").arg(counter), pf);
        else
            db.execute(QStringLiteral("UPDATE estoque SET %1 = 0 WHERE filial = :f AND nbook = :b").arg(counter),
                       {{QStringLiteral(":f"), filial}, {QStringLiteral(":b"), key}});
        const QStringList set = ProductSet(mode, filial, key);
        // With relink, each product is relinked and its single counter rewritten over every date.
        // Without it, RecalcProducts rewrites all eight counters of the set up to upTo.
        if (relink)
            each(set, [&](const QString& b) {
                if (mode == RecalcMode::Consignments)
                    RecalcConsig(b, filial);
                else
                    RecalcExame(b, filial);
            });
        else
            n = set.isEmpty() ? 0 : RecalcProducts(filial, upTo, set);
        break;
    }
    // The remaining modes, including Product, Order, Event and Supplier, share the general
    // recalculation of their set; an empty set skips it and returns 0.
    default: {
        const QStringList set = ProductSet(mode, filial, key, since);
        n = set.isEmpty() ? 0 : RecalcProducts(filial, upTo, set);
        break;
    }
    }
    tx.commit();
    return n;
}

}  // namespace zc::stock
