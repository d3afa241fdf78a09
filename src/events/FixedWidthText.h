#pragma once
// Fields of the fixed-width lines the event and point-of-sale computers write: positions are 1-based
// characters, amounts digits without separators, dates "dd/mm/yy". Each reader fails (returns false)
// instead of guessing, so a file is checked whole before anything is written.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace zc::events {

// Characters from..from+width-1 of the line (fewer at its end).
inline QString Field(const QString& line, int from, int width) { return line.mid(from - 1, width); }

// An integer, blanks around it allowed, an optional minus sign.
bool ReadInt(const QString& text, int* out);
// An amount written as its value times 10^scale; blank reads as 0 when blankIsZero.
bool ReadScaled(const QString& text, int scale, Money* out, bool blankIsZero = false);
// "dd/mm/yy" (years 00-99 are 2000-2099).
bool ReadShortDate(const QString& text, QDate* out);
// "yyyymmdd".
bool ReadYmdDate(const QString& text, QDate* out);
// A decimal number ("12", "1.5", "1,5").
bool ReadDecimal(const QString& text, double* out);

// A text for a bound value: NULL when empty.
inline QVariant TextOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }

// The lines of a text file written in Windows-1252 (its accented letters are those of Latin-1), with
// CR LF or LF line ends; false when the file cannot be read.
bool ReadTextLines(const QString& path, QStringList* lines);

}  // namespace zc::events
