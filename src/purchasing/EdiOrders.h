#pragma once
// Supplier orders placed through book-trade EDI platforms: their list with the platform's status,
// cancellation, and the platform accounts of the branch (passwords and tokens sealed with the
// installation key).

#include "platform/report/RowSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

// The legend of the EDI status (ctrped.stsite), by status number 0 to 7.
const QStringList& EdiStatusTexts();

// Orders of suppliers with an EDI platform: those from the start date on, and every one the supplier
// has not answered yet (status below 4). Columns nped, dtped, cliforn, nome, env, stsite, vlped,
// vendedor, cod_mktplace, obs1, tqtde, tqtbaixa.
report::RowSet ReadEdiOrders(core::AppContext& ctx, const QDate& start);

// Cancels an order the supplier has not finished (status up to 4): the order "C", its lines written
// off, and the quantity still on order given back to the branch's stock counter when the order was
// sent. One transaction. False, with nothing changed, for a finished order.
bool CancelEdiOrder(core::AppContext& ctx, int nped);

struct EdiAccount {
    QString codEdi;          // "BOOKINFO" or "PUBNET"
    QString login, senha, token;
    bool comprador = false, vendedor = false;
    QString filial;
};

QList<EdiAccount> ReadEdiAccounts(core::AppContext& ctx);
// Stores the account of the session's branch (a new one, or the one of the same platform), the
// password and token sealed.
void SaveEdiAccount(core::AppContext& ctx, const EdiAccount& a);
void DeleteEdiAccount(core::AppContext& ctx, const QString& codEdi);

}  // namespace zc::purchasing
