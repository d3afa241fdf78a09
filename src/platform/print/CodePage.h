#pragma once
#include <QByteArray>
#include <QString>

namespace zc::print {

// Text for a printer that takes one byte per character: each character becomes its byte in the
// code page ("CP1252" by default, "CP850" or "CP437" for printers set to a PC code page). A
// character the code page lacks becomes "?", so columns never shift.
QByteArray toCodePage(const QString& text, const QByteArray& codePage = "CP1252");

}  // namespace zc::print
