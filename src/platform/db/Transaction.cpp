#include "platform/db/Transaction.h"

#include "platform/db/Query.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace zc::db {

Transaction::Transaction(Connection& conn) : m_conn(conn), m_level(conn.m_txDepth) {
    if (m_level == 0) {
        // IMMEDIATE takes SQLite's write lock at once, so two writers queue instead of failing
        // half-way when both try to upgrade a read lock.
        // On PostgreSQL the BEGIN goes with the first statement of the transaction, in one round trip.
        if (conn.isSQLite()) conn.executeKept(QStringLiteral("BEGIN IMMEDIATE"));
        else Query(conn, QStringLiteral("BEGIN")).send(QString());
    } else {
        conn.execute(QStringLiteral("SAVEPOINT zc_sp%1").arg(m_level));
    }
    ++conn.m_txDepth;
}

Transaction::~Transaction() {
    if (!m_active) return;
    try {
        rollback();
    } catch (const std::exception& e) {
        qCWarning(lcDb) << "rollback failed:" << e.what();
    }
}

void Transaction::commit() {
    if (!m_active) return;
    m_active = false;
    --m_conn.m_txDepth;
    try {
        if (m_level == 0) m_conn.executeKept(QStringLiteral("COMMIT"));
        else m_conn.execute(QStringLiteral("RELEASE SAVEPOINT zc_sp%1").arg(m_level));
    } catch (...) {
        // A refused commit leaves the transaction open (SQLite keeps its write lock): end it here so
        // the failure does not block every other writer.
        try {
            if (m_level == 0) m_conn.executeKept(QStringLiteral("ROLLBACK"));
            else m_conn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT zc_sp%1").arg(m_level));
        } catch (const std::exception& e) {
            qCWarning(lcDb) << "rollback after a failed commit failed:" << e.what();
        }
        throw;
    }
}

void Transaction::rollback() {
    if (!m_active) return;
    m_active = false;
    --m_conn.m_txDepth;
    if (m_level == 0) {
        m_conn.executeKept(QStringLiteral("ROLLBACK"));
    } else {
        m_conn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT zc_sp%1").arg(m_level));
        m_conn.execute(QStringLiteral("RELEASE SAVEPOINT zc_sp%1").arg(m_level));
    }
}

}  // namespace zc::db
