/*
 * Computes the interest and fine of a late payment, and reads default rates from the first slip
 * account.
 */
#include "finance/FineInterest.h"

#include "platform/db/Query.h"

namespace zc::finance {

// Both charges apply only when both dates are valid and payDate falls after baseDate. Example:
// 1000.00 paid 10 days late at 0.1 % a day with a 2 % fine gives interest 10.00, fine 20.00 and
// vlPgto 1030.00.
FineInterest CalcFineInterest(Money value, const QDate& baseDate, const QDate& payDate, double dailyRate,
                              double fineRate) {
    FineInterest r;
    const qint64 days = (baseDate.isValid() && payDate.isValid()) ? baseDate.daysTo(payDate) : 0;
    if (days > 0) r.juros = value * (dailyRate / 100.0 * double(days));
    if (days > 0) r.multa = value * (fineRate / 100.0);
    r.vlPgto = value + r.juros + r.multa;
    return r;
}

SlipRates FirstSlipAccountRates(db::Connection& db) {
    SlipRates r;
    // The slip-account register belongs to the bank-slip screens; an installation without it has no rates.
    if (!db.tableExists(QStringLiteral("configbol"))) return r;
    db::Query q(db, QStringLiteral("SELECT juros, multa FROM configbol ORDER BY codigo LIMIT 1"));
    q.exec();
    if (q.next()) {
        r.juros = q.toDouble(QStringLiteral("juros"));
        r.multa = q.toDouble(QStringLiteral("multa"));
    }
    return r;
}

}  // namespace zc::finance
