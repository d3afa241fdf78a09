/*
 * Appends rows to the user log, audit, portal status and product synchronisation tables. Each row
 * is stamped with pegaDataHora from the context clock, and with the session's user and branch
 * where the table has them. Texts are cut to column widths so a long value cannot make the insert
 * fail, though motivo and msg_ret are passed whole. Only the portal status log reads before
 * writing, inside its own transaction, so each status of a site order is recorded once and its
 * fiscal note can be filled in later.
 */
#include "core/OperationLogs.h"

#include "core/AppContext.h"
#include "core/FiscalNumbering.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::core {

namespace {
// A log row must never make the logged operation fail for a long text: cut to the column width.
QString fit(const QString& s, int width) { return s.left(width); }
// Used for serie and tpnf so an empty text is stored as NULL rather than an empty string.
QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
}  // namespace

// usuario comes from the session, not from the arguments, so the row names the signed-in user.
void WriteUserLog(AppContext& ctx, const QString& op, const QString& cliforn, const QString& nbook,
                  const QString& obs, int nped) {
    ctx.db().execute(QStringLiteral("INSERT INTO logus (dtop, usuario, op, nped, nbook, cliforn, obs) "
                                    "VALUES (:dtop, :usuario, :op, :nped, :nbook, :cliforn, :obs)"),
                     {{QStringLiteral(":dtop"), ctx.clock().pegaDataHora()},
                      {QStringLiteral(":usuario"), fit(ctx.session().vUsuario, 10)},
                      {QStringLiteral(":op"), fit(op, 15)},
                      {QStringLiteral(":nped"), nped},
                      {QStringLiteral(":nbook"), fit(nbook, 6)},
                      {QStringLiteral(":cliforn"), fit(cliforn, 8)},
                      {QStringLiteral(":obs"), fit(obs, 50)}});
}

void WriteAuditEvent(AppContext& ctx, const QString& eventType, const QString& partyType, const QString& cliforn,
                     const QString& descricao, const QString& motivo, int nped, const QString& nf,
                     const QString& nbook) {
    // The description is stored only for ALTFPG events; any other event type writes NULL to
    // descricao.
    const bool altFpg = eventType == QLatin1String("ALTFPG");
    ctx.db().execute(QStringLiteral("INSERT INTO auditoria (dtev, tpev, nped, usuario, tipo, cliforn, nbook, nf, motivo, "
                                    "filial, caixa, descricao) VALUES (:dtev, :tpev, :nped, :usuario, :tipo, :cliforn, "
                                    ":nbook, :nf, :motivo, :filial, :caixa, :descricao)"),
                     {{QStringLiteral(":dtev"), ctx.clock().pegaDataHora()},
                      {QStringLiteral(":tpev"), eventType.left(10)},
                      {QStringLiteral(":nped"), nped},
                      {QStringLiteral(":usuario"), fit(ctx.session().vUsuario, 10)},
                      {QStringLiteral(":tipo"), fit(partyType, 2)},
                      {QStringLiteral(":cliforn"), fit(cliforn, 8)},
                      {QStringLiteral(":nbook"), fit(nbook, 6)},
                      {QStringLiteral(":nf"), fit(nf, 10)},
                      {QStringLiteral(":motivo"), motivo},
                      {QStringLiteral(":filial"), fit(ctx.session().vFilial, 3)},
                      {QStringLiteral(":caixa"), fit(ctx.session().vNCaixa, 2)},
                      {QStringLiteral(":descricao"), altFpg ? QVariant(descricao) : QVariant()}});
}

