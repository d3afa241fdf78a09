/*
 * Merges one publisher/supplier code into another. CheckPublisherMerge holds the screen's checks,
 * and JuntarEd does the merge in a single transaction. It runs the kMoves statements in their
 * order, refreshes marketplace stock for the products now under the surviving code, creates and
 * flags that code's stock rows in the session's branch, copies into the surviving cliforn row the
 * values only the old row had, deletes the old row and logs the merge. takeOverData has to run
 * before that delete, because it reads the old row.
 */
#include "catalog/PublisherMerge.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/MarketplaceRows.h"
#include "core/OperationLogs.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QSqlRecord>
#include <QStringList>

namespace zc::catalog {

namespace {

// Parameter names shared by every move statement and by the queries in JuntarEd.
const QString kO = QStringLiteral(":o"), kN = QStringLiteral(":n");

// The references of a publisher code, in the order they move. Each statement reads the old code from
// :o and writes the new one as :n.
const char* const kMoves[] = {
    "UPDATE ctrped SET cliforn = :n WHERE cliforn = :o AND op = 'P'",
    "UPDATE ctr SET cliforn = :n WHERE cliforn = :o AND tipo = 'F'",
    "UPDATE movfin SET cliforn = :n WHERE cliforn = :o AND tipo = 'F'",
    "UPDATE agrfin SET cliforn = :n WHERE cliforn = :o AND tipo = 'F'",
    "UPDATE livros SET publisher = :n, cadlocal = 'S' WHERE publisher = :o",
    "UPDATE livros SET supplier = :n, cadlocal = 'S' WHERE supplier = :o",
    "UPDATE nfiscal SET cliforn = :n WHERE cliforn = :o AND tipocf = 'FF'",
    "UPDATE entrega SET codigo = :n WHERE codigo = :o AND tipo = 'F'",
    "UPDATE contatos SET codigo = :n WHERE codigo = :o AND tipo = 'F'",
    "UPDATE credff SET cliforn = :n WHERE cliforn = :o",
    "UPDATE lv_mp SET publisher = :n WHERE publisher = :o",
    // The old code's per-portal settings go with it.
    "DELETE FROM edit_mp WHERE codigo = :o",
};

// Only cliforn rows of tipo 'F' count as publishers.
bool publisherExists(db::Connection& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), code}});
}

// The whole publisher row, keyed by lowercase column name; empty when the code is not a publisher.
QVariantMap publisherRow(db::Connection& db, const QString& code) {
    db::Query q(db, QStringLiteral("SELECT * FROM cliforn WHERE codigo = :c AND tipo = 'F'"));
    q.bind(QStringLiteral(":c"), code).exec();
    QVariantMap row;
    if (!q.next()) return row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

// The surviving row takes every value the other row has and it lacks (null); the key columns are
// never copied.
void takeOverData(db::Connection& db, const QString& oldCode, const QString& newCode) {
    // If either row is missing there is nothing to copy, which is the case when the old code was
    // never registered.
    const QVariantMap o = publisherRow(db, oldCode), n = publisherRow(db, newCode);
    if (o.isEmpty() || n.isEmpty()) return;
    QStringList sets;
    db::Params params{{kN, newCode}};
    // Columns come from the built-in schema. A value is copied only when the old one is non-null
    // and the surviving one is null, so an empty string in the surviving row is kept. For example,
    // old fone "123" with new fone null gives "fone = :v0".
    for (const db::Column& c : db::Schema::builtIn().table(QStringLiteral("cliforn"))->columns) {
        const QString name = c.name.toLower();
        if (name == QLatin1String("codigo") || name == QLatin1String("tipo")) continue;
        const QVariant ov = o.value(name);
        if (ov.isNull() || !n.value(name).isNull()) continue;
        // Placeholders are numbered by the SET clauses already built: :v0, :v1 and so on.
        const QString p = QStringLiteral(":v%1").arg(sets.size());
        sets << name + QStringLiteral(" = ") + p;
        params.emplace_back(p, ov);
    }
    if (sets.isEmpty()) return;
    db.execute(QStringLiteral("UPDATE cliforn SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE codigo = :n AND tipo = 'F'"),
               params);
}

}  // namespace

// Leading blanks are ignored.
bool IsLocalPublisherCode(const QString& code) { return code.trimmed().startsWith(QLatin1Char('8')); }

