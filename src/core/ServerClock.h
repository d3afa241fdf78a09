#pragma once
// The database-server clock. Every business date and time comes from here, so all workstations of an
// installation stamp the same day. A failed reading falls back to the workstation clock (logged).

#include <QDateTime>
#include <QElapsedTimer>
#include <functional>

namespace zc::db {
class Connection;
class Query;
}  // namespace zc::db

namespace zc::core {

class ServerClock {
public:
    explicit ServerClock(db::Connection& conn);

    // A new reading: the server's date and time (one round trip).
    QDateTime pegaDataHora();
    // A new reading sent ahead: the statements `alongside` runs carry it to the server and back, so a
    // caller that waits for them anyway pays no round trip of its own. Inside a transaction the
    // server reads the same time whichever statement comes first.
    QDateTime pegaDataHora(const std::function<void()>& alongside);
    // A new reading: the server's time of day.
    QTime pegaHora();
    // The date of the last reading, without a round trip; re-read when there is none yet or when the
    // time passed since it crosses midnight, so a long-open session never stamps yesterday.
    QDate pegaData();

    // Test hook: replaces the workstation clock used for fallbacks and elapsed time.
    void setLocalClockForTest(std::function<QDateTime()> fn) { m_localNow = std::move(fn); }

private:
    QDateTime read();
    // The reading a statement sent for it holds (settling what was sent ahead), or the fallback.
    QDateTime take(db::Query* q);
    db::Connection& m_conn;
    QDateTime m_last;           // last server reading
    QDateTime m_lastLocal;      // workstation time of that reading
    std::function<QDateTime()> m_localNow;
};

}  // namespace zc::core
