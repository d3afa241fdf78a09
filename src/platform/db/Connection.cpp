/*
 * Opens one named Qt database registration per object, for SQLite or PostgreSQL, and tunes the
 * session right after opening. The helpers execute, scalar, exists and runSql each build a Query
 * and run it. Driver errors become DbError kinds, read from SQLSTATE codes on PostgreSQL and from
 * message text on SQLite. A per-connection map keeps prepared Query objects by statement text.
 * takeKeptStatement marks one in use and giveBackKeptStatement frees it, so each take must be
 * paired with a give-back. The destructor tears down in a set order: kept statements, native
 * SQLite statements, rollback, close, removal.
 */
#include "platform/db/Connection.h"

#include "platform/db/PgNative.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteStatement.h"
#include "platform/types/Money.h"

#include <QAtomicInt>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>

#include <unordered_map>

Q_LOGGING_CATEGORY(lcDb, "zc.db")

namespace zc::db {

namespace {
// Numbers the registration names so each connection gets a distinct one, even when connections are
// built on several threads.
QAtomicInt g_connectionSerial;

// Writes *column only when the message names a column, so column must not be null. On PostgreSQL a
// ConnectionError type is reported before any code is looked at.
DbError::Kind kindOf(Dialect d, const QSqlError& e, QString* column) {
    const QString text = e.databaseText();
    const QString code = e.nativeErrorCode();
    if (d == Dialect::Postgres) {
        if (e.type() == QSqlError::ConnectionError) return DbError::Kind::Connection;
        // SQLSTATE codes of the server.
        if (code == QLatin1String("23502")) {
            // Takes the first double-quoted name after "column": a message such as 'null value in
            // column "total" ...' gives total.
            static const QRegularExpression re(QStringLiteral("column \"([^\"]+)\""));
            const auto m = re.match(text);
            if (m.hasMatch()) *column = m.captured(1);
            return DbError::Kind::NotNull;
        }
        if (code == QLatin1String("23505")) return DbError::Kind::Unique;
        if (code == QLatin1String("22001")) return DbError::Kind::TooLong;
        if (code == QLatin1String("23514")) return DbError::Kind::Check;
        if (code == QLatin1String("23503")) return DbError::Kind::ForeignKey;
        if (code == QLatin1String("40P01") || code == QLatin1String("55P03") || code == QLatin1String("40001"))
            return DbError::Kind::Busy;
        if (code.startsWith(QLatin1String("42"))) return DbError::Kind::Syntax;
        // 57P01-57P03: the server is ending the session (shutdown, administrator, crash).
        if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P0"))) return DbError::Kind::Connection;
        return DbError::Kind::Other;
    }
    // On SQLite the kind is read from words in the message text, checked in this order; the first
    // match wins.
    if (text.contains(QLatin1String("NOT NULL constraint failed"))) {
        // From "NOT NULL constraint failed: orders.total" it captures total, the part after the
        // table name and the dot.
        static const QRegularExpression re(QStringLiteral("failed: \\w+\\.(\\w+)"));
        const auto m = re.match(text);
        if (m.hasMatch()) *column = m.captured(1);
        return DbError::Kind::NotNull;
    }
    if (text.contains(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("PRIMARY KEY")))
        return DbError::Kind::Unique;
    if (text.contains(QLatin1String("CHECK constraint failed"))) {
        // Width checks are named w_<column>; report them like the server's "value too long".
        static const QRegularExpression re(QStringLiteral("failed: w_(\\w+)"));
        const auto m = re.match(text);
        if (m.hasMatch()) { *column = m.captured(1); return DbError::Kind::TooLong; }
        return DbError::Kind::Check;
    }
    if (text.contains(QLatin1String("FOREIGN KEY"))) return DbError::Kind::ForeignKey;
    if (text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("busy")))
        return DbError::Kind::Busy;
    if (text.contains(QLatin1String("syntax error")) || text.contains(QLatin1String("no such")))
        return DbError::Kind::Syntax;
    if (text.contains(QLatin1String("unable to open")) || text.contains(QLatin1String("disk I/O")))
        return DbError::Kind::Connection;
    return DbError::Kind::Other;
}
}  // namespace

struct Connection::KeptStatements {
    // Statement texts run to a kilobyte and are looked up twice per use: the hash reads the length and
    // both ends of the text (where texts of one family differ: table, columns, list sizes), and
    // equality settles the rest.
    struct TextHash {
        // The hash is seeded with the length, then each code unit is XORed in and the result
        // multiplied. Texts of up to 96 characters are hashed whole, longer ones only in their
        // first and last 48. Long texts that match at both ends therefore collide and are told
        // apart by the equality check.
        size_t operator()(const QString& s) const noexcept {
            constexpr qsizetype kEnd = 48;
            const QChar* d = s.constData();
            const qsizetype n = s.size();
            size_t h = 1469598103934665603ull ^ size_t(n);
            auto mix = [&h](const QChar* p, qsizetype count) {
                for (qsizetype i = 0; i < count; ++i) h = (h ^ p[i].unicode()) * 1099511628211ull;
            };
            if (n <= 2 * kEnd) {
                mix(d, n);
            } else {
                mix(d, kEnd);
                mix(d + n - kEnd, kEnd);
            }
            return h;
        }
    };
    struct Entry {
        std::unique_ptr<Query> query;
        bool inUse = false;
        // The native handle it was prepared on: a connection opened again has none of its statements.
        const void* handle = nullptr;
    };
    std::unordered_map<QString, Entry, TextHash> bySql;
    // Texts built from data (lists of columns, tables) stay few; the bound keeps a runaway caller
    // from holding server resources without end.
    static constexpr size_t kMax = 256;

