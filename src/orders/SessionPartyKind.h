#pragma once
// Routines shared with the counter form read the party kind (CL, FF, FI) from the session. A service
// that works on a stored order of a known party sets the kind of that party for the length of its
// work and gives the caller's value back afterwards.

#include "core/Session.h"

namespace zc::orders {

class SessionPartyKind {
public:
    // tipo is cliforn.tipo: "C" customer, "F" supplier; any other value keeps the session's kind.
    SessionPartyKind(core::Session& s, const QString& tipo) : m_s(s), m_saved(s.vTipoCF) {
        if (tipo == QLatin1String("F")) s.vTipoCF = QStringLiteral("FF");
        else if (tipo == QLatin1String("C")) s.vTipoCF = QStringLiteral("CL");
    }
    ~SessionPartyKind() { m_s.vTipoCF = m_saved; }
    SessionPartyKind(const SessionPartyKind&) = delete;
    SessionPartyKind& operator=(const SessionPartyKind&) = delete;

private:
    core::Session& m_s;
    QString m_saved;
};

}  // namespace zc::orders
