/*
 * Reads the invoice and tracking of a site order and records its shipping and delivery for the web
 * shop. Invoice follows the order to the log entry of its current status and seller, that entry's
 * invoice and the sale order holding the tracking code. Confirmar uses this to choose which status
 * log entries to write and where to store the tracking code, all in one transaction.
 */
#include "web/SiteShipping.h"

#include "core/AppContext.h"
#include "core/OperationLogs.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::web {

SiteShipping::SiteShipping(core::AppContext& ctx) : m_ctx(ctx) {}

SiteShippingInvoice SiteShipping::Invoice(int nped) {
    SiteShippingInvoice inv;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT lg.nf, lg.serie, lg.tpnf, nf.nped AS nf_nped, c.rastreamento, c.transp "
                                           "FROM ctrped ped "
                                           "JOIN logsite lg ON lg.nsite = ped.nsite AND lg.stsite = ped.stsite AND lg.vendedor = ped.vendedor "
                                           "JOIN nfiscal nf ON lg.nf = nf.nf AND lg.serie = nf.serie AND lg.tpnf = nf.tpnf "
                                           "JOIN ctr c ON c.nped = nf.nped WHERE ped.nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    if (q.next())
        inv = {q.toInt("nf"), q.toInt("nf_nped"), q.str("serie"), q.str("tpnf"), q.str("rastreamento").trimmed(), q.str("transp")};
    q.finish();
    return inv;
}

bool SiteShipping::Confirmar(int nped, const QString& tracking, const QDate& delivered) {
    message.clear();
    const QString code = tracking.trimmed();
    if (code.isEmpty() && delivered.isValid()) {
        message = QStringLiteral("O campo Rastreamento é obrigatório");
        return false;
    }
    auto& db = m_ctx.db();
    db::Transaction tx(db);
    db::Query q(db, QStringLiteral("SELECT nsite, stsite, vendedor, usuario FROM ctrped WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    // An order number with no order returns false with message left empty and nothing committed.
    if (!q.next()) return false;
    const qint64 nsite = q.toLong("nsite");
    int status = q.toInt("stsite");
    const QString seller = q.str("vendedor"), portal = q.str("usuario");
    q.finish();
    const SiteShippingInvoice inv = Invoice(nped);
    if (!code.isEmpty()) {
        // Status 198 is logged only when the invoice has no tracking code yet or the order is at
        // status 99. With a delivery date, 199 follows in the same call, so both can be logged at
        // once.
        if (inv.rastreamento.isEmpty() || status == 99) {
            status = 198;
            core::WriteSiteStatusLog(m_ctx, status, nsite, nped, portal, seller, inv.tpnf, inv.serie, inv.nf);
            if (inv.saleNped > 0)
                db.execute(QStringLiteral("UPDATE ctr SET rastreamento = :r WHERE nped = :n"),
                           {{QStringLiteral(":r"), code.left(13)}, {QStringLiteral(":n"), inv.saleNped}});
        }
        if (delivered.isValid()) {
            status = 199;
            core::WriteSiteStatusLog(m_ctx, status, nsite, nped, portal, seller, inv.tpnf, inv.serie, inv.nf);
        }
        // The tracking code is cut to 13 characters; a missing delivery date keeps the stored one.
        db.execute(QStringLiteral("UPDATE ctrped SET stsite = :s, rastreamento = :r, dtentrega = COALESCE(:d, dtentrega) WHERE nped = :n"),
                   {{QStringLiteral(":s"), status}, {QStringLiteral(":r"), code.left(13)},
                    {QStringLiteral(":d"), delivered.isValid() ? QVariant(delivered) : QVariant()}, {QStringLiteral(":n"), nped}});
    }
    // The current status goes to the shop again with the next status file.
    db.execute(QStringLiteral("UPDATE logsite SET arq = NULL WHERE nsite = :s AND stsite = :st"),
               {{QStringLiteral(":s"), nsite}, {QStringLiteral(":st"), status}});
    tx.commit();
    return true;
}

}  // namespace zc::web
