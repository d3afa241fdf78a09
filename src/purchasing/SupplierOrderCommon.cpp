/*
 * Lookups shared by the code that builds supplier and branch orders: the open order a party's new
 * lines can join, the product columns an order line needs, and the exchange rate of a product's
 * currency.
 */
#include "purchasing/SupplierOrderCommon.h"

#include "core/CurrencyRates.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zc::purchasing {

std::optional<OpenOrder> FindOpenOrder(db::Connection& db, const QString& party, const QString& op, const QString& filial) {
    db::Query q(db, QStringLiteral("SELECT nped, dtped FROM ctrped WHERE cliforn = :c AND op = :op AND filial = :f "
                                   "AND env IS NULL ORDER BY nped"));
    q.bind({{QStringLiteral(":c"), party}, {QStringLiteral(":op"), op}, {QStringLiteral(":f"), filial}}).exec();
    // When several unsent orders match, the lowest nped is returned because of the ORDER BY; with
    // none, the result is nullopt.
    if (!q.next()) return std::nullopt;
    return OpenOrder{q.toInt(QStringLiteral("nped")), q.value(QStringLiteral("dtped")).toDate()};
}

OrderProduct ReadOrderProduct(db::Connection& db, const QString& nbook) {
    OrderProduct p;
    db::Query q(db, QStringLiteral("SELECT nbook, author, title, edition, ano, publisher, supplier, moeda, di, tpprod, "
                                   "isbn1, list, sellpr, disc FROM livros WHERE nbook = :n"));
    q.bind(QStringLiteral(":n"), nbook).exec();
    // A product that is not found returns found false with empty text and default prices, so
    // callers must check found.
    if (!q.next()) return p;
    p.found = true;
    p.nbook = q.str(QStringLiteral("nbook"));
    p.author = q.str(QStringLiteral("author"));
    p.title = q.str(QStringLiteral("title"));
    p.edition = q.str(QStringLiteral("edition"));
    p.ano = q.str(QStringLiteral("ano"));
    p.publisher = q.str(QStringLiteral("publisher"));
    p.supplier = q.str(QStringLiteral("supplier"));
    p.moeda = q.str(QStringLiteral("moeda"));
    p.di = q.str(QStringLiteral("di"));
    p.tpprod = q.str(QStringLiteral("tpprod"));
    p.isbn1 = q.str(QStringLiteral("isbn1"));
    p.list = q.money(QStringLiteral("list"));
    p.sellpr = q.money(QStringLiteral("sellpr"));
    p.disc = q.toDouble(QStringLiteral("disc"));
    return p;
}

double ProductRate(db::Connection& db, const QString& moeda) {
    // An empty currency or "R$" gives 1.0 without a query; any other code goes to
    // core::CurrencyRate.
    if (moeda.isEmpty() || moeda == QLatin1String("R$")) return 1.0;
    return core::CurrencyRate(db, moeda);
}

}  // namespace zc::purchasing
