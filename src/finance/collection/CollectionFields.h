#pragma once
// Field routines of the collection agency's fixed-width files. A value never overflows its field:
// the fields the layout cuts are cut, and any other value too long for its field is refused with a
// message naming what it is, so a shifted line never reaches the agency.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>

namespace zc::finance::collection {

// Right-aligned, filled on the left with '0'.
QString Zeros(const QString& text, int width, const QString& what);
inline QString Zeros(qint64 n, int width, const QString& what) { return Zeros(QString::number(n), width, what); }
// Left-aligned, filled on the right with spaces.
QString Spaces(const QString& text, int width, const QString& what);
// The first width characters, filled on the right with spaces.
QString Cut(const QString& text, int width);
inline QString Blank(int width) { return QString(width, QLatin1Char(' ')); }
// "yyyymmdd"; a missing date is "00000000".
QString Ymd(const QDate& d);
// The amount in cents, rounded half away from zero, zero-filled.
QString Cents(const Money& m, int width, const QString& what);

}  // namespace zc::finance::collection
