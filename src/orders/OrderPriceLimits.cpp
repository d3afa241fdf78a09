/*
 * Reads the price limits an order dialog applies and computes discount and margin figures from
 * Money values. PriceLimits::read collects the user's admin flag, the branch's empresa settings
 * and the base margin, and the free functions derive the percentages and the price-over-cost
 * factor the line editor compares with those limits.
 */
#include "orders/OrderPriceLimits.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::orders {

namespace {
const QString kSqlLimitsUser = QStringLiteral("SELECT admin FROM us WHERE nome = :nome");
const QString kSqlLimitsCompany =
    QStringLiteral("SELECT descmax, bloqndisp, altprlista FROM empresa WHERE filial = :filial");
const QString kSqlLimitsBase = QStringLiteral("SELECT margem FROM base");
const QString kSqlLimitsCustomer = QStringLiteral("SELECT descn FROM cliforn WHERE codigo = :c AND tipo = :t");
const QString kSqlLimitsProduct = QStringLiteral(
    "SELECT lv.prcusto, lv.list, lv.disc, lv.publisher, f.descn FROM livros lv "
    "LEFT JOIN cliforn f ON f.codigo = lv.publisher AND f.tipo = :t WHERE lv.nbook = :nbook");
}  // namespace

PriceLimits PriceLimits::read(core::AppContext& ctx) {
    PriceLimits l;
    auto& db = ctx.db();
    l.admin = db::Query::toFlag(db.scalar(kSqlLimitsUser, {{QStringLiteral(":nome"), ctx.session().vUsuario}}));
    db::Query q(db, kSqlLimitsCompany);
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).exec();
    // A branch without an empresa row keeps descmax 0, which switches the maximum discount off,
    // and both flags false.
    if (q.next()) {
        l.descmax = q.toDouble(QStringLiteral("descmax"));
        l.bloqndisp = q.flag(QStringLiteral("bloqndisp"));
        l.altprlista = q.flag(QStringLiteral("altprlista"));
    }
    l.margem = db.scalar(kSqlLimitsBase).toDouble();
    return l;
}

double PercentOf(Money part, Money whole) {
    if (whole.isZero()) return 0;
    // Computed on the raw amounts, not on rounded doubles, so 37,50 of 250,00 gives exactly 15.
    return double(part.raw()) * 100 / double(whole.raw());
}

double DiscountPercent(Money list, Money unit) { return PercentOf(list - unit, list); }

double CustomerOwnDiscount(db::Connection& db, const QString& customer) {
    if (customer.isEmpty()) return 0;
    return db.scalar(kSqlLimitsCustomer, {{QStringLiteral(":c"), customer}, {QStringLiteral(":t"), QStringLiteral("C")}})
        .toDouble();
}

bool MaxDiscountApplies(const PriceLimits& limits, const QString& partyKind, const QString& customer,
                        double customerDescn) {
    if (partyKind != QLatin1String("CL") || limits.descmax <= 0 || limits.admin) return false;
    // Past the first test only the customer decides: an empty code or 000001 is bound whatever
    // descn the caller passed, any other customer only with descn 0.
    return customer.isEmpty() || customer == QLatin1String("000001") || customerDescn == 0;
}

ProductCostFacts ReadProductCostFacts(db::Connection& db, const QString& nbook) {
    ProductCostFacts f;
    db::Query q(db, kSqlLimitsProduct);
    q.bind(QStringLiteral(":t"), QStringLiteral("F")).bind(QStringLiteral(":nbook"), nbook).exec();
    if (q.next()) {
        f.prcusto = q.money(QStringLiteral("prcusto"));
        f.list = q.money(QStringLiteral("list"));
        f.disc = q.toDouble(QStringLiteral("disc"));
        f.publisher = q.str(QStringLiteral("publisher"));
        f.publisherDescn = q.toDouble(QStringLiteral("descn"));
    }
    return f;
}

double MarginFactor(Money unit, Money cost, Money list, double disc, double publisherDescn) {
    // A positive cost alone decides; list and discounts are used only without one.
    if (cost > Money()) return unit.ratio(cost);
    const double d = disc > 0 ? disc : publisherDescn;
    if (d <= 0) return 0;
    // List 100,00 with disc 40 gives base 60,00, so a unit of 75,00 has factor 1,25.
    const double base = list.toDouble() * (1 - d / 100);
    if (base <= 0) return 0;
    return unit.toDouble() / base;
}

}  // namespace zc::orders
