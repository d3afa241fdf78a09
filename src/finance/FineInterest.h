#pragma once
// Fine and interest due on a late instalment: interest by the day at a daily rate, a fine once when
// the payment comes after the due date. The calculator dialog and the settlements both use it.

#include "platform/types/Money.h"

#include <QDate>

namespace zc::db { class Connection; }

namespace zc::finance {

struct FineInterest {
    Money juros;    // interest
    Money multa;    // fine
    Money vlPgto;   // value + interest + fine
};

// dailyRate and fineRate are percentages. Paying early gives no interest at all (never a discount),
// so a settlement can never store a negative increase.
FineInterest CalcFineInterest(Money value, const QDate& baseDate, const QDate& payDate, double dailyRate,
                              double fineRate);

struct SlipRates {
    double juros = 0;   // percent per day
    double multa = 0;   // percent
};
// The daily interest and fine of the first slip account (configbol); zero when there is none.
SlipRates FirstSlipAccountRates(db::Connection& db);

}  // namespace zc::finance