    // Erases each entry not in use. A taken entry is kept so that the Query pointer its caller
    // holds stays valid.
    void dropIdle() {
        for (auto it = bySql.begin(); it != bySql.end();) it = it->second.inUse ? std::next(it) : bySql.erase(it);
    }
};

Connection::Connection(const ConnectionParams& params) : m_params(params) {
    // fetchAndAddRelaxed returns the old value, so the first connection is named zc_0.
    m_name = QStringLiteral("zc_%1").arg(g_connectionSerial.fetchAndAddRelaxed(1));
    if (params.dialect == Dialect::SQLite) {
        m_sqliteLive = std::make_shared<sqlite::Live>();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(params.sqlitePath);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(params.lockTimeoutMs);
        if (params.readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        m_db.setConnectOptions(options);
    } else {
        m_pgSession = std::make_shared<pg::Session>();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(params.host);
        m_db.setPort(params.port);
        m_db.setDatabaseName(params.database);
        if (!params.user.isEmpty()) m_db.setUserName(params.user);
        if (!params.password.isEmpty()) m_db.setPassword(params.password);
        m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    // On failure the registration is removed so its name does not linger. m_db is emptied first so
    // no handle still refers to the connection being removed.
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        // The password never goes into the message.
        throw DbError(DbError::Kind::Connection, e.text(), e.databaseText(), {}, {}, e.nativeErrorCode());
    }
    if (params.dialect == Dialect::SQLite) {
        // Searches ignore case beyond ASCII ("ação" finds "AÇÃO"), as they do on the server.
        sqlite::installUnicodeCase(m_db);
        if (!params.readOnly) {
            // WAL lets readers work while a workstation writes; FULL keeps a committed order on disk.
            execute(QStringLiteral("PRAGMA journal_mode=WAL"));
            execute(QStringLiteral("PRAGMA synchronous=FULL"));
        }
        // SQLite turns foreign keys off for each new connection, so this is set every time,
        // read-only or not.
        execute(QStringLiteral("PRAGMA foreign_keys=ON"));
        // Reads of a large catalogue come straight from the mapped file instead of a copy per page
        // through a small page cache.
        execute(QStringLiteral("PRAGMA mmap_size=268435456"));
    } else {
        execute(QStringLiteral("SET client_min_messages TO WARNING"));
        // qMax keeps the value at 1 ms or more, because PostgreSQL reads a lock_timeout of 0 as no
        // timeout at all.
        execute(QStringLiteral("SET lock_timeout = %1").arg(qMax(1, params.lockTimeoutMs)));
        if (!params.schema.isEmpty()) {
            // The schema goes into the statement text as it is, so only plain identifiers pass:
            // "sales" passes, while "a;b" throws.
            static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!ident.match(params.schema).hasMatch())
                throw DbError(DbError::Kind::Connection, QStringLiteral("Nome de esquema inválido: %1").arg(params.schema));
            execute(QStringLiteral("SET search_path TO %1").arg(params.schema));
        }
    }
}

Connection::~Connection() {
    if (m_pgSession) m_pgSession->closing = true;  // its statements end with the session
    m_kept.reset();  // the kept statements go before the database they were prepared on
    if (m_sqliteLive) sqlite::releaseAll(*m_sqliteLive);  // SQLite closes under no statement
    if (m_db.isValid()) {
        if (m_txDepth > 0) m_db.rollback();
        m_db.close();
    }
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

// Null and invalid values go out as a null QVariant, and true becomes 1. Money is sent as a double
// on SQLite and as decimal text on PostgreSQL; any other type passes unchanged.
QVariant Connection::toDb(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Money>()) {
        const Money m = v.value<Money>();
        if (m_params.dialect == Dialect::SQLite) return m.toDouble();
        return m.toSqlText();
    }
    return v;
}

DbError Connection::errorFrom(const QSqlError& e, const QString& sql) const {
    QString column;
    const DbError::Kind kind = kindOf(m_params.dialect, e, &column);
    return DbError(kind, e.text(), e.databaseText(), sql, column, e.nativeErrorCode());
}

int Connection::execute(const QString& sql, const Params& params) {
    Query q(*this, sql);
    q.bind(params).exec();
    return q.numRowsAffected();
}

