/*
 * Lists and closes the pending lines of reservations and supplier orders. Both are kept under
 * ctrped headers, but they use different line tables (reserva or pedfor) and different stock
 * counters. ListPendingLines reads the branch's open lines. ClosePendingLines re-reads each line
 * inside a transaction, marks it closed and takes its open quantity off the stock counter. It then
 * recomputes the env status of each affected document with PendingDocumentStatus.
 */
#include "sales/PendingLines.h"

#include "core/AppContext.h"
#include "core/OperationLogs.h"
#include "core/ServerClock.h"
#include "core/StockRows.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/ProductCodeFilter.h"

#include <QSet>

namespace zc::sales {

namespace {

// The kind picks the line table that is spliced into the SQL text, and only these two fixed names
// can result.
QString lineTable(PendingKind kind) {
    return kind == PendingKind::Reservation ? QStringLiteral("reserva") : QStringLiteral("pedfor");
}
// The stock counter that holds the open quantity of the lines.
QString stockCounter(PendingKind kind) {
    return kind == PendingKind::Reservation ? QStringLiteral("reserva") : QStringLiteral("qtped");
}

}  // namespace

// Only "FF" means supplier orders; any other value, the empty one included, means reservations.
PendingKind PendingKindOf(const QString& vTipoCF) {
    return vTipoCF == QLatin1String("FF") ? PendingKind::SupplierOrder : PendingKind::Reservation;
}

QList<PendingLine> ListPendingLines(core::AppContext& ctx, PendingKind kind, const PendingLineFilter& f) {
    QString sql = QStringLiteral(
                      "SELECT ctr.dtped, ctr.nped, res.nreg, res.nbook, res.qtde, res.qtbaixa, res.prunit, res.filial, "
                      "lv.isbn1, lv.author, lv.title, lv.edition FROM ctrped ctr INNER JOIN ") +
                  lineTable(kind) +
                  QStringLiteral(" res ON ctr.nped = res.nped INNER JOIN livros lv ON res.nbook = lv.nbook WHERE ") +
                  (kind == PendingKind::Reservation ? QStringLiteral("(ctr.op = 'R')")
                                                    : QStringLiteral("(ctr.op = 'P') and (ctr.env = 'E')"));
    db::Params params;
    const QString nped = f.nped.trimmed();
    // A document number replaces the party, code, title and date criteria. A value that is not a
    // number throws before any query runs.
    if (!nped.isEmpty()) {
        bool ok = false;
        const int n = nped.toInt(&ok);
        if (!ok) throw core::UserMessageError(QStringLiteral("Número de pedido inválido: ") + nped);
        sql += QStringLiteral(" and (ctr.nped = :nped)");
        params.emplace_back(QStringLiteral(":nped"), n);
    } else {
        if (!f.party.trimmed().isEmpty()) {
            sql += QStringLiteral(" and (ctr.cliforn = :party)");
            params.emplace_back(QStringLiteral(":party"), f.party.trimmed());
        }
        sql += ProductCodeCondition(f.code, QStringLiteral("res.nbook"), params);
        if (!f.title.trimmed().isEmpty()) {
            sql += QStringLiteral(" and (lv.title LIKE :title)");
            params.emplace_back(QStringLiteral(":title"), f.title.trimmed() + QLatin1Char('%'));
        }
        // Without a document number, only documents dated up to the limit are listed.
        sql += QStringLiteral(" and (ctr.dtped <= :limit)");
        params.emplace_back(QStringLiteral(":limit"), f.limit);
    }
    sql += QStringLiteral(" and (ctr.filial = :filial) and ((res.baixa = '') or (res.baixa IS NULL))"
                          " ORDER BY ctr.dtped, ctr.nped, res.nreg");
    params.emplace_back(QStringLiteral(":filial"), ctx.session().vFilial);

    db::Query q(ctx.db(), sql);
    q.bind(params).exec();
    QList<PendingLine> out;
    while (q.next()) {
        PendingLine l;
        l.dtped = q.value(QStringLiteral("dtped")).toDate();
        l.nped = q.value(QStringLiteral("nped")).toInt();
        l.nreg = q.value(QStringLiteral("nreg")).toInt();
        l.nbook = q.value(QStringLiteral("nbook")).toString();
        l.qtde = q.value(QStringLiteral("qtde")).toInt();
        l.qtbaixa = q.value(QStringLiteral("qtbaixa")).toInt();
        l.prunit = Money::fromVariant(q.value(QStringLiteral("prunit")));
        l.filial = q.value(QStringLiteral("filial")).toString();
        l.isbn1 = q.value(QStringLiteral("isbn1")).toString();
        l.author = q.value(QStringLiteral("author")).toString();
        l.title = q.value(QStringLiteral("title")).toString();
        l.edition = q.value(QStringLiteral("edition")).toString();
        out << l;
    }
    return out;
}

// Groups the lines by baixa. Any group with an empty or null baixa gives "E". Otherwise one group
// gives "C" and several give "F": marks "0","0" give "C", while "0" and "B" give "F". A document
// with no lines gives 0 groups and so "F".
QString PendingDocumentStatus(db::Connection& db, PendingKind kind, int nped) {
    db::Query q(db, QStringLiteral("SELECT baixa, COUNT(*) AS qtde FROM ") + lineTable(kind) +
                        QStringLiteral(" WHERE nped = :nped GROUP BY baixa"));
    q.bind(QStringLiteral(":nped"), nped).exec();
    int groups = 0;
    bool open = false;
    while (q.next()) {
        ++groups;
        if (q.value(QStringLiteral("baixa")).toString().trimmed().isEmpty()) open = true;
    }
    if (open) return QStringLiteral("E");
    return groups == 1 ? QStringLiteral("C") : QStringLiteral("F");
}

int ClosePendingLines(core::AppContext& ctx, PendingKind kind, const QList<PendingLine>& lines) {
    db::Connection& db = ctx.db();
    const QString table = lineTable(kind);
    const QString counter = stockCounter(kind);
    const QString filial = ctx.session().vFilial;
    db::Transaction tx(db);
    int closed = 0;
    QList<int> documents;
    for (const PendingLine& l : lines) {
        // The open quantity as it stands now: another workstation may have served part of the line.
        db::Query cur(db, QStringLiteral("SELECT nbook, COALESCE(qtde, 0) AS qtde, COALESCE(qtbaixa, 0) AS qtbaixa FROM ") +
                              table + QStringLiteral(" WHERE nreg = :nreg AND (baixa IS NULL OR baixa = '')"));
        cur.bind(QStringLiteral(":nreg"), l.nreg).exec();
        // A line that is already closed, or that no longer exists, is skipped and not counted.
        if (!cur.next()) continue;
        const QString nbook = cur.value(QStringLiteral("nbook")).toString();
        const int qtde = cur.value(QStringLiteral("qtde")).toInt();
        // The open quantity comes from the current values: qtde 10 and qtbaixa 3 give 7 to take
        // off the counter.
        const int open = qtde - cur.value(QStringLiteral("qtbaixa")).toInt();
        cur.finish();
        // Closing marks baixa '0' and sets qtbaixa to qtde, so nothing is left open on the line.
        db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET baixa = '0', qtbaixa = qtde WHERE nreg = :nreg"),
                   {{QStringLiteral(":nreg"), l.nreg}});
        if (kind == PendingKind::SupplierOrder) core::WriteUserLog(ctx, core::UserLogOp::ExcItPedFF, QString(), nbook, QString(), l.nped);
        // The counter never goes below zero: it counts what is still reserved or on order.
        db.execute(QStringLiteral("UPDATE estoque SET ") + counter + QStringLiteral(" = CASE WHEN COALESCE(") + counter +
                       QStringLiteral(", 0) - :q < 0 THEN 0 ELSE COALESCE(") + counter +
                       QStringLiteral(", 0) - :q END WHERE nbook = :nbook AND filial = :filial"),
                   {{QStringLiteral(":q"), open}, {QStringLiteral(":nbook"), nbook}, {QStringLiteral(":filial"), filial}});
        core::TouchStockRow(ctx, nbook, filial);
        // Only the lowest-nreg line waiting to be ordered (nped 0) with the same product, branch
        // and full quantity is deleted. So at most one line goes per closed reservation, and none
        // when no quantity matches.
        if (kind == PendingKind::Reservation) {
            // A line waiting to be ordered for this reservation is no longer needed.
            db.execute(QStringLiteral("DELETE FROM pedfor WHERE nreg = (SELECT MIN(nreg) FROM pedfor WHERE nbook = :nbook "
                                      "AND nped = 0 AND filial = :filial AND qtde = :qtde)"),
                       {{QStringLiteral(":nbook"), nbook}, {QStringLiteral(":filial"), filial}, {QStringLiteral(":qtde"), qtde}});
        }
        ++closed;
        // Each document is kept once, so its status is recomputed only once.
        if (!documents.contains(l.nped)) documents << l.nped;
    }
    // Statuses are recomputed after all lines are closed, in the same transaction, so
    // PendingDocumentStatus sees the new marks. When nothing was closed, no header changes.
    if (closed > 0) {
        const QDateTime now = ctx.clock().pegaDataHora();
        for (int nped : documents)
            db.execute(QStringLiteral("UPDATE ctrped SET env = :env, dtatual = :now WHERE nped = :nped"),
                       {{QStringLiteral(":env"), PendingDocumentStatus(db, kind, nped)},
                        {QStringLiteral(":now"), now},
                        {QStringLiteral(":nped"), nped}});
    }
    tx.commit();
    return closed;
}

}  // namespace zc::sales
