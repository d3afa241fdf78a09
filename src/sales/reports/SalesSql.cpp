/*
 * Implements the statement builder and the helpers the sales reports share: setting checks read
 * from BASE.OBS, the operation filter text, event caption parsing, and two scalar lookups.
 */
#include "sales/reports/SalesSql.h"

#include "core/OperationCodes.h"

namespace zc::sales {

QString SqlText::bind(const QVariant& v) {
    // Placeholders are :p0, :p1 and so on, in the order values are bound, so names never repeat
    // within one SqlText and match params one for one.
    const QString name = QStringLiteral(":p%1").arg(params.size());
    params.push_back({name, v});
    return name;
}

QString SqlText::inPeriod(const QString& column, const Period& p) {
    // Bound as dates, so a date-time column keeps every moment of the last day.
    const QString a = bind(p.start);
    // The end bound is exclusive, one day after the end date. A period ending on day D selects
    // everything up to, but not including, midnight after D.
    const QString b = bind(p.end.addDays(1));
    return QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(column, a, b);
}

bool CreditSaleSetting(db::Connection& db) { return core::ReadBaseObs(db).left(1) == QLatin1String("6"); }

// mid returns an empty string when the text is shorter than four characters, so the setting then
// reads as off.
bool HeadOfficeSetting(db::Connection& db) { return core::ReadBaseObs(db).mid(3, 1) == QLatin1String("M"); }

QString SalesDateColumn(db::Connection& db) {
    return CreditSaleSetting(db) ? QStringLiteral("dt_docto") : QStringLiteral("dtped");
}

namespace {
QString inList(const QStringList& codes) {
    QStringList q;
    // Codes are quoted and written into the text rather than bound. They come straight from the
    // operation lists passed in.
    for (const QString& c : codes) q << QLatin1Char('\'') + c + QLatin1Char('\'');
    return q.join(QLatin1Char(','));
}
}  // namespace

// Example: alias c, ops {2, I}, bxOps {2} and cancelOnly true give (c.op IN ('2','I') OR (c.op =
// '0' AND c.bx IN ('2'))). An empty alias leaves the columns unqualified.
QString OpCondition(const QString& alias, const QStringList& ops, const QStringList& bxOps, bool cancelOnly) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString bx = QStringLiteral("%1bx IN (%2)").arg(a, inList(bxOps));
    if (cancelOnly) bx = QStringLiteral("(%1op = '0' AND %2)").arg(a, bx);
    return QStringLiteral("(%1op IN (%2) OR %3)").arg(a, inList(ops), bx);
}

QString EventCodeOf(const QString& criteriaCaption) {
    // A caption starting with Crit is the plain criteria title, so there is no event.
    if (criteriaCaption.left(4) == QLatin1String("Crit")) return {};
    return criteriaCaption.left(8).trimmed();
}

QString EventCaption(const QString& code, const QString& name) {
    // The code is padded or cut to exactly 8 places, so EventCodeOf reads the code back, trimmed.
    return code.leftJustified(8, QLatin1Char(' '), true) + QLatin1Char(' ') + name;
}

double Ratio(double num, double den) { return den == 0 ? 0.0 : num / den; }

double OtherCharges(db::Connection& db, const SqlText& fromWhere) {
    return db
        .scalar(QStringLiteral("SELECT SUM(COALESCE(c.vloutros, 0) + COALESCE(c.vlipi, 0) + COALESCE(c.vlfrete, 0)) ") + fromWhere.sql,
                fromWhere.params)
        .toDouble();
}

QString PartyName(db::Connection& db, const QString& codigo, const QString& tipo) {
    if (codigo.isEmpty()) return {};
    return db
        .scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = :t"),
                {{QStringLiteral(":c"), codigo}, {QStringLiteral(":t"), tipo}})
        .toString()
        .trimmed();
}

}  // namespace zc::sales