// On PostgreSQL, or when the same text is already taken, the statement runs as a plain execute.
// GiveBack returns the statement even when exec throws, so the entry is never left marked in use.
int Connection::executeKept(const QString& sql) {
    Query* q = isSQLite() ? takeKeptStatement(sql) : nullptr;
    if (!q) return execute(sql);
    struct GiveBack {
        Connection& c;
        Query* q;
        ~GiveBack() { c.giveBackKeptStatement(q); }
    } giveBack{*this, q};
    q->exec();
    return q->numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    Query q(*this, sql);
    q.bind(params).exec();
    // Only the first row's first column is read; any other rows are ignored.
    return q.next() ? q.value(0) : QVariant();
}

bool Connection::exists(const QString& sql, const Params& params) {
    Query q(*this, sql);
    q.bind(params).exec();
    return q.next();
}

// DbError is caught first so its own message is logged; any other std::exception is logged by
// what().
bool Connection::runSql(const QString& sql, const Params& params) noexcept {
    try {
        execute(sql, params);
        return true;
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "statement failed:" << e.message() << "|" << sql;
    } catch (const std::exception& e) {
        qCWarning(lcDb).noquote() << "statement failed:" << e.what() << "|" << sql;
    }
    return false;
}

// The restriction is moved to the heap before the authorizer receives its address, and
// m_restriction keeps it alive for the life of the connection. On PostgreSQL the call throws and
// changes nothing.
void Connection::restrictToReading(ReadRestriction restriction) {
    if (!isSQLite()) throw DbError(DbError::Kind::Other, QStringLiteral("Restrição de leitura disponível apenas no SQLite."));
    auto r = std::make_unique<ReadRestriction>(std::move(restriction));
    sqlite::installReadAuthorizer(m_db, r.get());
    m_restriction = std::move(r);
}

Query* Connection::takeKeptStatement(const QString& sql) {
    if (!m_kept) m_kept = std::make_unique<KeptStatements>();
    // The driver's native handle is read as a pointer stored in the QVariant. It is null when the
    // database is closed or has no driver.
    const QVariant h = m_db.isOpen() && m_db.driver() ? m_db.driver()->handle() : QVariant();
    const void* handle = h.isValid() ? *static_cast<void* const*>(h.constData()) : nullptr;
    auto it = m_kept->bySql.find(sql);
    if (it == m_kept->bySql.end()) {
        // At 256 entries, all idle entries are dropped before the new one is added, so the map
        // grows past the bound only through entries in use.
        if (m_kept->bySql.size() >= KeptStatements::kMax) m_kept->dropIdle();
        it = m_kept->bySql.emplace(sql, KeptStatements::Entry()).first;
    } else if (it->second.inUse) {
        return nullptr;
    }
    KeptStatements::Entry& e = it->second;
    // A missing query, or one prepared on an earlier native handle, is prepared again and tagged
    // with the current handle.
    if (!e.query || e.handle != handle) {
        e.query = std::make_unique<Query>(*this, sql);
        e.query->keepOnServer();
        e.handle = handle;
    }
    e.inUse = true;
    return e.query.get();
}

// A null pointer is ignored. The entry is freed only when its Query is this very object, so a
// Query with the same text from elsewhere leaves the flag alone.
void Connection::giveBackKeptStatement(Query* q) {
    if (!q) return;
    // Reset, so it holds no open result (SQLite refuses to commit while a statement is still stepping).
    q->finish();
    if (!m_kept) return;
    const auto it = m_kept->bySql.find(q->sql());
    if (it != m_kept->bySql.end() && it->second.query.get() == q) it->second.inUse = false;
}

// Both branches match the name without regard to case: SQLite lowers both sides, and PostgreSQL
// lowers the argument to match names stored in lowercase.
bool Connection::tableExists(const QString& table) {
    if (m_params.dialect == Dialect::SQLite)
        return exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=lower(:t)"),
                      {{QStringLiteral(":t"), table}});
    return exists(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                 "AND table_name = lower(:t)"),
                  {{QStringLiteral(":t"), table}});
}

// Returns false when there is no session, no recorded failure, or a failure with an empty label.
// Either output pointer may be null.
bool Connection::sentFailure(QString* label, DbError* error) const {
    if (!m_pgSession || !m_pgSession->lastFailure || m_pgSession->lastFailure->label.isEmpty()) return false;
    const pg::SentFailure& f = *m_pgSession->lastFailure;
    if (label) *label = f.label;
    if (error) *error = errorFrom(f.error, f.sql);
    return true;
}

// Returns quietly on SQLite or when pg::settle reports success; otherwise it throws the DbError of
// the session's recorded failure.
void Connection::settleSent() {
    if (!m_pgSession || pg::settle(*m_pgSession)) return;
    const pg::SentFailure& f = *m_pgSession->failure;
    throw errorFrom(f.error, f.sql);
}

QStringList Connection::columnsOf(const QString& table) {
    settleSent();  // Qt's driver reads the columns on the same session
    QStringList out;
    // On PostgreSQL the table name is lowered before the lookup. Field names come back lowercased
    // for either dialect.
    const QSqlRecord rec = m_db.record(m_params.dialect == Dialect::Postgres ? table.toLower() : table);
    for (int i = 0; i < rec.count(); ++i) out << rec.fieldName(i).toLower();
    return out;
}

}  // namespace zc::db
