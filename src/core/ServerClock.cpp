/*
 * Reads the database server's date and time, either through a fresh statement or, on SQLite,
 * through one kept prepared on the connection. take() receives every reading: it settles what was
 * sent ahead, cuts the value to whole seconds and falls back to the workstation clock on any
 * failure. A good reading is stored with the workstation time it was taken at, so pegaData can
 * answer without a round trip.
 */
#include "core/ServerClock.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcClock, "zc.clock")

namespace zc::core {

ServerClock::ServerClock(db::Connection& conn)
    : m_conn(conn), m_localNow([] { return QDateTime::currentDateTime(); }) {}

namespace {
QString readingSql(const db::Connection& conn) {
    return QStringLiteral("SELECT %1 AS datahoraservidor").arg(db::DialectSql::now(conn.dialect()));
}
}  // namespace

QDateTime ServerClock::take(db::Query* q) {
    try {
        if (!q) throw std::runtime_error("reading not sent");
        // Finishes what was sent ahead, the reading and any statements run alongside it, before
        // its row is read.
        m_conn.settleSent();
        QDateTime dt = db::Query::toDateTime(q->next() ? q->value(0) : QVariant());
        if (!dt.isValid()) throw std::runtime_error("empty reading");
        // Whole seconds, like the stored date-times.
        dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        // Only a good reading is remembered; a fallback leaves the previous one for pegaData.
        m_last = dt;
        m_lastLocal = m_localNow();
        return dt;
    } catch (const std::exception& e) {
        const QDateTime local = m_localNow();
        qCWarning(lcClock) << "server clock unavailable, using the workstation clock:" << e.what();
        return local;
    }
}

QDateTime ServerClock::read() {
    if (m_conn.isSQLite()) {
        // The reading is kept prepared on the connection: it is taken for every order saved.
        if (db::Query* kept = m_conn.takeKeptStatement(readingSql(m_conn))) {
            QDateTime dt;
            try {
                kept->exec();
                dt = take(kept);
            } catch (const std::exception&) {
                dt = take(nullptr);
            }
            // Always given back, because both the exec failure and take's own failures are caught
            // above.
            m_conn.giveBackKeptStatement(kept);
            return dt;
        }
    }
    std::optional<db::Query> q;
    try {
        q.emplace(m_conn, readingSql(m_conn));
        q->exec();
    } catch (const std::exception&) {
        // A statement that cannot be prepared or run leaves no query, so take(nullptr) returns the
        // workstation time.
        q.reset();
    }
    return take(q ? &*q : nullptr);
}

QDateTime ServerClock::pegaDataHora(const std::function<void()>& alongside) {
    // SQLite runs it at once: its reading is taken before anything else writes.
    if (m_conn.isSQLite()) {
        const QDateTime dt = read();
        alongside();
        return dt;
    }
    std::optional<db::Query> q;
    try {
        q.emplace(m_conn, readingSql(m_conn));
        // Sent without waiting for the answer; take() settles it after alongside has run.
        q->send(QString());
    } catch (const std::exception&) {
        q.reset();
    }
    alongside();
    return take(q ? &*q : nullptr);
}

QDateTime ServerClock::pegaDataHora() { return read(); }

QTime ServerClock::pegaHora() { return read().time(); }

QDate ServerClock::pegaData() {
    if (!m_last.isValid()) return read().date();
    const qint64 elapsed = m_lastLocal.msecsTo(m_localNow());
    // If the workstation clock was set back, elapsed comes out negative and counts as 0. Example:
    // a reading at 23:50 with 15 minutes passed gives an estimate of 00:05 on the next day, so the
    // date is read again.
    const QDateTime estimate = m_last.addMSecs(elapsed < 0 ? 0 : elapsed);
    if (estimate.date() != m_last.date()) return read().date();
    return m_last.date();
}

}  // namespace zc::core
