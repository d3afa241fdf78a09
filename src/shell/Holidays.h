#pragma once
// The holiday register (table feriados) that the due-date and working-day routines read: the weekday
// caption and the date search of its register form.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::shell {

namespace Holidays {

// Full weekday name in Portuguese ("segunda-feira"); "Dia da semana" when there is no date.
QString weekdayLabel(const QDate& date);

// The date of a complete "dd/mm/yy" (or "dd/mm/yyyy") search text; null for an incomplete or
// impossible one.
QDate searchDate(const QString& text, const QDate& reference);

// Row of the holiday on that date in the rows read, or -1.
int rowOf(const report::RowSet& rows, const QDate& date);

}  // namespace Holidays

}  // namespace zc::shell
