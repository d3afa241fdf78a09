/*
 * Maintains a product's estoque row per branch. OpenStockRow checks the counter name, inserts the
 * row if it is missing, moves the counter, sets atualizar and then calls TouchStockRow.
 * TouchStockRow stamps dtatu with a server reading and nulls the portal columns. Portal names,
 * whether from the caller or from StockPortalColumns, pass through validPortals first. The
 * remaining functions read the shelf location and format the summary line.
 */
#include "core/StockRows.h"

#include "core/AppContext.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <stdexcept>

namespace zc::core {

namespace {

// Portal codes become column names: only plain names that estoque really has.
QStringList validPortals(db::Connection& db, const QStringList& portals) {
    // At most 30 characters, letter first. Codes are trimmed and lower-cased before matching, so "
    // Ml " becomes ml.
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,29}$"));
    const QStringList cols = db.columnsOf(QStringLiteral("estoque"));
    QStringList out;
    for (const QString& p : portals) {
        const QString c = p.trimmed().toLower();
        // Stock counters are refused even though they are columns of estoque, so a portal code can
        // never null a counter. A repeated code is kept once.
        if (kName.match(c).hasMatch() && cols.contains(c, Qt::CaseInsensitive) && !kStockCounters.contains(c) &&
            !out.contains(c))
            out << c;
    }
    return out;
}

}  // namespace

void OpenStockRow(AppContext& ctx, const QString& nbook, const QString& filial, const QString& di, int quantity,
                  const QString& counter, const QStringList& portals) {
    const QString col = counter.trimmed().toLower();
    if (!col.isEmpty() && !kStockCounters.contains(col))
        throw std::invalid_argument("contador de estoque desconhecido: " + counter.toStdString());
    // The insert stores only the first character of di and zero in every counter. A row that
    // already exists is left as it was.
    db::Connection& db = ctx.db();
    // Two workstations may create the row at once; the key keeps one and the other goes on to the update.
    db.execute(QStringLiteral("INSERT INTO estoque (nbook, filial, di, dp, disp, reserva, qtped, consig, exame, ev, qtsep) "
                              "VALUES (:nbook, :filial, :di, 0, 0, 0, 0, 0, 0, 0, 0) ON CONFLICT (nbook, filial) DO NOTHING"),
               {{":nbook", nbook}, {":filial", filial}, {":di", di.left(1)}});
    // COALESCE reads a null counter as 0, so a null disp moved by 3 becomes 3 instead of staying
    // null.
    if (!col.isEmpty())
        db.execute(QStringLiteral("UPDATE estoque SET %1 = COALESCE(%1, 0) + :q WHERE nbook = :nbook AND filial = :filial").arg(col),
                   {{":q", quantity}, {":nbook", nbook}, {":filial", filial}});
    db.execute(QStringLiteral("UPDATE estoque SET atualizar = 'S' WHERE nbook = :nbook AND filial = :filial"),
               {{":nbook", nbook}, {":filial", filial}});
    // A separate statement stamps dtatu and nulls the checked portal columns.
    TouchStockRow(ctx, nbook, filial, portals);
}

void TouchStockRow(AppContext& ctx, const QString& nbook, const QString& filial, const QStringList& portals) {
    db::Connection& db = ctx.db();
    QString sets = QStringLiteral("dtatu = :dt");
    for (const QString& p : validPortals(db, portals)) sets += QStringLiteral(", %1 = NULL").arg(p);
    QString sql = QStringLiteral("UPDATE estoque SET %1 WHERE nbook = :nbook").arg(sets);
    db::Params params{{":dt", ctx.clock().pegaDataHora()}, {":nbook", nbook}};
    // Without a branch, the same stamp goes to the product's row in every branch.
    if (!filial.isEmpty()) {
        sql += QStringLiteral(" AND filial = :filial");
        params.emplace_back(":filial", filial);
    }
    db.execute(sql, params);
}

QStringList StockPortalColumns(AppContext& ctx, bool withRawe) {
    QStringList portals;
    if (withRawe) portals << QStringLiteral("rawe");
    db::Query q(ctx.db(), QStringLiteral("SELECT cod_mp FROM tab_mp WHERE sinc = 1 AND filial = :f"));
    q.bind(":f", ctx.session().vFilial).exec();
    while (q.next()) portals << q.str("cod_mp");
    // rawe is kept only when estoque has such a column, like every code read from tab_mp.
    return validPortals(ctx.db(), portals);
}

QString StockLocation(AppContext& ctx, const QString& nbook) {
    db::Query q(ctx.db(), QStringLiteral("SELECT locest FROM estoque WHERE nbook = :nbook AND filial = :filial"));
    q.bind(":nbook", nbook).bind(":filial", ctx.session().vFilial).exec();
    if (!q.next()) return {};
    const QString loc = q.str("locest");
    // A second row for the same product and branch makes the location ambiguous, so the result is
    // empty.
    return q.next() ? QString() : loc;
}

QString StockInfoLine(const StockInfoRow& r, bool sodisp, bool mostrarCsg) {
    QString s;
    if (!r.locest.trimmed().isEmpty()) s = QStringLiteral("Local: ") + r.locest;
    if (sodisp) {
        // Shows only the free quantity, disp minus reserva, and only when it is positive. For
        // example disp 5, reserva 2 and locest A1 give "Local: A1 Disp:3".
        if (r.disp - r.reserva > 0) s += QStringLiteral(" Disp:") + QString::number(r.disp - r.reserva);
        return s;
    }
    auto add = [&s](const char* label, int v) {
        // Zero counters are left out. With an empty locest the line starts with a blank, as in "
        // Disp:5 Res:2".
        if (v != 0) s += QLatin1String(label) + QString::number(v);
    };
    add(" Disp:", r.disp);
    add(" Exa:", r.exame);
    add(" Cgr:", r.ev);
    add(" Res:", r.reserva);
    add(" Ped:", r.qtped);
    if (mostrarCsg) add(" Csg:", r.consig);
    add(" Dp:", r.dp);
    return s;
}

}  // namespace zc::core
