#pragma once
// The application context: created at start-up and passed to every service and form. It owns the
// main connection, the session state and the server clock. There are no hidden globals, so any
// service can be tested with a context on a temporary database.

#include "core/ServerClock.h"
#include "core/Session.h"
#include "platform/db/Connection.h"

#include <memory>

namespace zc::core {

class AppContext {
public:
    AppContext(std::unique_ptr<db::Connection> conn, Session session = {});
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    db::Connection& db() { return *m_conn; }
    Session& session() { return m_session; }
    const Session& session() const { return m_session; }
    ServerClock& clock() { return *m_clock; }

private:
    std::unique_ptr<db::Connection> m_conn;
    Session m_session;
    std::unique_ptr<ServerClock> m_clock;
};

}  // namespace zc::core
