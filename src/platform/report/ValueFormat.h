#pragma once
// pt-BR display of report and grid values: money "###,##0.00", quantities "#,##0", percentages
// "##0.0%", dates "dd/MM/yy". Shared by the banded reports, the grids and the spreadsheet export so
// that screen, paper and file show the same text.

#include <QString>
#include <QVariant>

namespace zc::report {

enum class Format {
    Text,      // as it comes
    Integer,   // "#,##0" of a whole number
    Quantity,  // "#,##0" (decimals when asked)
    Money,     // "###,##0.00"
    Number,    // "#,##0.00" of a floating value
    Percent,   // "##0.0%" of a value already in percent (12.5 -> "12,5%")
    Date,      // "dd/MM/yy"
    DateTime,  // "dd/MM/yy HH:mm"
};

// True for the formats whose values are numbers (right-aligned, summable).
bool isNumeric(Format f);
// Default decimals of a format (-1 in formatValue means these).
int defaultDecimals(Format f);
// Display text of a value; null values give an empty text.
QString formatValue(const QVariant& v, Format f, int decimals = -1);
// pt-BR grouping of a number: 1234567.891 with 2 decimals -> "1.234.567,89".
QString formatNumber(double v, int decimals);

}  // namespace zc::report