bool EdTemProd(core::AppContext& ctx, const QString& code) {
    return ctx.db().exists(QStringLiteral("SELECT 1 FROM livros WHERE publisher = :c"), {{QStringLiteral(":c"), code.trimmed()}});
}

// The order decides the message. A maker's old code going into a local one is refused before the
// products check, and the old code's registration is checked before the new one's. For example,
// "0123" into "8001" gives kPublisherMakerIntoLocal.
QString CheckPublisherMerge(core::AppContext& ctx, const QString& EdAntiga, const QString& EdNova) {
    const QString o = EdAntiga.trimmed(), n = EdNova.trimmed();
    if (o.isEmpty() || n.isEmpty()) return kPublisherFillBoth;
    if (o == n) return kPublisherSameCode;
    if (!IsLocalPublisherCode(o) && IsLocalPublisherCode(n)) return kPublisherMakerIntoLocal;
    if (!IsLocalPublisherCode(o) && EdTemProd(ctx, o)) return kPublisherMakerWithProducts;
    for (const QString& code : {o, n})
        if (!publisherExists(ctx.db(), code)) return kPublisherNotFound + code;
    return {};
}

void JuntarEd(core::AppContext& ctx, const QString& EdAntiga, const QString& EdNova) {
    const QString o = EdAntiga.trimmed(), n = EdNova.trimmed();
    // Blank codes also get the same-code message.
    if (o.isEmpty() || n.isEmpty() || o == n) throw core::UserMessageError(kPublisherSameCode);
    db::Connection& db = ctx.db();
    // Moving everything onto a code nobody has registered would leave it all pointing at nothing.
    if (!publisherExists(db, n)) throw core::UserMessageError(kPublisherNotFound + n);
    db::Transaction tx(db);
    // Each move runs with both codes bound. The lv_mp move runs before the query below, so that
    // query also finds the old code's marketplace rows, now under the new code.
    for (const char* sql : kMoves) db.execute(QString::fromLatin1(sql), {{kO, o}, {kN, n}});

    // The marketplaces publish the surviving publisher's products again.
    QStringList mp;
    {
        // The query sits in its own block, so it is finished before the marketplace updates run.
        db::Query q(db, QStringLiteral("SELECT nbook FROM lv_mp WHERE publisher = :n ORDER BY nbook"));
        q.bind(kN, n).exec();
        while (q.next()) mp << q.str(QStringLiteral("nbook")).trimmed();
    }
    if (!mp.isEmpty()) {
        core::TDM dm(ctx);
        // ChecaSincRawe is asked once, and its answer is passed to every product's update.
        const bool rawe = dm.ChecaSincRawe();
        for (const QString& nbook : mp) core::UpdateMarketplaceStock(ctx, nbook, n, 7, rawe);
    }

    // Every product of the surviving code has a stock row in this branch, marked for the next stock file.
    const db::Params branch{{kN, n}, {QStringLiteral(":f"), ctx.session().vFilial}};
    // Products that have the surviving code as publisher or supplier and no row in the branch get
    // one, with di taken from livros and all quantities 0. The UPDATE after it flags both the new
    // rows and the existing ones.
    db.execute(QStringLiteral("INSERT INTO estoque (nbook, filial, di, dp, disp, reserva, qtped, consig, exame, ev, qtsep) "
                              "SELECT nbook, :f, di, 0, 0, 0, 0, 0, 0, 0, 0 FROM livros l WHERE (publisher = :n OR supplier = :n) "
                              "AND NOT EXISTS (SELECT 1 FROM estoque e WHERE e.nbook = l.nbook AND e.filial = :f)"),
               branch);
    db::Params stamp = branch;
    stamp.emplace_back(QStringLiteral(":dt"), ctx.clock().pegaDataHora());
    db.execute(QStringLiteral("UPDATE estoque SET atualizar = 'S', dtatu = :dt WHERE filial = :f AND nbook IN "
                              "(SELECT nbook FROM livros WHERE publisher = :n OR supplier = :n)"),
               stamp);

    // Runs after the moves and before the old row is deleted.
    takeOverData(db, o, n);
    db.execute(QStringLiteral("DELETE FROM cliforn WHERE codigo = :o AND tipo = 'F'"), {{kO, o}});
    core::WriteUserLog(ctx, core::UserLogOp::JuntarEd, o, n, QString(), 0);
    tx.commit();
}

}  // namespace zc::catalog
