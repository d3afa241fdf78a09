/*
 * Helpers for the holiday register form: the weekday caption for a date, turning a typed search
 * text into a date, and finding that date's row among the rows already read.
 */
#include "shell/Holidays.h"

#include "core/Calendar.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

namespace zc::shell::Holidays {

QString weekdayLabel(const QDate& date) {
    return date.isValid() ? core::WeekdayName(date) : QStringLiteral("Dia da semana");
}

QDate searchDate(const QString& text, const QDate& reference) {
    // Day and month must have exactly two digits, so "5/03/24" or a partial "05/03" gives a null
    // date.
    static const QRegularExpression full(QStringLiteral("^\\s*(\\d{2})/(\\d{2})/(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = full.match(text);
    if (!m.hasMatch()) return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        // Two-digit years fall in the hundred years that start fifty years before the reference.
        const int ref = (reference.isValid() ? reference : QDate::currentDate()).year();
        const int start = ref - 50;
        year = start - (start % 100) + year;
        if (year < start) year += 100;
    }
    // An impossible date such as 30/02/24 produces an invalid QDate rather than an error.
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

int rowOf(const report::RowSet& rows, const QDate& date) {
    if (!date.isValid()) return -1;
    const int c = rows.indexOf(QStringLiteral("dtferiado"));
    if (c < 0) return -1;
    // The first row whose dtferiado converts to the date wins. A missing column or an invalid date
    // gives -1.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (db::Query::toDate(rows.value(r, c)) == date) return r;
    return -1;
}

}  // namespace zc::shell::Holidays
