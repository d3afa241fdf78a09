/*
 * Builds the memo text for a pending order from its ctrped row. Lines are added in a fixed order:
 * observation, carrier, origin with freight and payment, then the entering user and time.
 */
#include "orders/PendingSummary.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace zc::orders {

QString DescribePendingOrder(core::AppContext& ctx, const QString& mode, int orderNumber, const QString& status) {
    db::Connection& db = ctx.db();
    db::Query q(db, QStringLiteral("SELECT op, fpg, obs, obs1, obs2, narq, cod_mktplace, usuario, dtped, hora, stsite, "
                                   "vendedor, transp, npedcli FROM ctrped WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), orderNumber).exec();
    // An unknown order number gives an empty string.
    if (!q.next()) return {};
    QStringList lines;
    const QString obs = q.str(QStringLiteral("obs"));
    if (!obs.isEmpty()) lines << obs;
    // When a sending status is supplied, only the observation is returned, and the carrier, origin
    // and user lines are never built.
    if (!status.isEmpty()) return lines.join(u'\n');

    const bool viewer = mode == QLatin1String("VisResPed");
    const QString transp = q.str(QStringLiteral("transp")).trimmed();
    if (viewer && !transp.isEmpty()) {
        db::Query t(db, QStringLiteral("SELECT codigo, nome FROM transp WHERE codigo = :c"));
        t.bind(QStringLiteral(":c"), transp).exec();
        if (t.next())
            lines << QStringLiteral("Transp: ") + t.str(QStringLiteral("codigo")) + QLatin1Char(' ') + t.str(QStringLiteral("nome"));
    }
    if (mode == QLatin1String("Pedido") || q.str(QStringLiteral("op")) == QLatin1String("P")) {
        QString origin;
        const int narq = q.toInt(QStringLiteral("narq"));
        // An origin line is built only when the order has a supplier file number or a marketplace
        // code; stsite 0 or below selects the supplier form, which shows narq.
        if (narq > 0 || !q.str(QStringLiteral("cod_mktplace")).isEmpty()) {
            if (q.toInt(QStringLiteral("stsite")) <= 0)
                origin = QStringLiteral("#Pedido Fornecedor: ") + QString::number(narq);
            else
                origin = QStringLiteral("#Pedido ") + q.str(QStringLiteral("obs1")) + QLatin1Char(' ') +
                         q.str(QStringLiteral("vendedor")) + QStringLiteral(": ") + q.str(QStringLiteral("npedcli"));
        }
        const QString frete = q.str(QStringLiteral("obs2"));
        // Freight is appended even when there is no origin, so the line can then begin with the
        // freight text; fpg "R$" reads as cash and any other value as invoiced.
        if (!frete.isEmpty())
            origin += QStringLiteral("  Frete: ") + frete + QStringLiteral("  Forma de Pagto: ") +
                      (q.str(QStringLiteral("fpg")) == QLatin1String("R$") ? QStringLiteral("a vista")
                                                                           : QStringLiteral("Faturado"));
        if (!origin.isEmpty()) lines << origin;
    }
    // dtped is shown as day/month/two-digit year, followed by the stored time.
    if (viewer)
        lines << QStringLiteral("Usuário: ") + q.str(QStringLiteral("usuario")) + QStringLiteral(" - ") +
                     q.date(QStringLiteral("dtped")).toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ') +
                     q.str(QStringLiteral("hora"));
    return lines.join(u'\n');
}

}  // namespace zc::orders
