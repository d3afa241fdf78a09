#include "catalog/ProductMerge.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/MarketplaceRows.h"
#include "core/OperationLogs.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QStringList>

namespace zc::catalog {

namespace {

const QString kO = QStringLiteral(":o"), kN = QStringLiteral(":n");

// Tables whose lines follow the product code, in the order they are moved. Tables a database does
// not have (stock snapshots of other installations) are skipped.
const char* const kMovedTables[] = {
    // documents and pending items
    "movcli", "movfor", "movfil", "reserva", "orc", "pedfor", "pedfil", "invoice", "lista", "movest",
    // stock snapshots
    "movest_csg", "est_corte", "est_corte_csg", "est_anual",
    // work tables
    "axreclv", "axatped", "difped",
    // what else names the product, so nothing is left pointing at a deleted row
    "comprod", "ctdiraut", "apostilas", "r04",
};

// The per-branch rows of the old code are added into the new code's row of the same branch (or
// become it). Every branch where the old code has a row is handled, so no row is left behind.
void addCounters(db::Connection& db, const QString& table, const QStringList& counters, const QString& oldCode,
                 const QString& newCode, const QVariant& now) {
    db::Query q(db, QStringLiteral("SELECT * FROM %1 WHERE nbook = :o").arg(table));
    q.bind(kO, oldCode).exec();
    struct Row {
        QString filial, di;
        QList<QVariant> values;
    };
    QList<Row> rows;
    while (q.next()) {
        Row r{q.str(QStringLiteral("filial")), QString(), {}};
        if (table == QLatin1String("estoque")) r.di = q.str(QStringLiteral("di")).trimmed();
        for (const QString& c : counters) r.values << q.value(c);
        rows << r;
    }
    q.finish();
    const bool stock = table == QLatin1String("estoque");
    for (const Row& r : rows) {
        db::Params p{{kN, newCode}, {QStringLiteral(":f"), r.filial}};
        QStringList sets, cols, vals;
        for (int i = 0; i < counters.size(); ++i) {
            const QString name = QStringLiteral(":c%1").arg(i);
            p.emplace_back(name, r.values.at(i).isNull() ? QVariant(0) : r.values.at(i));
            sets << QStringLiteral("%1 = COALESCE(%1, 0) + %2").arg(counters.at(i), name);
            cols << counters.at(i);
            vals << name;
        }
        if (stock) {
            p.emplace_back(QStringLiteral(":dt"), now);
            sets << QStringLiteral("dtatu = :dt") << QStringLiteral("atualizar = 'S'");
        }
        const bool has = db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE nbook = :n AND filial = :f").arg(table),
                                   {{kN, newCode}, {QStringLiteral(":f"), r.filial}});
        if (has) {
            db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE nbook = :n AND filial = :f").arg(table, sets.join(QStringLiteral(", "))), p);
        } else {
            if (stock) {
                p.emplace_back(QStringLiteral(":di"), r.di.isEmpty() ? QStringLiteral("D") : r.di);
                cols << QStringLiteral("di") << QStringLiteral("dtatu") << QStringLiteral("atualizar");
                vals << QStringLiteral(":di") << QStringLiteral(":dt") << QStringLiteral("'S'");
            }
            db.execute(QStringLiteral("INSERT INTO %1 (nbook, filial, %2) VALUES (:n, :f, %3)")
                           .arg(table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))),
                       p);
        }
        db.execute(QStringLiteral("DELETE FROM %1 WHERE nbook = :o AND filial = :f").arg(table),
                   {{kO, oldCode}, {QStringLiteral(":f"), r.filial}});
    }
}

