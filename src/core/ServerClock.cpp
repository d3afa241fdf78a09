#include "core/ServerClock.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcClock, "zc.clock")

namespace zc::core {

ServerClock::ServerClock(db::Connection& conn)
    : m_conn(conn), m_localNow([] { return QDateTime::currentDateTime(); }) {}

QDateTime ServerClock::read() {
    try {
        const QVariant v = m_conn.scalar(QStringLiteral("SELECT %1 AS datahoraservidor").arg(db::DialectSql::now(m_conn.dialect())));
        QDateTime dt = db::Query::toDateTime(v);
        if (!dt.isValid()) throw std::runtime_error("empty reading");
        // Whole seconds, like the stored date-times.
        dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        m_last = dt;
        m_lastLocal = m_localNow();
        return dt;
    } catch (const std::exception& e) {
        const QDateTime local = m_localNow();
        qCWarning(lcClock) << "server clock unavailable, using the workstation clock:" << e.what();
        return local;
    }
}

QDateTime ServerClock::pegaDataHora() { return read(); }

QTime ServerClock::pegaHora() { return read().time(); }

QDate ServerClock::pegaData() {
    if (!m_last.isValid()) return read().date();
    const qint64 elapsed = m_lastLocal.msecsTo(m_localNow());
    const QDateTime estimate = m_last.addMSecs(elapsed < 0 ? 0 : elapsed);
    if (estimate.date() != m_last.date()) return read().date();
    return m_last.date();
}

}  // namespace zc::core
