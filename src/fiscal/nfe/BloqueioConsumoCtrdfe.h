#pragma once
// The improper-consumption lock kept where every workstation sees it: the column cons_indev of the
// fiscal numbering rows (ctrdfe) of one branch and document type, with the database server's clock.
// A 656 at any workstation then stops the calls of the whole branch for that document type.

#include "fiscal/nfe/RIRiNFe.h"

#include <QString>

namespace zc::db { class Connection; }
namespace zc::core { class ServerClock; }

namespace zc::fiscal::nfe {

// The connection and the clock must outlive the lock's use.
void VincularBloqueioConsumo(TBloqueioConsumo& bloqueio, zc::db::Connection& db, zc::core::ServerClock& relogio,
                             const QString& filial, const QString& tpnf);

}  // namespace zc::fiscal::nfe