// Inventory results are keyed by branch and product (and party for the details): where both codes
// have a row under the same key the old code's figures are added into the surviving one's and the
// old row goes; the other rows are then moved by the plain code change.
void mergeKeyedRows(db::Connection& db, const QString& table, const QStringList& keys, const QStringList& counters,
                    const QString& oldCode, const QString& newCode) {
    if (!db.tableExists(table)) return;
    QStringList match;
    for (const QString& k : keys) match << QStringLiteral("x.%1 = %2.%1").arg(k, table);
    const QString same = match.join(QStringLiteral(" AND "));
    db::Params p{{kN, newCode}};
    QStringList sets;
    for (int i = 0; i < counters.size(); ++i) {
        const QString name = QStringLiteral(":o%1").arg(i);
        p.emplace_back(name, oldCode);
        sets << QStringLiteral("%1 = COALESCE(%1, 0) + COALESCE((SELECT x.%1 FROM %2 x WHERE x.nbook = %3 AND %4), 0)")
                    .arg(counters.at(i), table, name, same);
    }
    db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE nbook = :n").arg(table, sets.join(QStringLiteral(", "))), p);
    db.execute(QStringLiteral("DELETE FROM %1 WHERE nbook = :o AND EXISTS (SELECT 1 FROM %1 x WHERE x.nbook = :n AND %2)").arg(table, same),
               {{kO, oldCode}, {kN, newCode}});
}

void checkCodes(const QString& oldCode, const QString& newCode) {
    if (oldCode.isEmpty() || newCode.isEmpty() || oldCode == newCode) throw core::UserMessageError(kProductSameCode);
}

}  // namespace

void JuntarLv(core::AppContext& ctx, const QString& NBAntigo, const QString& NBNovo, const MergeProgress& progress) {
    const QString o = NBAntigo.trimmed(), n = NBNovo.trimmed();
    checkCodes(o, n);
    db::Connection& db = ctx.db();
    const int total = int(std::size(kMovedTables)) + 4;
    int done = 0;
    auto step = [&] {
        if (progress) progress(++done, total);
    };
    db::Transaction tx(db);
    const QStringList positionCounters{"sdant", "compra", "consig", "devcpr", "devcsg", "venda", "exame", "devvda",
                                       "devexa", "trfe",  "trfs",   "oute",   "outs",   "disp",  "doacao"};
    for (const char* t : {"movest", "est_anual", "est_corte"})
        mergeKeyedRows(db, QString::fromLatin1(t), {QStringLiteral("filial")}, positionCounters, o, n);
    for (const char* t : {"movest_csg", "est_corte_csg"})
        mergeKeyedRows(db, QString::fromLatin1(t), {QStringLiteral("filial"), QStringLiteral("op"), QStringLiteral("cliforn")},
                       {QStringLiteral("qtde")}, o, n);
    for (const char* table : kMovedTables) {
        const QString t = QString::fromLatin1(table);
        if (db.tableExists(t)) db.execute(QStringLiteral("UPDATE %1 SET nbook = :n WHERE nbook = :o").arg(t), {{kN, n}, {kO, o}});
        step();
    }
    // A customer's discount for the product: the surviving code's own discount wins.
    db.execute(QStringLiteral("DELETE FROM cflv WHERE nbook = :o AND cliforn IN (SELECT cliforn FROM cflv WHERE nbook = :n)"),
               {{kN, n}, {kO, o}});
    db.execute(QStringLiteral("UPDATE cflv SET nbook = :n WHERE nbook = :o"), {{kN, n}, {kO, o}});

    const QVariant now = ctx.clock().pegaDataHora();
    addCounters(db, QStringLiteral("ctg"), {QStringLiteral("lj"), QStringLiteral("dep"), QStringLiteral("lj2"), QStringLiteral("dep2")}, o, n,
                now);
    addCounters(db, QStringLiteral("estoque"),
                {QStringLiteral("disp"), QStringLiteral("reserva"), QStringLiteral("qtped"), QStringLiteral("exame"),
                 QStringLiteral("consig"), QStringLiteral("dp"), QStringLiteral("ev"), QStringLiteral("qtsep")},
                o, n, now);
    step();

    // Marketplace data is kept for one code: the surviving code's own, else the old code's.
    if (db.exists(QStringLiteral("SELECT 1 FROM lv_mp WHERE nbook = :n"), {{kN, n}})) {
        db.execute(QStringLiteral("DELETE FROM lv_mp WHERE nbook = :o"), {{kO, o}});
        db.execute(QStringLiteral("DELETE FROM st_mp WHERE nbook = :o"), {{kO, o}});
    } else {
        db.execute(QStringLiteral("UPDATE lv_mp SET nbook = :n WHERE nbook = :o"), {{kN, n}, {kO, o}});
        db.execute(QStringLiteral("DELETE FROM st_mp WHERE nbook = :o AND filial IN (SELECT filial FROM st_mp WHERE nbook = :n)"),
                   {{kN, n}, {kO, o}});
        db.execute(QStringLiteral("UPDATE st_mp SET nbook = :n WHERE nbook = :o"), {{kN, n}, {kO, o}});
    }
    const QString mpPublisher =
        db.scalar(QStringLiteral("SELECT publisher FROM lv_mp WHERE nbook = :n"), {{kN, n}}).toString().trimmed();
    core::TDM dm(ctx);
    core::UpdateMarketplaceStock(ctx, n, mpPublisher, 7, dm.ChecaSincRawe());
    step();

    if (db.exists(QStringLiteral("SELECT 1 FROM cad_ev WHERE nbook = :n"), {{kN, n}}))
        db.execute(QStringLiteral("DELETE FROM cad_ev WHERE nbook = :o"), {{kO, o}});
    else
        db.execute(QStringLiteral("UPDATE cad_ev SET nbook = :n WHERE nbook = :o"), {{kN, n}, {kO, o}});
    step();

    // The surviving product goes into the next product file of the branches and the web shop.
    db.execute(QStringLiteral("UPDATE livros SET cadlocal = 'S' WHERE nbook = :n"), {{kN, n}});
    step();
    tx.commit();
}

