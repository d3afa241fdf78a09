/*
 * Reads the lookup rows the order dialogs show and runs their input checks. Each function stands
 * alone and returns rows, or a message that is empty when the input passes.
 */
#include "orders/OrderDialogData.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "platform/db/Query.h"

namespace zc::orders {

QList<core::Delivery> DeliveryAddresses(core::AppContext& ctx, const QString& tipo, const QString& codigo) {
    db::Query q(ctx.db(), QStringLiteral("SELECT * FROM entrega WHERE tipo = :tipo AND codigo = :codigo ORDER BY nreg"));
    q.bind(QStringLiteral(":tipo"), tipo).bind(QStringLiteral(":codigo"), codigo).exec();
    QList<core::Delivery> out;
    while (q.next()) out << core::Delivery::read(q);
    return out;
}

QList<StateRow> StateList(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM tabicms ORDER BY codigo"));
    q.exec();
    QList<StateRow> out;
    while (q.next()) out << StateRow{q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")).trimmed()};
    return out;
}

QString StateName(core::AppContext& ctx, const QString& uf) {
    const QString code = uf.trimmed().toUpper();
    // After trimming and upper-casing ("sp" becomes "SP"), any code that is not two characters
    // long returns empty without a query.
    if (code.size() != 2) return {};
    db::Query q(ctx.db(), QStringLiteral("SELECT nome FROM tabicms WHERE codigo = :codigo"));
    q.bind(QStringLiteral(":codigo"), code).exec();
    return q.next() ? q.str(QStringLiteral("nome")).trimmed() : QString();
}

QString CheckExportShipment(const QString& uf, const QString& place) {
    return uf.trimmed().isEmpty() || place.trimmed().isEmpty() ? kMsgExpCampos : QString();
}

QString CheckBuyerDocument(const QString& document) {
    QString message;
    // When the check fails without filling a message, a fixed text is returned, so a failure never
    // yields an empty string.
    if (core::ValidateCnpjCpf(QString(), document.trimmed(), QString(), &message)) return {};
    return message.isEmpty() ? QStringLiteral("CPF/CNPJ inválido") : message;
}

}  // namespace zc::orders
