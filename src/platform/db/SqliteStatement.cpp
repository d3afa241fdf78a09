/*
 * Runs one SQL statement directly on the native SQLite handle behind a Connection, with the cursor
 * and binding behaviour of Qt's SQLite driver. Each Statement registers itself in the connection's
 * live set, so releaseAll can finalize every compiled statement at once. Binding by parameter name
 * only records the value and marks it dirty. exec compiles the statement when it has none or the
 * connection's handle has changed, passes the dirty values to SQLite, and steps once, holding that
 * row for next(). Rows are then read forward only, and both a finished run and finish() reset the
 * statement so it keeps no read open.
 */
#include "platform/db/SqliteStatement.h"

#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QTime>
#include <QUuid>
#include <sqlite3.h>

#include <cstring>

namespace zc::db::sqlite {

namespace {

// As Qt's driver decides: a null text, bytes, date or time binds NULL, not an empty value.
bool isNullValue(const QVariant& v) {
    // The switch looks at the held value itself, so a variant holding QString() binds NULL, while
    // one holding QString("") binds an empty text.
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    case QMetaType::QUuid: return static_cast<const QUuid*>(v.constData())->isNull();
    default: return false;
    }
}

// The type of a column as Qt's driver describes it: by its declared type, else (a computed column) by
// the value of the row at hand.
QMetaType metaTypeOf(const char* declared, int valueType) {
    // When there is no declared type, as for an expression such as count(*), the storage class of
    // the current value decides. SQLITE_NULL gives an invalid QMetaType.
    if (!declared || !*declared) {
        switch (valueType) {
        case SQLITE_INTEGER: return QMetaType(QMetaType::Int);
        case SQLITE_FLOAT: return QMetaType(QMetaType::Double);
        case SQLITE_BLOB: return QMetaType(QMetaType::QByteArray);
        case SQLITE_TEXT: return QMetaType(QMetaType::QString);
        default: return QMetaType();
        }
    }
    // The whole lowered, trimmed text must match, except for numeric. So "NUMERIC(12,2)" gives
    // Double, while "VARCHAR(6)", "DATE" and "BIGINT" all fall through to QString.
    const QByteArray t = QByteArray(declared).toLower().trimmed();
    if (t == "integer" || t == "int") return QMetaType(QMetaType::Int);
    if (t == "double" || t == "float" || t == "real" || t.startsWith("numeric")) return QMetaType(QMetaType::Double);
    if (t == "blob") return QMetaType(QMetaType::QByteArray);
    if (t == "boolean" || t == "bool") return QMetaType(QMetaType::Bool);
    return QMetaType(QMetaType::QString);
}

bool isBlank(const char* tail) {
    // Only spaces, tabs, line breaks and semicolons count as blank, and a null tail is blank. So
    // "SELECT 1;\n" is one statement, and anything else after the first statement makes prepare
    // refuse it.
    for (; tail && *tail; ++tail)
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') return false;
    return true;
}

}  // namespace

// Finalizes the statements without destroying them. Each one keeps its bound values and compiles
// again on its next exec.
void releaseAll(Live& live) {
    for (Statement* s : live.statements) s->finalize();
    live.statements.clear();
}

// m_live is the connection's live set. Only when it is null does the statement stay unregistered.
Statement::Statement(Connection& conn, const QString& sql) : m_conn(conn), m_live(conn.m_sqliteLive), m_sql(sql) {
    if (m_live) m_live->statements.insert(this);
}

Statement::~Statement() {
    finalize();
    if (m_live) m_live->statements.erase(this);
}

// m_values and m_names are left alone, so the next prepare can carry the bound values over to the
// new compilation.
void Statement::finalize() {
    if (m_stmt) sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_db = nullptr;
    m_state = State::Idle;
    m_row = -1;
}

