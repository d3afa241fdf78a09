#pragma once
// The application context: created at start-up and passed to every service and form. It owns the
// main connection, the session state and the server clock. There are no hidden globals, so any
// service can be tested with a context on a temporary database.

#include "core/ServerClock.h"
#include "core/Session.h"
#include "core/StatementCache.h"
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
    // Statements prepared once on the main connection and reused by services that run them often.
    StatementCache& statements() { return *m_statements; }

private:
    std::unique_ptr<db::Connection> m_conn;
    Session m_session;
    std::unique_ptr<ServerClock> m_clock;
    std::unique_ptr<StatementCache> m_statements;   // after m_conn: gone before the connection closes
};

}  // namespace zc::core
