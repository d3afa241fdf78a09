/*
 * Builds display text for grid rows from plain row values. The database is read only for the
 * status name and the currency conversion.
 */
#include "core/GridTexts.h"

#include "core/CurrencyRates.h"
#include "core/ProductSearch.h"
#include "platform/db/Connection.h"

namespace zc::core {

QString PromotionPriceText(db::Connection& db, const QString& statusCode, const ProductSearchRow& row) {
    // Only a row whose own statcd is "P" gets the promotion text. Otherwise the name is looked up
    // in the status table by statusCode and followed by the row's statdt.
    if (row.statcd != QLatin1String("P")) {
        const QString nome = db.scalar(QStringLiteral("SELECT nome FROM status WHERE codigo = :c"), {{QStringLiteral(":c"), statusCode}})
                                 .toString();
        return nome + QLatin1Char(' ') + row.statdt;
    }
    const Money list = PriceInLocalCurrency(db, row.moeda, row.list);
    const Money sale = PriceInLocalCurrency(db, row.moeda, row.sellpr);
    return QStringLiteral("PROMOÇÃO!  De: R$ ") + list.toDisplay() + QStringLiteral(" por R$ ") + sale.toDisplay();
}

// Codes match exactly and case-sensitively.
QString BindingName(const QString& code) {
    if (code == QLatin1String("C")) return QStringLiteral("Capa Dura");
    if (code == QLatin1String("P")) return QStringLiteral("Brochura");
    if (code == QLatin1String("S")) return QStringLiteral("Espiral");
    if (code == QLatin1String("E")) return QStringLiteral("E-BOOK");
    return {};
}

QString MessageLogHeader(const MessageLogRow& row) {
    return row.dt_msg.toString(QStringLiteral("dd/MM/yy HH:mm:ss")) + QStringLiteral(" - Id Local: ") + row.id_local +
           QLatin1Char(' ') + row.atendente;
}

QString MessageLogContact(const MessageLogRow& row) {
    return QStringLiteral("Id Contato: ") + row.id_contato + QStringLiteral(" - Contato: ") + row.contato;
}

}  // namespace zc::core
