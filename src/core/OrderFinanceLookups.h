#pragma once
// Finance rows of an order: its finance groups, the instalments of a web order or an order (with
// those of the quote it came from), and that source quote.

#include "core/LookupRows.h"

#include <QList>
#include <QString>

namespace zc::db { class Connection; }

namespace zc::core {

class AppContext;

// With a note number (above 0): every agrfin row of the groups that hold that note of the party in the
// session's branch, by group and order. Without: the agrfin rows of the order.
QList<AgrFinRow> OpenFinanceGroup(AppContext& ctx, int nf, const QString& serie, const QString& tpnf, int nped,
                                  const QString& cliforn);

// Instalments of the session's branch that are not written off ("E"): of the web order (nsite above 0;
// when none, of the number without its first two digits), else of the order and of its source quote.
QList<MovFinRow> OpenSiteOrderFinance(AppContext& ctx, int nped, qint64 nsite);

// The quote an order came from, as decimal text; "0" when none. Orders written by the synchronisation
// process (user "WZSINC...") take the quote of an instalment of their event and party of the 15 days
// before the order.
QString SourceQuoteOfOrder(db::Connection& db, int nped);

}  // namespace zc::core
