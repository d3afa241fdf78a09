#pragma once
// Fiscal document numbers per branch, document type ("NE", "NC", "CE") and series, kept in the series
// row of ctrdfe. A reservation takes the next number and the series lock (imp) in one step; the holder
// then either uses the number (SetFiscalSeriesLock, inside the transaction that writes the fiscal
// record) or gives it back (ReleaseFiscalNumber). Another workstation meanwhile gets "Outro usuário
// está imprimindo. Aguarde.".
//
// The lock row records who holds it (imp_por) and since when (imp_em, server clock). Release and
// unlock only act on the caller's own lock, so a workstation whose stale lock was broken cannot give
// back or unlock a number that is no longer its own. A lock older than kStaleFiscalLockMinutes (a
// workstation that stopped mid-issue) is taken over by the next reservation.

#include <QDateTime>
#include <QString>

namespace zc::core {

class AppContext;
class Interaction;

inline const QString kMsgSerieNaoCadastrada = QStringLiteral("Atenção: Série não cadastrada. Entre em contato com a Orvandel.");
inline const QString kMsgOutroUsuarioImprimindo = QStringLiteral("Outro usuário está imprimindo. Aguarde.");
inline constexpr int kStaleFiscalLockMinutes = 30;

// Who holds a lock taken through this context: user, host, process and connection.
QString FiscalLockOwner(AppContext& ctx);

// Reserves the next number of the series of the session's branch and locks the series; the number as
// decimal text, or empty (after a message) when the series is missing or locked by another
// workstation. Runs in its own transaction, or as a savepoint of the caller's.
QString NextFiscalNumber(AppContext& ctx, Interaction& ui, const QString& tpnf, const QString& serie);

// The first number from start upward (1 at the lowest) that no own fiscal document of the branch,
// type and series carries.
int FirstFreeFiscalNumber(AppContext& ctx, const QString& tpnf, const QString& serie, int start);

// Gives the reserved number back and unlocks the series, when the lock is the caller's; the message,
// when not empty, is shown first (caption "Atenção").
void ReleaseFiscalNumber(AppContext& ctx, Interaction& ui, const QString& tpnf, const QString& serie,
                         const QString& message);

// Unlocks the series and keeps the number (it was used), when the lock is the caller's or nobody's.
void SetFiscalSeriesLock(AppContext& ctx, const QString& tpnf, const QString& serie);

// Breaks the series lock whoever holds it: only a stale one unless force is set. Returns whether a
// lock was broken. For the administrator's "release printing locks" entry.
bool BreakFiscalSeriesLock(AppContext& ctx, const QString& tpnf, const QString& serie, bool force = false);

// True, after telling the user, when the order is dated on or before the company's fiscal lock date
// (EMPRESA.TRAVAFISCAL of the branch). An empty lock date lets every order pass.
bool ShowFiscalLockMessage(AppContext& ctx, Interaction& ui, const QDateTime& orderDate);

// True when the own fiscal document with this number, series and type is authorised (statusnf 0).
// filial empty: any branch, as the web-order logs ask.
bool InvoiceStatus(AppContext& ctx, int nf, const QString& serie, const QString& tpnf, const QString& filial = {});

}  // namespace zc::core
