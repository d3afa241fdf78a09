#pragma once
// Date routines of the instalment plans: business days over the holiday table, a tolerant date
// builder, the due date of an instalment of a payment condition code, and two naming routines.

#include <QDate>
#include <QString>

namespace zc::db { class Connection; }

namespace zc::core {

// The first date, starting with the given one, that is neither a Saturday, a Sunday nor a holiday of
// the feriados table.
QDate NextBusinessDay(db::Connection& db, const QDate& date);

// A month above 12 counts in the next year; a day that does not exist in the month is lowered until
// it does (31 February gives the last day of February). A day below 1 is taken as 1 and a month above
// 24 keeps adding years, so the result is always a valid date.
QDate EncodeDateSafe(int day, int month, int year);

// Due date of instalment n of a payment condition code: one character of instalments, the closing
// rule ("S" weekly to Sunday, "Q" fortnightly, "M" month end, anything else none) and three characters
// of days per instalment from position 3 x n. Moved to the next business day unless paid by boleto.
// Throws std::invalid_argument when the days of instalment n are missing or not a number.
QDate DueDateForInstallment(db::Connection& db, const QString& conditionCode, const QString& paymentForm,
                            int n, const QDate& base);

// Full weekday name in pt-BR ("segunda-feira").
QString WeekdayName(const QDate& date);
// "January" ... "December".
QString EnglishMonthName(const QDate& date);

}  // namespace zc::core
