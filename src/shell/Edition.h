#pragma once
// The switch characters of the system row; the edition itself is core's. Screens and menus ask
// these, never the window caption.

#include "core/Edition.h"

#include <QString>
#include <initializer_list>

namespace zc::db { class Connection; }

namespace zc::shell {

using core::Edition;
using core::EditionId;

// The system row (table base): installation code and the configuration characters of OBS.
struct SystemSwitches {
    QString obs;
    QString codigo;

    // Character at a 1-based position; a null character when OBS is shorter.
    QChar at(int position) const { return position >= 1 && position <= obs.size() ? obs.at(position - 1) : QChar(); }
    bool escola() const { return at(1) == QLatin1Char('5'); }
    bool crediario() const { return at(1) == QLatin1Char('6'); }
    bool assinaturas() const { return at(1) == QLatin1Char('8'); }
    // Third character "S" or "N" hides the catalogue update and the new-products entries.
    bool ocultaAtualizacaoCatalogo() const { return at(3) == QLatin1Char('S') || at(3) == QLatin1Char('N'); }
    bool multiFilial() const { return at(4) == QLatin1Char('M'); }

    static SystemSwitches load(db::Connection& conn);
};

}  // namespace zc::shell
