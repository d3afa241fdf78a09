/*
 * Maps an application title to its EditionId and answers membership tests over a list of editions
 * given as typed values or as names.
 */
#include "core/Edition.h"

namespace zc::core {

// Exact, case-sensitive match against the eight known names; anything else, an empty title
// included, is Other.
EditionId EditionOf(const QString& title) {
    static const std::pair<const char*, EditionId> kNames[] = {
        {"Zelcora", EditionId::Zelcora}, {"Tamblor", EditionId::Tamblor}, {"Drevantulo", EditionId::Drevantulo},
        {"Kebrun", EditionId::Kebrun},   {"Tivolm", EditionId::Tivolm},   {"Parvino", EditionId::Parvino},
        {"Zyrt", EditionId::Zyrt},       {"Morvik", EditionId::Morvik},
    };
    for (const auto& [name, id] : kNames)
        if (title == QLatin1String(name)) return id;
    return EditionId::Other;
}

bool Edition::isAnyOf(std::initializer_list<EditionId> editions) const {
    for (EditionId e : editions)
        if (m_id == e) return true;
    return false;
}

bool Edition::isAnyOf(std::initializer_list<const char*> editions) const {
    for (const char* e : editions)
        if (is(e)) return true;
    return false;
}

}  // namespace zc::core
