#include "platform/db/Query.h"

#include <QLoggingCategory>
#include <QSqlError>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace zc::db {

Query::Query(Connection& conn, const QString& sql) : m_conn(conn), m_sql(sql), m_q(conn.qdb()) {
    // PostgreSQL streams forward-only results row by row, which allows only one open result per
    // connection: a lookup inside a loop over another query would silently end the outer one. There
    // the result is fetched whole instead; SQLite steps its statements independently.
    m_q.setForwardOnly(conn.isSQLite());
}

void Query::prepareOnce() {
    if (m_prepared) return;
    if (!m_q.prepare(m_sql)) throw m_conn.errorFrom(m_q.lastError(), m_sql);
    m_prepared = true;
}

Query& Query::bind(const QString& name, const QVariant& value) {
    // Statements with parameters are prepared; those without run as plain text, which also lets
    // PostgreSQL take utility statements (SET, BEGIN, CREATE) that it cannot prepare.
    prepareOnce();
    m_q.bindValue(name, m_conn.toDb(value));
    return *this;
}

Query& Query::bind(const Params& params) {
    for (const auto& [name, value] : params) bind(name, value);
    return *this;
}

Query& Query::exec() {
    m_columnsRead = false;
    const bool ok = m_prepared ? m_q.exec() : m_q.exec(m_sql);
    if (!ok) throw m_conn.errorFrom(m_q.lastError(), m_sql);
    return *this;
}

bool Query::tryExec() noexcept {
    m_columnsRead = false;
    if (m_prepared ? m_q.exec() : m_q.exec(m_sql)) return true;
    qCWarning(lcDb).noquote() << "statement failed:" << m_q.lastError().text() << "|" << m_sql;
    return false;
}

int Query::indexOf(const QString& column) const {
    if (!m_columnsRead) {
        m_columns.clear();
        const QSqlRecord r = m_q.record();
        // The first of equal names wins, as with QSqlRecord::indexOf.
        for (int i = r.count() - 1; i >= 0; --i) m_columns.insert(r.fieldName(i).toLower(), i);
        m_columnsRead = !m_columns.isEmpty();  // no result yet: read again once there is one
    }
    const QString key = column.toLower();
    const auto it = m_columns.constFind(key);
    if (it != m_columns.cend()) return *it;
    // Names the plain lookup does not know ("table.column") are resolved by the record once.
    const int i = m_q.record().indexOf(column);
    if (i >= 0) m_columns.insert(key, i);
    return i;
}

QVariant Query::value(const QString& column) const {
    const int i = indexOf(column);
    if (i < 0) throw DbError(DbError::Kind::Syntax, QStringLiteral("Coluna inexistente: %1").arg(column), {}, m_sql);
    return m_q.value(i);
}

bool Query::flag(const QString& column) const { return toFlag(value(column)); }
QDate Query::date(const QString& column) const { return toDate(value(column)); }
QDateTime Query::dateTime(const QString& column) const { return toDateTime(value(column)); }

QDate Query::toDate(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString();
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime Query::toDateTime(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString();
    if (s.size() <= 10) {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.startOfDay() : QDateTime();
    }
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(s.left(19), Qt::ISODate);
    return dt;
}

bool Query::toFlag(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               s == QLatin1String("-1") || s.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0;
    }
    return v.toLongLong() != 0;
}

}  // namespace zc::db