void ExcluirProdDupl(core::AppContext& ctx, const QString& Nbook1, const QString& Nbook2, bool FlagDados, bool FlagPr,
                     Money PrLista, Money PrVenda) {
    const QString o = Nbook1.trimmed(), n = Nbook2.trimmed();
    checkCodes(o, n);
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // A lost old row cannot replace the new one: the new row then stays as it is.
    if (FlagDados && db.exists(QStringLiteral("SELECT 1 FROM livros WHERE nbook = :o"), {{kO, o}})) {
        // The old row, with the data kept by hand, survives under the new code.
        db.execute(QStringLiteral("DELETE FROM livros WHERE nbook = :n"), {{kN, n}});
        db.execute(QStringLiteral("UPDATE livros SET nbook = :n, cadlocal = 'S' WHERE nbook = :o"), {{kN, n}, {kO, o}});
    }
    if (FlagPr)
        db.execute(QStringLiteral("UPDATE livros SET list = :l, sellpr = :s WHERE nbook = :n"),
                   {{QStringLiteral(":l"), QVariant::fromValue(PrLista)}, {QStringLiteral(":s"), QVariant::fromValue(PrVenda)}, {kN, n}});
    db.execute(QStringLiteral("DELETE FROM livros WHERE nbook = :o"), {{kO, o}});
    tx.commit();
}

void MergeDuplicateProduct(core::AppContext& ctx, const QString& oldCode, const QString& newCode, const MergeProgress& progress) {
    const QString o = oldCode.trimmed(), n = newCode.trimmed();
    checkCodes(o, n);
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    db::Query q(db, QStringLiteral("SELECT flagdados, flagpr, list, sellpr FROM livros WHERE nbook = :o"));
    q.bind(kO, o).exec();
    const bool found = q.next();
    const bool flagDados = found && q.flag(QStringLiteral("flagdados"));
    const bool flagPr = found && q.flag(QStringLiteral("flagpr"));
    const Money list = found ? q.money(QStringLiteral("list")) : Money(), sellpr = found ? q.money(QStringLiteral("sellpr")) : Money();
    q.finish();
    JuntarLv(ctx, o, n, progress);
    core::WriteUserLog(ctx, core::UserLogOp::JuntarLv, o, n, QString(), 0);
    ExcluirProdDupl(ctx, o, n, flagDados, flagPr, list, sellpr);
    tx.commit();
}

void MergeProductReferences(core::AppContext& ctx, const QString& oldCode, const QString& newCode, const MergeProgress& progress) {
    const QString o = oldCode.trimmed(), n = newCode.trimmed();
    checkCodes(o, n);
    db::Transaction tx(ctx.db());
    core::WriteUserLog(ctx, core::UserLogOp::JuntarLv, o, n, QString(), 0);
    JuntarLv(ctx, o, n, progress);
    tx.commit();
}

}  // namespace zc::catalog
