#pragma once
// Text, number and file-name routines used everywhere: fixed-width fields of files and printouts,
// character filters for typed or imported codes, the plain upper-case forms of fiscal and bank files,
// decimal-separator conversions and rounding. Pure functions: no state, no exceptions.

#include "platform/types/Money.h"

#include <QChar>
#include <QString>
#include <QStringView>

namespace zc::core {

// The program's decimal separator (pt-BR), set at start-up and never changed.
inline constexpr QChar kDecimalSeparator = u',';

// Padding. Widths below zero count as zero; a text as long as the width or longer comes back unchanged.
QString PadLeft(const QString& text, int width, QChar fill = u' ');
QString PadRight(const QString& text, int width, QChar fill = u' ');
// The odd fill character goes to the right.
QString PadCenter(const QString& text, int width, QChar fill = u' ');
QString ReplicateChar(QChar c, int count);
// The last count characters, or the whole text when it is that short.
QString RightChars(const QString& text, int count);
// The trimmed text with zeros in front up to the width.
QString ZeroPadLeft(const QString& text, int width);

bool IsDigitChar(QChar c);
// Where a long product title may be split over two label lines: blank ! ) + , - . : ; = ]
bool IsWordBreakChar(QChar c);
// One of the characters ` ~ ! @ # $ % ^ & * ( ) _ - + = | / \ { } [ ] : ; , . < >
bool IsSymbolChar(QChar c);

// Filters; every character of the text is examined, blanks included.
QString DigitsOnly(QStringView text);
QString ExtractDigits(QStringView text);      // same result as DigitsOnly
QString IsbnCharsOnly(QStringView text);      // digits and the capital X
QString NumericCharsOnly(QStringView text);   // digits, commas and points (number cells of spreadsheets)

// Upper-cased and trimmed; blanks, digits, A to Z and symbols stay, accented capitals lose their
// accent, anything else becomes a blank (fiscal and bank files).
QString PlainUpperText(const QString& text);
// Trimmed; every symbol becomes a blank (not trimmed again).
QString SymbolsToSpaces(const QString& text);
// A report or export title as a file name: A to Z, digits and single underscores.
QString SafeFileName(const QString& text);
// Trimmed; each of ` ~ " ^ \ ' becomes a blank.
QString RemoveQuoteChars(const QString& text);

// Shortest decimal text (at most 15 significant digits, never an exponent) with a point as separator,
// for SQL text and web APIs: 12.5 gives "12.5".
QString FloatToStrDot(double value);
QString DecimalSepToComma(const QString& text, QChar decimalSeparator = kDecimalSeparator);
QString DecimalSepToPoint(const QString& text, QChar decimalSeparator = kDecimalSeparator);
QString PointToComma(const QString& text);

// Rounds to the power of ten given by the position (-2: cents, 0: units, 1: tens), halves going to
// the even neighbour. The value is taken as the decimal it reads as (15 significant digits), so 2.675
// rounds to 2.68 although its binary form lies just below.
double RoundValue(double value, int position);
// The same on money, exactly; positions below -4 leave it unchanged.
Money RoundValue(Money value, int position);

}  // namespace zc::core
