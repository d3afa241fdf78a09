#pragma once
// The logs of what users and automatic processes did: the user operation log (logus), the audit of
// sensitive events with the typed reason (auditoria), the status history of web orders (logsite) and
// the log of products sent to marketplace portals (log_sincprod). Every row is dated by the server
// clock. Writers raise on failure, so the operation that logs can roll back with its log row.

#include <QString>

namespace zc::core {

class AppContext;

// Kinds of logus.op the system writes.
namespace UserLogOp {
inline const QString IncLv = QStringLiteral("IncLv");
inline const QString AltCadLv = QStringLiteral("AltCadLv");
inline const QString AltCadLv_WZ = QStringLiteral("AltCadLv_WZ");
inline const QString AltPrLv = QStringLiteral("AltPrLv");
inline const QString AltPrSt_WZ = QStringLiteral("AltPrSt_WZ");
inline const QString AltPrXls = QStringLiteral("AltPrXls");
inline const QString AltPrFF = QStringLiteral("AltPrFF");
inline const QString AltStLv = QStringLiteral("AltStLv");
inline const QString LvExcl = QStringLiteral("LvExcl");
inline const QString EdExcl = QStringLiteral("EdExcl");
inline const QString JuntarLv = QStringLiteral("JuntarLv");
inline const QString JuntarEd = QStringLiteral("JuntarEd");
inline const QString JuntarCL = QStringLiteral("JuntarCL");
inline const QString IncItSPed = QStringLiteral("IncItSPed");
inline const QString ExcItSPed = QStringLiteral("ExcItSPed");
inline const QString ExcItPedFF = QStringLiteral("ExcItPedFF");
inline const QString NaoAtend = QStringLiteral("NaoAtend");
inline const QString RetNAt = QStringLiteral("RetNAt");
inline const QString AltPedSite = QStringLiteral("AltPedSite");
inline const QString TrocaFPG = QStringLiteral("TrocaFPG");
}  // namespace UserLogOp

// Appends a logus row: server time, session user, op, order (0 when none), product, party (or the
// text the caller keeps there) and note. Texts longer than their columns are cut, never refused.
void WriteUserLog(AppContext& ctx, const QString& op, const QString& cliforn, const QString& nbook,
                  const QString& obs, int nped);

// Appends an auditoria row. tpev keeps the first 10 characters of the event type; descricao is
// written only for the event type "ALTFPG".
void WriteAuditEvent(AppContext& ctx, const QString& eventType, const QString& partyType, const QString& cliforn,
                     const QString& descricao, const QString& motivo, int nped, const QString& nf,
                     const QString& nbook);

// Records a status of a web order once; a later call with a note number completes the row's note
// (NF, serie, tpnf) when the note is authorised (InvoiceStatus) and the row has none yet.
void WriteSiteStatusLog(AppContext& ctx, int status, qint64 nsite, int nped, const QString& portal,
                        const QString& seller, const QString& tpnf, const QString& serie, int nf);

// Stamps the note on the invoiced statuses (97 and above) of a web order of a seller. Returns whether
// the update ran (a failure is logged; the rows stay as they were).
bool SetSiteLogInvoice(AppContext& ctx, qint64 nsite, int nf, const QString& serie, const QString& seller,
                       const QString& tpnf);

// Appends a log_sincprod row. st is the enabled state as the portal takes it: "Enabled" is stored as
// "Ativo", anything else as "Inativo".
void Inc_Log_SincProd(AppContext& ctx, const QString& filial, const QString& portal, double prVenda, double prLista,
                      int codRet, int qtde, const QString& msgRet, const QString& st, const QString& nbook,
                      const QString& ean, const QString& op);

}  // namespace zc::core