// The handle is read on every call, which lets exec tell a reopened connection apart from the one
// it compiled on. Returns null when the connection is closed or its driver is not SQLite's.
sqlite3* Statement::handle() const {
    QSqlDatabase& db = m_conn.qdb();
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// SQLite's message for the connection is preferred; before there is a handle, only the generic
// text for the code exists. It always returns false, so callers can return its result.
bool Statement::fail(int rc, const char* what, QSqlError::ErrorType type) {
    const char* message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    m_error = QSqlError(QString::fromLatin1(what), QString::fromUtf8(message), type, QString::number(rc));
    return false;
}

bool Statement::prepare(bool persistent) {
    finalize();
    m_error = QSqlError();
    m_db = handle();
    if (!m_db) {
        m_error = QSqlError(QStringLiteral("Driver not loaded"), QStringLiteral("Driver not loaded"), QSqlError::ConnectionError);
        return false;
    }
    // The length counts the terminating zero that QByteArray keeps after its data, which SQLite
    // documents as a small saving.
    const QByteArray sql = m_sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()) + 1, persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        fail(rc, "Unable to execute statement", QSqlError::StatementError);
        finalize();
        return false;
    }
    if (!isBlank(tail)) {
        finalize();
        m_error = QSqlError(QStringLiteral("Unable to execute multiple statements at a time"), QString(),
                            QSqlError::StatementError, QString::number(SQLITE_MISUSE));
        return false;
    }
    // A statement of nothing but blanks or comments compiles to no statement: it runs as done.
    const int n = m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0;
    // The old values and names are swapped out rather than dropped, so each value can move to the
    // slot of the same name in the new compilation.
    std::vector<Bound> previous;
    previous.swap(m_values);
    std::vector<QString> previousNames;
    previousNames.swap(m_names);
    m_names.reserve(size_t(n));
    m_values.resize(size_t(n));
    for (int i = 1; i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_stmt, i);
        m_names.push_back(name ? QString::fromUtf8(name) : QString());
    }
    // Values bound before the statement was compiled again stay bound.
    for (size_t i = 0; i < previousNames.size(); ++i) {
        // Only slots that were ever bound carry over. Each is marked dirty because a freshly
        // compiled statement starts with every parameter NULL.
        if (previous[i].original.isValid() || previous[i].dirty) {
            const int slot = slotOf(previousNames[i]);
            if (slot >= 0) {
                m_values[size_t(slot)] = previous[i];
                m_values[size_t(slot)].dirty = true;
                m_anyDirty = true;
            }
        }
    }
    m_columnNames.clear();
    return true;
}

// SQLite reports names with their prefix, for example ":id", and a caller may pass either ":id" or
// "id". With ":a", ":b" and ":c" and a last match at ":a", a search for ":b" starts at slot 1 and
// matches at once. Returns -1 when there are no parameters or no match.
int Statement::slotOf(const QString& name) const {
    const int n = int(m_names.size());
    if (n == 0) return -1;
    // Names are bound mostly in the order they appear: the search starts where the last one ended.
    const bool prefixed = !name.isEmpty() && (name[0] == u':' || name[0] == u'@' || name[0] == u'$');
    for (int k = 0; k < n; ++k) {
        const int i = (m_nextSlot + k) % n;
        QString& have = m_names[size_t(i)];
        // The same literal name from the same call site is the same text: found without comparing.
        if (prefixed && have.constData() == name.constData() && have.size() == name.size()) {
            m_nextSlot = (i + 1) % n;
            return i;
        }
        // Names are a few characters: compared as bytes, without the general string comparison.
        const qsizetype skip = prefixed ? 0 : 1;
        const bool same = have.size() == name.size() + skip &&
                          std::memcmp(have.constData() + skip, name.constData(), size_t(name.size()) * sizeof(QChar)) == 0;
        if (same) {
            // After this assignment both strings share one buffer, so the pointer test above finds
            // this name on its next lookup.
            if (prefixed) have = name;  // shares the caller's text, so its next use is found at once
            m_nextSlot = (i + 1) % n;
            return i;
        }
    }
    return -1;
}

// A name that matches no slot is ignored. The value reaches SQLite only at the next exec, through
// applyBindings.
void Statement::bind(const QString& name, const QVariant& value) {
    const int slot = slotOf(name);
    if (slot < 0) return;
    Bound& b = m_values[size_t(slot)];
    b.original = value;
    b.dirty = true;
    m_anyDirty = true;
}

// Returns the value as it was given to bind, not as converted for SQLite.
QVariant Statement::boundValue(const QString& name) const {
    const int slot = slotOf(name);
    return slot < 0 ? QVariant() : m_values[size_t(slot)].original;
}

bool Statement::applyBindings() {
    if (!m_anyDirty) return true;
    m_anyDirty = false;
    for (size_t i = 0; i < m_values.size(); ++i) {
        Bound& b = m_values[i];
        if (!b.dirty) continue;
        b.dirty = false;
        const int at = int(i) + 1;
        const QVariant& v = b.original;
        // b.data keeps the converted bytes alive while they are bound, because SQLITE_STATIC tells
        // SQLite not to copy them. It changes only when this slot is bound again.
        int rc;
        if (isNullValue(v)) {
            b.data.clear();
            rc = sqlite3_bind_null(m_stmt, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::Bool:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int(m_stmt, at, v.toInt());
                break;
            // UInt goes through the 64-bit call because it can exceed the range of int.
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, at, v.toDouble());
                break;
            case QMetaType::QByteArray:
                b.data = v.toByteArray();
                rc = sqlite3_bind_blob(m_stmt, at, b.data.constData(), int(b.data.size()), SQLITE_STATIC);
                break;
            // Times keep their milliseconds; for example, half past one in the afternoon binds as
            // "13:30:00.000". QDate falls to the default case and binds the variant's own text.
            case QMetaType::QDateTime:
                b.data = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
                rc = sqlite3_bind_text(m_stmt, at, b.data.constData(), int(b.data.size()), SQLITE_STATIC);
                break;
            case QMetaType::QTime:
                b.data = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8();
                rc = sqlite3_bind_text(m_stmt, at, b.data.constData(), int(b.data.size()), SQLITE_STATIC);
                break;
            case QMetaType::QString:
                b.data = static_cast<const QString*>(v.constData())->toUtf8();
                rc = sqlite3_bind_text(m_stmt, at, b.data.constData(), int(b.data.size()), SQLITE_STATIC);
                break;
            default:
                b.data = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, at, b.data.constData(), int(b.data.size()), SQLITE_STATIC);
                break;
            }
        }
        // Setting both flags again makes this slot retry on the next exec. Slots not yet reached
        // are still dirty.
        if (rc != SQLITE_OK) {
            b.dirty = m_anyDirty = true;  // tried again on the next run
            return fail(rc, "Unable to bind parameters", QSqlError::StatementError);
        }
    }
    return true;
}

