#include "platform/db/Query.h"

#include "platform/db/IsoText.h"
#include "platform/db/PgNative.h"
#include "platform/db/SqliteStatement.h"

#include <QLoggingCategory>
#include <QSqlError>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace zc::db {

Query::Query(Connection& conn, const QString& sql) : m_conn(conn), m_sql(sql) {
    // PostgreSQL results are fetched whole (a lookup inside a loop over another query must not end
    // the outer one); SQLite steps its statements independently, forward only.
    if (conn.isPostgres()) m_pg = std::make_unique<pg::Statement>(conn, sql);
    else m_lite = std::make_unique<sqlite::Statement>(conn, sql);
}

Query::~Query() = default;
Query::Query(Query&&) noexcept = default;

void Query::prepareOnce() {
    if (m_prepared) return;
    m_prepared = true;
    if (m_pg) return;  // parsed by the server when it first runs
    if (!m_lite->prepare(m_keep)) {
        m_prepared = false;
        throw m_conn.errorFrom(m_lite->lastError(), m_sql);
    }
    ++m_conn.m_statementsPrepared;
}

Query& Query::bind(const QString& name, const QVariant& value) {
    // Statements with parameters are prepared; those without run as plain text, which also lets
    // PostgreSQL take utility statements (SET, BEGIN, CREATE) and several statements in one text.
    prepareOnce();
    if (m_pg) m_pg->bind(name, m_conn.toDb(value));
    else m_lite->bind(name, m_conn.toDb(value));
    return *this;
}

bool Query::run() {
    m_columnsRead = false;
    if (m_pg) return m_pg->exec(m_prepared);
    return m_lite->exec();
}

QSqlError Query::lastError() const { return m_pg ? m_pg->lastError() : m_lite->lastError(); }

bool Query::next() { return m_pg ? m_pg->next() : m_lite->next(); }
bool Query::first() { return m_pg ? m_pg->first() : m_lite->first(); }
int Query::numRowsAffected() const { return m_pg ? m_pg->numRowsAffected() : m_lite->numRowsAffected(); }
QVariant Query::lastInsertId() const { return m_pg ? m_pg->lastInsertId() : m_lite->lastInsertId(); }
QSqlRecord Query::record() const { return m_pg ? m_pg->record() : m_lite->record(); }
QVariant Query::value(int index) const { return m_pg ? m_pg->value(index) : m_lite->value(index); }
QVariant Query::boundValue(const QString& name) const { return m_pg ? m_pg->boundValue(name) : m_lite->boundValue(name); }

void Query::finish() {
    if (m_pg) m_pg->finish();
    else m_lite->finish();
}

void Query::keepOnServer() {
    m_keep = true;
    if (m_pg) m_pg->keep();
}

Query& Query::bind(const Params& params) {
    for (const auto& [name, value] : params) bind(name, value);
    return *this;
}

Query& Query::exec() {
    const bool ok = run();
    ran();
    if (!ok) throw m_conn.errorFrom(lastError(), m_pg ? m_pg->failedSql() : m_sql);
    return *this;
}

Query& Query::send(const QString& label) {
    if (!m_pg) return exec();
    m_columnsRead = false;
    const bool ok = m_pg->send(m_prepared, label);
    ran();
    if (!ok) throw m_conn.errorFrom(lastError(), m_pg->failedSql());
    return *this;
}

void Query::ran() {
    ++m_conn.m_statementsRun;
    if (m_conn.statementObserver) m_conn.statementObserver(*this);
}

bool Query::tryExec() noexcept {
    const bool ok = run();
    ran();
    if (ok) return true;
    qCWarning(lcDb).noquote() << "statement failed:" << lastError().text() << "|" << (m_pg ? m_pg->failedSql() : m_sql);
    return false;
}

int Query::indexOf(const QString& column) const {
    if (!m_columnsRead) {
        m_columns.clear();
        if (m_pg) {
            for (int i = 0, n = m_pg->columnCount(); i < n; ++i) m_columns.push_back({m_pg->columnName(i), i});
        } else {
            for (int i = 0, n = m_lite->columnCount(); i < n; ++i) m_columns.push_back({m_lite->columnName(i), i});
        }
        m_columnsRead = !m_columns.empty();  // no result yet: read again once there is one
    }
    // The first of equal names wins, as with QSqlRecord::indexOf. A row has few columns: comparing
    // names costs less than hashing them.
    for (const auto& [name, index] : m_columns)
        if (name.size() == column.size() && name.compare(column, Qt::CaseInsensitive) == 0) return index;
    // Names the plain lookup does not know ("table.column") are resolved by the record once.
    const int i = record().indexOf(column);
    if (i >= 0) m_columns.push_back({column, i});
    return i;
}

QVariant Query::value(const QString& column) const {
    const int i = indexOf(column);
    if (i < 0) throw DbError(DbError::Kind::Syntax, QStringLiteral("Coluna inexistente: %1").arg(column), {}, m_sql);
    return value(i);
}

bool Query::flag(const QString& column) const { return toFlag(value(column)); }
QDate Query::date(const QString& column) const { return toDate(value(column)); }
QDateTime Query::dateTime(const QString& column) const { return toDateTime(value(column)); }


QDate Query::toDate(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString();
    QDate d;
    // An impossible date ("2024-02-30") reads as no date, as the format parser gives it.
    if (iso::date(QStringView(s).left(10), d)) return d;
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime Query::toDateTime(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString();
    if (s.size() <= 10) {
        QDate d;
        if (!iso::date(s, d) || s.size() != 10) d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.startOfDay() : QDateTime();
    }
    {
        QDate d;
        QTime t;
        const QStringView head = QStringView(s).left(19);
        if (head.size() == 19 && head[10] == u' ' && iso::date(head.left(10), d) && iso::time(head.sliced(11), t)) {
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
