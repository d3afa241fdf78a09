#pragma once
// The TXT layout of an NF-e layout version ("1.10", "2.00", "3.10", "4.00"), one template line per
// record, CR LF between lines, in capitals; the empty text for any other version (no TXT form then).

#include <QString>

namespace zc::fiscal::xml {

QString NFeTxtLayout(const QString& versao);

}  // namespace zc::fiscal::xml
