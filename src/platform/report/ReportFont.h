#pragma once
// The family every report prints in. It is named rather than left to the system's font substitution,
// so a layout's columns hold their headings and values the same way on every machine; scripts/deps.sh
// installs it (Debian package fonts-liberation2). Its widths are those the layouts were sized for.

#include <QString>

namespace zc::report {

inline QString reportFontFamily() { return QStringLiteral("Liberation Sans"); }

// True when the system has the family itself, not a stand-in chosen by fontconfig.
bool reportFontInstalled();

}  // namespace zc::report
