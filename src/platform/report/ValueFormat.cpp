/*
 * Turns values into pt-BR display text by format. formatValue picks the decimals, using
 * defaultDecimals when given -1. It sends plain numbers through formatNumber, money through the
 * Money type and dates through the db::Query converters. isNumeric tells which formats carry
 * numbers.
 */
#include "platform/report/ValueFormat.h"

#include "platform/db/Query.h"
#include "platform/types/Money.h"

#include <QLocale>
#include <cmath>

namespace zc::report {

bool isNumeric(Format f) {
    switch (f) {
    case Format::Integer: case Format::Quantity: case Format::Money: case Format::Number: case Format::Percent:
        return true;
    default:
        return false;
    }
}

int defaultDecimals(Format f) {
    switch (f) {
    case Format::Money: case Format::Number: return 2;
    case Format::Percent: return 1;
    default: return 0;
    }
}

QString formatNumber(double v, int decimals) {
    // Fixed locale: the screens and papers of the system are pt-BR whatever the machine says.
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Values that would round to zero are set to 0 first: -0.001 with 2 decimals is below 0.005,
    // so it prints "0,00".
    if (std::abs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;  // no "-0,00"
    return br.toString(v, 'f', decimals);
}

QString formatValue(const QVariant& v, Format f, int decimals) {
    // Invalid and null values both give an empty text, whatever the format.
    if (!v.isValid() || v.isNull()) return {};
    const int dec = decimals < 0 ? defaultDecimals(f) : decimals;
    switch (f) {
    case Format::Text:
        // Text shows Money values with 2 decimals.
        if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toDisplay(2);
        return v.toString();
    case Format::Money: {
        const Money m = Money::fromVariant(v);
        return m.toDisplay(dec);
    }
    case Format::Integer:
    case Format::Quantity:
    case Format::Number:
        if (v.metaType() == QMetaType::fromType<Money>()) return formatNumber(v.value<Money>().toDouble(), dec);
        return formatNumber(v.toDouble(), dec);
    case Format::Percent:
        // Percent expects a value already in percent and does not multiply it by 100.
        return formatNumber(v.toDouble(), dec) + QLatin1Char('%');
    case Format::Date: {
        const QDate d = db::Query::toDate(v);
        // A value that does not convert to a date keeps its own text, and the same holds for
        // date-times below.
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : v.toString();
    }
    case Format::DateTime: {
        const QDateTime d = db::Query::toDateTime(v);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy HH:mm")) : v.toString();
    }
    }
    // Reached only by a Format value outside the listed cases.
    return v.toString();
}

}  // namespace zc::report