bool Statement::exec() {
    m_active = false;
    m_error = QSqlError();
    // Recompiles when there is no compiled statement or when the connection's handle differs from
    // the one it compiled on.
    if (!m_stmt || m_db != handle()) {
        if (!prepare(false)) return false;
    }
    m_row = -1;
    if (!m_stmt) {  // nothing but blanks or comments
        m_state = State::Done;
        m_active = true;
        return true;
    }
    // SQLite keeps earlier bindings across a reset, so only dirty slots need binding. Clearing
    // m_types makes record() describe this run afresh.
    sqlite3_reset(m_stmt);
    m_types.clear();
    if (!applyBindings()) {
        m_state = State::Done;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    // The first step happens here so that exec reports its errors. The row is held in
    // FirstRowWaiting, and the caller's first next() returns it without stepping.
    if (rc == SQLITE_ROW) {
        m_state = State::FirstRowWaiting;
    } else if (rc == SQLITE_DONE) {
        // Reset at once, so a finished statement keeps no read open on the database.
        sqlite3_reset(m_stmt);
        m_state = State::Done;
    } else {
        fail(rc, "Unable to fetch row", QSqlError::ConnectionError);
        sqlite3_reset(m_stmt);
        m_state = State::Done;
        return false;
    }
    m_active = true;
    return true;
}

bool Statement::next() {
    switch (m_state) {
    case State::FirstRowWaiting:
        m_state = State::OnRow;
        m_row = 0;
        return true;
    case State::OnRow: {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            ++m_row;
            return true;
        }
        if (rc != SQLITE_DONE) fail(rc, "Unable to fetch row", QSqlError::ConnectionError);
        sqlite3_reset(m_stmt);
        m_state = State::Done;
        m_row = -1;
        return false;
    }
    default:
        return false;
    }
}

bool Statement::first() {
    if (m_state == State::FirstRowWaiting) return next();
    return m_state == State::OnRow && m_row == 0;
}

// sqlite3_changes counts the most recent INSERT, UPDATE or DELETE on the whole connection, not
// only this statement's.
int Statement::numRowsAffected() const { return m_db ? sqlite3_changes(m_db) : -1; }

QVariant Statement::lastInsertId() const {
    if (!m_active || !m_db) return {};
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    // A rowid of 0 is reported as no id.
    return id ? QVariant(id) : QVariant();
}

int Statement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

QString Statement::columnName(int column) const {
    const int n = columnCount();
    if (column < 0 || column >= n) return {};
    // The names are cached once per compilation; prepare empties the cache.
    if (int(m_columnNames.size()) != n) {
        m_columnNames.clear();
        m_columnNames.reserve(size_t(n));
        for (int i = 0; i < n; ++i) m_columnNames.push_back(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
    }
    return m_columnNames[size_t(column)];
}

QVariant Statement::value(int column) const {
    // Types follow each row's storage class, not the declared type. An integer is always qint64,
    // and NULL is a null QVariant of type QString.
    if (m_state != State::OnRow || column < 0 || column >= sqlite3_column_count(m_stmt)) return {};
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL: return QVariant(QMetaType(QMetaType::QString));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(m_stmt, column);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column)));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    }
}

QSqlRecord Statement::record() const {
    QSqlRecord rec;
    const int n = columnCount();
    if (int(m_types.size()) != n) {
        // Described once per run, by the row at hand when first asked (Qt's driver: the first row).
        const bool onRow = m_state == State::OnRow || m_state == State::FirstRowWaiting;
        m_types.clear();
        for (int i = 0; i < n; ++i)
            m_types.push_back(metaTypeOf(sqlite3_column_decltype(m_stmt, i), onRow ? sqlite3_column_type(m_stmt, i) : SQLITE_NULL));
    }
    for (int i = 0; i < n; ++i) {
        QSqlField f(columnName(i), m_types[size_t(i)]);
        // In FirstRowWaiting the record carries types but no values, because value() answers only
        // in OnRow.
        if (m_state == State::OnRow) f.setValue(value(i));
        rec.append(f);
    }
    return rec;
}

void Statement::finish() {
    // Resetting in the middle of the rows releases the read that SQLite holds. Idle and Done
    // statements have already been reset.
    if (m_stmt && m_state != State::Idle && m_state != State::Done) sqlite3_reset(m_stmt);
    m_state = State::Idle;
    m_row = -1;
    m_active = false;
}

}  // namespace zc::db::sqlite
