#pragma once
// The 8-bit Windows code page of bank files (remittances are written in it, returns read from it).
// Qt has no converter for it without ICU, and the table is small.

#include <QByteArray>
#include <QString>

namespace zc::boletos {

// Each character becomes its byte; one the code page lacks becomes '?', so fields never shift.
QByteArray ParaWindows1252(QStringView texto);
// Each byte becomes its character (the five unassigned bytes keep their Latin-1 value).
QString DeWindows1252(const QByteArray& bytes);
// Bank files without accents: each accented letter (codes 192-255) becomes its plain letter and
// every byte that is not printable ASCII, backspace or a line break becomes a blank.
QByteArray RemoverAcentosWindows1252(QByteArray bytes);
// The same for a text, through the code page.
QString SemAcentosCNAB(QStringView texto);

}  // namespace zc::boletos
