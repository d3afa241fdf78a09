#pragma once
// Texts shown in the product and message-log grids, and the one-row lookup buffer of the screens.

#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>

namespace zc::db { class Connection; }

namespace zc::core {

struct ProductSearchRow;

// The status line of a product row: the status name and date, or for a product on promotion ("P")
// "PROMOÇÃO!  De: R$ list por R$ sale", both converted to reais by the product's currency.
QString PromotionPriceText(db::Connection& db, const QString& statusCode, const ProductSearchRow& row);

// "Capa Dura" (C), "Brochura" (P), "Espiral" (S), "E-BOOK" (E), empty otherwise.
QString BindingName(const QString& code);

// A row of the customer chat log (wa_log) as the grid shows it.
struct MessageLogRow {
    QDateTime dt_msg;
    QString id_local, id_contato, contato, atendente;
};
QString MessageLogHeader(const MessageLogRow& row);
QString MessageLogContact(const MessageLogRow& row);

// The one-row lookup buffer of the screens (the original's AxLkp), kept per screen in memory.
struct LookupBuffer {
    QString filial, cliforn, fornec, transp, vendedor, evento, banco, conta, fpg, fpg2, secao, espec, status,
        tpprod, uf, uf2, setbol, moeda, usuario, tpcli, op, cidade;
    int stsite = 0;
};
// An empty buffer, ready to be filled.
inline LookupBuffer ResetLookupBuffer() { return {}; }

}  // namespace zc::core
