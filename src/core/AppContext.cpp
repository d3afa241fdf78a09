/*
 * Constructs the context that owns the connection and the services bound to it.
 */
#include "core/AppContext.h"

namespace zc::core {

// Members initialise in declaration order, so m_conn is moved in before the clock and the cache
// dereference it.
AppContext::AppContext(std::unique_ptr<db::Connection> conn, Session session)
    : m_conn(std::move(conn)), m_session(std::move(session)), m_clock(std::make_unique<ServerClock>(*m_conn)),
      m_statements(std::make_unique<StatementCache>(*m_conn)) {}

AppContext::~AppContext() = default;

}  // namespace zc::core
