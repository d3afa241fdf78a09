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
    ++m_conn.m_statementsPrepared;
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
    ran();
    if (!ok) throw m_conn.errorFrom(m_q.lastError(), m_sql);
    return *this;
}

void Query::ran() {
    ++m_conn.m_statementsRun;
    if (m_conn.statementObserver) m_conn.statementObserver(*this);
}

bool Query::tryExec() noexcept {
    m_columnsRead = false;
    const bool ok = m_prepared ? m_q.exec() : m_q.exec(m_sql);
    ran();
    if (ok) return true;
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

namespace {

// Digits of the ISO forms the database layer stores ("YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS"), read
// directly: Qt's format parser costs several local-time conversions (each a time-zone file check)
// per value. Anything else goes on to the general parser.
bool isoNumber(QStringView s, qsizetype at, int len, int& out) {
    out = 0;
    for (int i = 0; i < len; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < u'0' || c > u'9') return false;
        out = out * 10 + (c - u'0');
    }
    return true;
}

bool isoDate(QStringView s, QDate& out) {
    int y, m, d;
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-' || !isoNumber(s, 0, 4, y) || !isoNumber(s, 5, 2, m) ||
        !isoNumber(s, 8, 2, d))
        return false;
    out = QDate(y, m, d);
    return true;
}

bool isoTime(QStringView s, QTime& out) {
    int h, mi, sec;
    if (s.size() != 8 || s[2] != u':' || s[5] != u':' || !isoNumber(s, 0, 2, h) || !isoNumber(s, 3, 2, mi) ||
        !isoNumber(s, 6, 2, sec))
        return false;
    out = QTime(h, mi, sec);
    return true;
}

}  // namespace

QDate Query::toDate(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString();
    QDate d;
    // An impossible date ("2024-02-30") reads as no date, as the format parser gives it.
    if (isoDate(QStringView(s).left(10), d)) return d;
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime Query::toDateTime(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString();
    if (s.size() <= 10) {
        QDate d;
        if (!isoDate(s, d) || s.size() != 10) d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.startOfDay() : QDateTime();
    }
    {
        QDate d;
        QTime t;
        const QStringView head = QStringView(s).left(19);
        if (head.size() == 19 && head[10] == u' ' && isoDate(head.left(10), d) && isoTime(head.sliced(11), t)) {
            if (d.isValid() && t.isValid()) return QDateTime(d, t);
        }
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