void WriteSiteStatusLog(AppContext& ctx, int status, qint64 nsite, int nped, const QString& portal,
                        const QString& seller, const QString& tpnf, const QString& serie, int nf) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // Orders by nreg so that, if several rows share the site order and status, the first one is
    // examined; the dialect's locking clause holds it until commit.
    db::Query q(db, QStringLiteral("SELECT nreg, nf FROM logsite WHERE nsite = :nsite AND stsite = :stsite ORDER BY nreg") +
                        db::DialectSql::forUpdate(db.dialect()));
    q.bind(QStringLiteral(":nsite"), nsite).bind(QStringLiteral(":stsite"), status).exec();
    const bool exists = q.next();
    const int nreg = exists ? q.value(0).toInt() : 0;
    const bool hasNote = exists && !q.value(1).isNull();
    // A status is recorded once; a later call only completes the note.
    if (exists && (hasNote || nf == 0)) {
        tx.commit();
        return;
    }
    // The note, series and type are stored only when a note number is given and InvoiceStatus
    // accepts it; otherwise all three are NULL and a later call may still fill them.
    const bool stamp = nf != 0 && InvoiceStatus(ctx, nf, serie, tpnf);
    db::Params p = {{QStringLiteral(":dtstatus"), ctx.clock().pegaDataHora()},
                    {QStringLiteral(":stsite"), status},
                    {QStringLiteral(":nsite"), nsite},
                    {QStringLiteral(":nped"), nped},
                    {QStringLiteral(":nf"), stamp ? QVariant(nf) : QVariant()},
                    {QStringLiteral(":serie"), stamp ? orNull(fit(serie, 3)) : QVariant()},
                    {QStringLiteral(":tpnf"), stamp ? orNull(fit(tpnf, 2)) : QVariant()},
                    {QStringLiteral(":vendedor"), fit(seller, 10)},
                    {QStringLiteral(":filial"), fit(ctx.session().vFilial, 3)},
                    {QStringLiteral(":portal"), fit(portal, 10)}};
    // The update rewrites every column, dtstatus included, so the row then shows the time its note
    // was added.
    if (exists) {
        p.push_back({QStringLiteral(":nreg"), nreg});
        db.execute(QStringLiteral("UPDATE logsite SET dtstatus = :dtstatus, stsite = :stsite, nsite = :nsite, nped = :nped, "
                                  "nf = :nf, serie = :serie, tpnf = :tpnf, vendedor = :vendedor, filial = :filial, "
                                  "portal = :portal WHERE nreg = :nreg"),
                   p);
    } else {
        db.execute(QStringLiteral("INSERT INTO logsite (dtstatus, stsite, nsite, nped, nf, serie, tpnf, vendedor, filial, portal) "
                                  "VALUES (:dtstatus, :stsite, :nsite, :nped, :nf, :serie, :tpnf, :vendedor, :filial, :portal)"),
                   p);
    }
    tx.commit();
}

// Touches every row of the site order with status 97 or above for that seller; the seller is
// compared as given, not cut. The result is runSql's.
bool SetSiteLogInvoice(AppContext& ctx, qint64 nsite, int nf, const QString& serie, const QString& seller,
                       const QString& tpnf) {
    return ctx.db().runSql(QStringLiteral("UPDATE logsite SET nf = :nf, serie = :serie, tpnf = :tpnf "
                                          "WHERE nsite = :nsite AND stsite >= 97 AND vendedor = :vendedor"),
                           {{QStringLiteral(":nf"), nf},
                            {QStringLiteral(":serie"), fit(serie, 3)},
                            {QStringLiteral(":tpnf"), fit(tpnf, 2)},
                            {QStringLiteral(":nsite"), nsite},
                            {QStringLiteral(":vendedor"), seller}});
}

// An st of Enabled is stored as Ativo, and any other value, empty included, as Inativo.
void Inc_Log_SincProd(AppContext& ctx, const QString& filial, const QString& portal, double prVenda, double prLista,
                      int codRet, int qtde, const QString& msgRet, const QString& st, const QString& nbook,
                      const QString& ean, const QString& op) {
    ctx.db().execute(QStringLiteral("INSERT INTO log_sincprod (filial, portal, op, ean, nbook, st, disp, cod_ret, msg_ret, "
                                    "prlista, prvenda, dtatual) VALUES (:filial, :portal, :op, :ean, :nbook, :st, :disp, "
                                    ":cod_ret, :msg_ret, :prlista, :prvenda, :dtatual)"),
                     {{QStringLiteral(":filial"), fit(filial, 3)},
                      {QStringLiteral(":portal"), fit(portal, 10)},
                      {QStringLiteral(":op"), fit(op, 15)},
                      {QStringLiteral(":ean"), fit(ean, 14)},
                      {QStringLiteral(":nbook"), fit(nbook, 6)},
                      {QStringLiteral(":st"), st == QLatin1String("Enabled") ? QStringLiteral("Ativo") : QStringLiteral("Inativo")},
                      {QStringLiteral(":disp"), qtde},
                      {QStringLiteral(":cod_ret"), codRet},
                      {QStringLiteral(":msg_ret"), msgRet},
                      {QStringLiteral(":prlista"), prLista},
                      {QStringLiteral(":prvenda"), prVenda},
                      // Server clock like the other logs, so portal answers line up with orders.
                      {QStringLiteral(":dtatual"), ctx.clock().pegaDataHora()}});
}

}  // namespace zc::core
