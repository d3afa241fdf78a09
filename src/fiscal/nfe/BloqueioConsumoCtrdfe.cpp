/*
 * Wires a TBloqueioConsumo to the database: the current time comes from the server's clock, and
 * the lock's end is read from and written to the ctrdfe rows of one branch and document type.
 */
#include "fiscal/nfe/BloqueioConsumoCtrdfe.h"

#include "core/ServerClock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zc::fiscal::nfe {

void VincularBloqueioConsumo(TBloqueioConsumo& bloqueio, zc::db::Connection& db, zc::core::ServerClock& relogio,
                             const QString& filial, const QString& tpnf)
{
    // Captured by reference, so the clock and connection must outlive the lock.
    bloqueio.Agora = [&relogio] { return relogio.pegaDataHora(); };
    bloqueio.Ler = [&db, filial, tpnf]() -> QDateTime {
        // MAX over the matching rows; no rows or all null gives an invalid QDateTime, read as no
        // lock.
        const QVariant v = db.scalar(QStringLiteral("SELECT MAX(cons_indev) FROM ctrdfe WHERE filial = :filial AND tpnf = :tpnf"),
                                     {{QStringLiteral(":filial"), filial}, {QStringLiteral(":tpnf"), tpnf}});
        return v.isNull() ? QDateTime() : zc::db::Query::toDateTime(v);
    };
    bloqueio.Gravar = [&db, filial, tpnf](const QDateTime& ate) {
        // Writes the same end to every row of the branch and type.
        db.execute(QStringLiteral("UPDATE ctrdfe SET cons_indev = :ate WHERE filial = :filial AND tpnf = :tpnf"),
                   {{QStringLiteral(":ate"), ate}, {QStringLiteral(":filial"), filial}, {QStringLiteral(":tpnf"), tpnf}});
    };
}

}  // namespace zc::fiscal::nfe
