/*
 * Computes instalment dates against the feriados table. NextBusinessDay steps past weekends and
 * holidays, DueDateForInstallment reads a payment condition code and then defers to it, and two
 * routines name weekdays and months.
 */
#include "core/Calendar.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <stdexcept>

namespace zc::core {

QDate NextBusinessDay(db::Connection& db, const QDate& date) {
    // One indexed lookup per candidate day; a run of holidays is short.
    db::Query q(db, QStringLiteral("SELECT 1 FROM feriados WHERE dtferiado = :d"));
    QDate d = date;
    for (;;) {
        const int dow = d.dayOfWeek();
        // Weekend days are skipped without a query; the loop ends only on a weekday absent from
        // feriados.
        if (dow != Qt::Saturday && dow != Qt::Sunday) {
            q.bind(QStringLiteral(":d"), d).exec();
            if (!q.next()) return d;
        }
        d = d.addDays(1);
    }
}

QDate EncodeDateSafe(int day, int month, int year) {
    if (day < 1) day = 1;
    if (month < 1) month = 1;
    // Each pass subtracts 12, so any month above 12 carries into later years. Month 14 becomes
    // month 2 of the next year, where day 31 is then lowered to 28 or 29.
    while (month > 12) {
        month -= 12;
        ++year;
    }
    const int last = QDate(year, month, 1).daysInMonth();
    return QDate(year, month, day > last ? last : day);
}

QDate DueDateForInstallment(db::Connection& db, const QString& conditionCode, const QString& paymentForm,
                            int n, const QDate& base) {
    QDate closing = base;
    // The second character is the closing rule; a code shorter than two characters gets no
    // closing.
    const QChar rule = conditionCode.size() > 1 ? conditionCode.at(1) : QChar();
    // A base date that is already a Sunday stays as it is.
    if (rule == u'S') {
        while (closing.dayOfWeek() != Qt::Sunday) closing = closing.addDays(1);
    } else if (rule == u'Q') {
        closing = base.day() <= 15 ? QDate(base.year(), base.month(), 15)
                                   : QDate(base.year(), base.month(), base.daysInMonth());
    } else if (rule == u'M') {
        closing = QDate(base.year(), base.month(), base.daysInMonth());
    }
    // Characters 3n .. 3n+2 (1-based), i.e. index 3n-1.
    const QString days = conditionCode.mid(3 * n - 1, 3).trimmed();
    bool ok = false;
    const int add = days.toInt(&ok);
    if (n < 1 || days.isEmpty() || !ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(days).toStdString());
    QDate due = closing.addDays(add);
    // Only payment form BR keeps a due date that falls on a weekend or holiday.
    if (paymentForm != QLatin1String("BR")) due = NextBusinessDay(db, due);
    return due;
}

QString WeekdayName(const QDate& date) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(date, QStringLiteral("dddd"));
}

QString EnglishMonthName(const QDate& date) {
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    return QString::fromLatin1(kMonths[date.month() - 1]);
}

}  // namespace zc::core
