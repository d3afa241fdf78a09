/*
 * Runs SQL through libpq functions looked up once by pq(), on the PGconn that Qt's PostgreSQL
 * driver holds. Statement numbers its ":name" placeholders, encodes bound values into the server's
 * text form or raw bytes, and either runs at once (exec) or, inside a transaction, queues into
 * libpq's pipeline mode (send, enqueue). settle() reads the queued results back in order, hands
 * each living owner its rows, and keeps the first failure in the shared Session. Until a ROLLBACK,
 * exec then refuses every statement with that failure. Results are decoded column by column into
 * the same QVariant types Qt's driver gives.
 */
#include "platform/db/PgNative.h"

#include "platform/db/Connection.h"
#include "platform/db/IsoText.h"
#include "platform/lazy/LazyLibrary.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlField>
#include <QVarLengthArray>

#include <cmath>
#include <libpq-fe.h>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace zc::db::pg {

namespace {

// The libpq functions used here, from the library Qt's driver loaded.
struct PqApi {
    decltype(&PQexec) exec = nullptr;
    decltype(&PQexecParams) execParams = nullptr;
    decltype(&PQprepare) prepare = nullptr;
    decltype(&PQexecPrepared) execPrepared = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&PQresultErrorField) resultErrorField = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;
    decltype(&PQclear) clear = nullptr;
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQnfields) nfields = nullptr;
    decltype(&PQfname) fname = nullptr;
    decltype(&PQftype) ftype = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQgetlength) getlength = nullptr;
    decltype(&PQgetisnull) getisnull = nullptr;
    decltype(&PQcmdTuples) cmdTuples = nullptr;
    decltype(&PQoidValue) oidValue = nullptr;
    decltype(&PQunescapeBytea) unescapeBytea = nullptr;
    decltype(&PQfreemem) freemem = nullptr;
    decltype(&PQstatus) status = nullptr;
    decltype(&PQtransactionStatus) transactionStatus = nullptr;
    // The pipeline functions are looked up as a separate group: when any one is missing, send
    // falls back to exec.
    decltype(&PQenterPipelineMode) enterPipelineMode = nullptr;
    decltype(&PQexitPipelineMode) exitPipelineMode = nullptr;
    decltype(&PQpipelineSync) pipelineSync = nullptr;
    decltype(&PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&PQsendPrepare) sendPrepare = nullptr;
    decltype(&PQsendQueryPrepared) sendQueryPrepared = nullptr;
    decltype(&PQgetResult) getResult = nullptr;
    // True only when every function of the first group resolved; exec reports no connection
    // without it.
    bool complete = false;
    bool pipelines = false;  // libpq 14 or later
};

// The table is filled on the first call and returned unchanged afterwards.
const PqApi& pq() {
    static const PqApi api = [] {
        PqApi a;
        constexpr const char* lib = "libpq.so.5";
        // Deduces the function type from the slot's own type, stores the lookup and reports
        // whether it was found.
        auto get = [&](auto& slot, const char* name) {
            slot = zc::platform::LazyFunction<std::remove_reference_t<decltype(slot)>>(lib, name);
            return slot != nullptr;
        };
        // Bitwise & rather than && so every lookup runs and every slot is filled even after a
        // miss; complete is true only if all succeeded.
        a.complete = get(a.exec, "PQexec") & get(a.execParams, "PQexecParams") & get(a.prepare, "PQprepare") &
                     get(a.execPrepared, "PQexecPrepared") & get(a.resultStatus, "PQresultStatus") &
                     get(a.resultErrorMessage, "PQresultErrorMessage") &
                     get(a.resultErrorField, "PQresultErrorField") & get(a.errorMessage, "PQerrorMessage") &
                     get(a.clear, "PQclear") & get(a.ntuples, "PQntuples") & get(a.nfields, "PQnfields") &
                     get(a.fname, "PQfname") & get(a.ftype, "PQftype") & get(a.getvalue, "PQgetvalue") &
                     get(a.getlength, "PQgetlength") & get(a.getisnull, "PQgetisnull") &
                     get(a.cmdTuples, "PQcmdTuples") & get(a.oidValue, "PQoidValue") &
                     get(a.unescapeBytea, "PQunescapeBytea") & get(a.freemem, "PQfreemem") &
                     get(a.status, "PQstatus") & get(a.transactionStatus, "PQtransactionStatus");
        a.pipelines = get(a.enterPipelineMode, "PQenterPipelineMode") & get(a.exitPipelineMode, "PQexitPipelineMode") &
                       get(a.pipelineSync, "PQpipelineSync") & get(a.sendQueryParams, "PQsendQueryParams") &
                       get(a.sendPrepare, "PQsendPrepare") & get(a.sendQueryPrepared, "PQsendQueryPrepared") &
                       get(a.getResult, "PQgetResult");
        return a;
    }();
    return api;
}

// Type numbers of the server's built-in types, as Qt's driver maps them to value types.
enum PgType : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701,
    kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700,
};

// Gives the type of a NULL cell and of each QSqlField; text and any type not listed map to
// QString.
QMetaType metaTypeOf(Oid t) {
    switch (t) {
    case kBool: return QMetaType::fromType<bool>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4: return QMetaType::fromType<int>();
    case kFloat4:
    case kFloat8:
    case kNumeric: return QMetaType::fromType<double>();
    case kDate: return QMetaType::fromType<QDate>();
    case kTime:
    case kTimeTz: return QMetaType::fromType<QTime>();
    case kTimestamp:
    case kTimestampTz: return QMetaType::fromType<QDateTime>();
    default: return QMetaType::fromType<QString>();
    }
}

QVariant decodeDateTime(const QString& s) {
    // "YYYY-MM-DD HH:MM:SS[.fff]" of a TIMESTAMP is the local wall-clock time; anything else (a
    // zone offset, microseconds, infinity) goes to Qt's ISO parser and then to local time.
    QDate d;
    QTime t;
    // Length 19 is whole seconds and 23 adds ".fff"; longer texts, such as those with microseconds
    // or an offset, go to the fallback below.
    if (s.size() >= 19 && s.size() <= 23 && s[10] == u' ' && iso::date(QStringView(s).left(10), d) &&
        iso::time(QStringView(s).sliced(11), t, true) && d.isValid() && t.isValid())
        return QDateTime(d, t);
    QString text = s;
    // Qt's ISODate needs a 'T' between date and time, where the server writes a space.
    if (text.size() > 10 && text[10] == u' ') text[10] = u'T';
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    // A text with an offset parses as that offset and is turned to local time, so timestamps come
    // back local.
    if (dt.isValid() && dt.timeSpec() != Qt::LocalTime) dt = dt.toLocalTime();
    return dt;
}

// Decodes one cell of a text-format result (every execution here asks for text results, the final
// 0). A NULL cell becomes a null QVariant of the column's type.
QVariant decodePgValue(const PqApi& api, const PGresult* r, int row, int col) {
    const Oid type = api.ftype(r, col);
    if (api.getisnull(r, row, col)) return QVariant(metaTypeOf(type));
    const char* v = api.getvalue(r, row, col);
    const int len = api.getlength(r, row, col);
    // fromRawData wraps libpq's buffer without copying, so every branch converts before the result
    // is cleared.
    const QByteArray raw = QByteArray::fromRawData(v, len);
    switch (type) {
    // libpq writes booleans as 't' or 'f'.
    case kBool: return QVariant(len > 0 && v[0] == 't');
    case kInt2:
    case kInt4: return QVariant(raw.toInt());
    case kInt8:
        // As Qt's driver gives them: positive numbers unsigned.
        if (len > 0 && v[0] == '-') return QVariant(raw.toLongLong());
        return QVariant(raw.toULongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric: {
        bool ok = false;
        double d = raw.toDouble(&ok);
        if (!ok) {
            if (qstricmp(v, "NaN") == 0) d = std::nan("");
            else if (qstricmp(v, "Infinity") == 0) d = HUGE_VAL;
            else if (qstricmp(v, "-Infinity") == 0) d = -HUGE_VAL;
            else return QVariant();
        }
        return QVariant(d);
    }
    case kDate: {
        const QString s = QString::fromLatin1(raw);
        QDate d;
        // A ten-character "YYYY-MM-DD" goes through iso::date; any other form falls back to Qt's
        // ISO parser, which may yield an invalid QDate.
        if (s.size() == 10 && iso::date(s, d)) return d;
        return QDate::fromString(s, Qt::ISODate);
    }
    case kTime:
    case kTimeTz: return QTime::fromString(QString::fromLatin1(raw), Qt::ISODate);
    case kTimestamp:
    case kTimestampTz: return decodeDateTime(QString::fromLatin1(raw));
    case kBytea: {
        size_t n = 0;
        // libpq decodes the escaped text into a buffer it allocates and that must go back through
        // PQfreemem, so the bytes are copied into out first.
        unsigned char* b = api.unescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        if (!b) return QVariant(QMetaType::fromType<QByteArray>());
        QByteArray out(reinterpret_cast<const char*>(b), qsizetype(n));
        api.freemem(b);
        return out;
    }
    // Any other type, text included, is returned as UTF-8.
    default: return QString::fromUtf8(raw);
    }
}

// NULL for what Qt's drivers send as NULL: no value, and null texts, byte arrays, dates and times.
bool isNullValue(const QVariant& v) {
    // The switch looks inside the held value, so an empty but non-null QString is sent as '' and
    // not as NULL.
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(v.constData())->isNull();
    default: return false;
    }
}

// Fills one parameter: data in the server's text form, null for SQL NULL, binary only for byte
// arrays. A NULL leaves data empty.
void encodePgValue(const QVariant& v, QByteArray& data, bool& null, bool& binary) {
    binary = false;
    null = isNullValue(v);
    if (null) {
        data.clear();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: data = QByteArray::number(v.toLongLong()); return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: data = QByteArray::number(v.toULongLong()); return;
    // The server takes '1' and '0' as boolean input as well as integers.
    case QMetaType::Bool: data = v.toBool() ? "1" : "0"; return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d)) data = "NaN";
        else if (std::isinf(d)) data = d < 0 ? "-Infinity" : "Infinity";
        else data = QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
        return;
    }
    case QMetaType::QByteArray:
        // Raw bytes, read by the server as the type the statement gives the parameter.
        data = v.toByteArray();
        binary = true;
        return;
    case QMetaType::QDate: data = v.toDate().toString(Qt::ISODate).toLatin1(); return;
    case QMetaType::QTime: data = v.toTime().toString(Qt::ISODateWithMs).toLatin1(); return;
    case QMetaType::QDateTime:
        // The text carries no zone; the server reads it as written, and for a timestamptz in the
        // session's time zone.
        data = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        return;
    // Any other type goes as its QVariant string form in UTF-8.
    default: data = v.toString().toUtf8(); return;
    }
}

// Only ASCII letters, digits and '_' make a placeholder name, so a ':' followed by anything else
// stays text.
bool isAsciiWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// Released statements are ended a few at a time, one round trip for all.
constexpr size_t kReleaseBatch = 16;

void releaseStatements(const PqApi& api, PGconn* c, Session& s) {
    // Only between transactions: a failure here must never abort the caller's work, and inside a
    // failed transaction the server takes nothing but its end. Until then they wait.
    if (api.transactionStatus(c) != PQTRANS_IDLE) return;
    // One text of "DEALLOCATE name;" for every name prepared on this connection, sent in one exec;
    // names prepared on another connection are dropped unsent.
    QByteArray sql;
    for (const auto& [name, on] : s.released)
        if (on == c) sql += "DEALLOCATE " + name + ';';
    // Cleared before running, so a failed DEALLOCATE is only logged and never retried.
    s.released.clear();
    if (sql.isEmpty()) return;
    // exec uses the simple protocol, which accepts several statements in one text.
    PGresult* r = api.exec(c, sql.constData());
    if (api.resultStatus(r) != PGRES_COMMAND_OK)
        qCWarning(lcDb).noquote() << "releasing statements failed:" << QString::fromUtf8(api.errorMessage(c));
    api.clear(r);
}

// Takes the result's message, or the connection's when there is no result or it has none. Any
// SQLSTATE is appended in parentheses and becomes the native code. A bad connection turns the
// error into a ConnectionError with the lost-connection message.
QSqlError errorOf(const PqApi& api, PGconn* c, const PGresult* r) {
    const char* state = r ? api.resultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    QString text = QString::fromUtf8(r ? api.resultErrorMessage(r) : api.errorMessage(c));
    if (text.isEmpty()) text = QString::fromUtf8(api.errorMessage(c));
    if (!code.isEmpty()) text += QStringLiteral("(%1)").arg(code);
    const bool lost = api.status(c) == CONNECTION_BAD;
    return QSqlError(lost ? QStringLiteral("A conexão com o servidor de banco de dados foi perdida.")
                          : QStringLiteral("Falha ao executar o comando no servidor."),
                     text.trimmed(), lost ? QSqlError::ConnectionError : QSqlError::StatementError, code);
}

// One trailing ';' is allowed. Any other ';', even inside quotes, makes the text count as several
// statements, which sends it down the non-pipelined path.
bool isSingleStatement(const QString& sql) {
    QStringView t = QStringView(sql).trimmed();
    if (t.endsWith(u';')) t.chop(1);
    return !t.contains(u';');
}

// Only the bare word ROLLBACK, in any case and with surrounding spaces, matches; a ROLLBACK TO
// SAVEPOINT does not.
bool isPlainRollback(const QString& sql) { return sql.trimmed().compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0; }

}  // namespace

// Sends the sync point, then for each pending entry reads results until libpq returns null, which
// ends that statement's results. The first error is recorded once, into both failure and
// lastFailure. Results marked as aborted by the pipeline are skipped, since they only follow that
// error.
bool settle(Session& s) {
    PGconn* c = s.pipelineOn;
    if (!c) return !s.failure;
    const PqApi& api = pq();
    // When the sync cannot be sent nothing comes back; lost stops the reading for every entry.
    bool lost = !api.pipelineSync(c);
    auto record = [&](const Pending& p, const PGresult* r) {
        if (s.failure) return;
        s.failure = SentFailure{errorOf(api, c, r), p.sql, p.label};
        s.lastFailure = s.failure;
    };
    for (Pending& p : s.pending) {
        PGresult* keep = nullptr;
        bool ran = false;
        while (!lost) {
            PGresult* r = api.getResult(c);
            if (!r) break;
            const ExecStatusType st = api.resultStatus(r);
            if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
                ran = true;
                // Only the first successful result of an execution is kept for its owner; parses
                // and entries whose owner is gone are cleared.
                if (p.owner && !p.prepare && !keep) keep = r;
                else api.clear(r);
                continue;
            }
            if (st != PGRES_PIPELINE_ABORTED) record(p, r);
            api.clear(r);
        }
        // No successful result together with a bad connection means the connection dropped in the
        // middle of the pipeline.
        if (!ran && !lost && api.status(c) == CONNECTION_BAD) lost = true;
        // A statement that gave no successful result counts as failed even without an error
        // result, e.g. when reading stopped on a lost connection.
        if (!ran && !s.failure) record(p, nullptr);
        // A name whose statement the server never parsed is no name.
        if (p.prepare && !ran && p.owner) p.owner->m_name.clear();
        // Set even when keep is null, so a failed run leaves its owner with no rows rather than an
        // older result.
        if (p.owner && !p.prepare) {
            p.owner->m_result = keep;
            p.owner->m_row = -1;
        } else if (keep) {
            api.clear(keep);
        }
    }
    s.pending.clear();
    if (!lost && api.status(c) == CONNECTION_BAD) lost = true;
    // The server's last words come before the end of the connection shows: a lost session is
    // reported as such.
    if (lost && s.failure && s.failure->error.type() != QSqlError::ConnectionError) {
        const QSqlError& e = s.failure->error;
        s.failure->error = QSqlError(QStringLiteral("A conexão com o servidor de banco de dados foi perdida."),
                                     e.databaseText(), QSqlError::ConnectionError, e.nativeErrorCode());
        s.lastFailure = s.failure;
    }
    // After the last statement comes the sync's own result, read and cleared here, since leaving
    // pipeline mode needs every result consumed.
    if (!lost) {
        // The sync point, then out of pipeline mode.
        if (PGresult* r = api.getResult(c)) api.clear(r);
        api.exitPipelineMode(c);
    }
    // Cleared even when lost, so the next send enters pipeline mode anew.
    s.pipelineOn = nullptr;
    return !s.failure;
}

// Example: "a = :x OR b = :x AND c::int = :y" becomes "a = $1 OR b = $2 AND c::int = $3", with
// names [":x", ":y"] (the colon kept) and slotOf [0, 0, 1].
Placeholders numberPlaceholders(const QString& sql) {
    Placeholders out;
    QString text;
    text.reserve(sql.size() + 16);
    QHash<QString, int> slotIndex;
    QChar quote;  // the quote character of the text being skipped, if any
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar ch = sql[i];
        // Inside quotes every character is copied until the same quote closes them; a doubled
        // quote closes and reopens, so it is copied unchanged.
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
            text += ch;
            ++i;
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            quote = ch;
            text += ch;
            ++i;
            continue;
        }
        // A ':' after a ':' is the second half of a "::" cast; the first half fails because the
        // character after it is ':'.
        if (ch == u':' && (i == 0 || sql[i - 1] != u':') && i + 1 < n && isAsciiWordChar(sql[i + 1])) {
            // sql[i + 1] is already known to be a word character, so the scan starts one past it.
            qsizetype end = i + 2;
            while (end < n && isAsciiWordChar(sql[end])) ++end;
            const QString name = sql.mid(i, end - i);
            auto it = slotIndex.find(name);
            if (it == slotIndex.end()) {
                it = slotIndex.insert(name, int(out.names.size()));
                out.names << name;
            }
            out.slotOf.push_back(*it);
            // Numbers count occurrences, not names: the nth occurrence becomes $n.
            text += u'$' + QString::number(out.slotOf.size());
            i = end;
            continue;
        }
        text += ch;
        ++i;
    }
    out.text = text.toUtf8();
    return out;
}

Statement::Statement(Connection& conn, const QString& sql)
    : m_conn(conn), m_session(conn.m_pgSession), m_sql(sql) {}

// Detaching from pending entries keeps settle from writing into a destroyed statement; their
// outcome still counts.
Statement::~Statement() {
    finish();
    for (Pending& p : m_session->pending)
        if (p.owner == this) p.owner = nullptr;
    // A statement kept by name is ended on the server, unless the whole session is ending.
    if (!m_name.isEmpty() && !m_session->closing) m_session->released.emplace_back(m_name, m_preparedOn);
}

// Numbering is done once, on first need; m_sql never changes after construction, so the cached
// Placeholders stay valid.
void Statement::number() {
    if (m_numbered) return;
    m_ph = numberPlaceholders(m_sql);
    m_values.resize(m_ph.names.size());
    m_numbered = true;
}

// With names [":a", ":b", ":c"] bound in that order, every lookup matches at k = 0.
int Statement::slotOf(const QString& name) const {
    // Callers bind in the same order on every run: the name after the last one found is tried first,
    // then the others. Comparing a few short names costs less than hashing one.
    const int n = int(m_ph.names.size());
    for (int k = 0; k < n; ++k) {
        const int i = (m_nextSlot + k) % n;
        if (m_ph.names[i] == name) {
            m_nextSlot = i + 1 < n ? i + 1 : 0;
            return i;
        }
    }
    // With no names the loop does not run, so there is no modulo by zero.
    return -1;
}

// Encoding happens once at bind time and every run reuses the bytes; the original is kept for
// boundValue.
void Statement::bind(const QString& name, const QVariant& value) {
    number();
    const int slot = slotOf(name);
    if (slot < 0) return;  // a name the statement does not use is ignored
    Bound& b = m_values[size_t(slot)];
    b.original = value;
    encodePgValue(value, b.data, b.null, b.binary);
}

// It does not call number(), so until a bind or a run every name gives an invalid QVariant.
QVariant Statement::boundValue(const QString& name) const {
    const int slot = slotOf(name);
    return slot < 0 ? QVariant() : m_values[size_t(slot)].original;
}

// A closed database or a missing driver gives null, which makes exec report no connection.
PGconn* Statement::handle() const {
    QSqlDatabase& db = m_conn.qdb();
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    // The QVariant holds the PGconn pointer itself; constData points at that pointer.
    return h.isValid() ? *static_cast<PGconn* const*>(h.constData()) : nullptr;
}

// Clears r when given one; returns false so callers can write "return fail(...)".
bool Statement::fail(PGconn* c, PGresult* r) {
    m_error = errorOf(pq(), c, r);
    if (r) pq().clear(r);
    return false;
}

// For a failure of a statement sent ahead: m_failedSql makes failedSql() name that statement
// instead of this one.
bool Statement::failWith(const SentFailure& f) {
    m_error = f.error;
    m_failedSql = f.sql;
    return false;
}

// One entry per occurrence ($n), pointing into the Bound data of its name; a null pointer is how
// libpq receives SQL NULL.
void Statement::fillParams() {
    number();
    const int n = int(m_ph.slotOf.size());
    m_pv.resize(n);
    m_pl.resize(n);
    m_pf.resize(n);
    for (int i = 0; i < n; ++i) {
        const Bound& b = m_values[m_ph.slotOf[i]];
        m_pv[i] = b.null ? nullptr : b.data.constData();
        m_pl[i] = int(b.data.size());
        m_pf[i] = b.binary ? 1 : 0;
    }
}

// Enters pipeline mode on first use, sends a Parse under a new name when needed, then the
// execution. Each send adds one Pending entry, so pending follows the order the results come back.
bool Statement::enqueue(PGconn* c, bool withParams, const QString& label) {
    const PqApi& api = pq();
    Session& s = *m_session;
    if (!s.pipelineOn) {
        if (!api.enterPipelineMode(c)) return fail(c, nullptr);
        s.pipelineOn = c;
    }
    // An earlier run of this statement whose result is still on its way now counts only by its outcome.
    for (Pending& p : s.pending)
        if (p.owner == this && !p.prepare) p.owner = nullptr;
    const int n = withParams ? int(m_ph.slotOf.size()) : 0;
    if (withParams) fillParams();
    // A name prepared on another connection means nothing on this one, so it is prepared anew.
    if (!m_name.isEmpty() && m_preparedOn != c) m_name.clear();
    ++m_runs;
    // m_runs counts runs through both exec and enqueue, so a second run of either kind names the
    // statement.
    if (withParams && m_name.isEmpty() && (m_keep || m_runs > 1)) {
        // serial only grows, so names never repeat within one Session.
        const QByteArray name = "zc_" + QByteArray::number(++s.serial);
        if (!api.sendPrepare(c, name.constData(), m_ph.text.constData(), n, nullptr)) return fail(c, nullptr);
        ++m_conn.m_statementsPrepared;
        // The name is set before the parse is known to succeed; settle clears it when the server
        // never parsed it.
        s.pending.push_back({this, m_sql, label, true});
        m_name = name;
        m_preparedOn = c;
    }
    int sent;
    if (!m_name.isEmpty()) {
        sent = api.sendQueryPrepared(c, m_name.constData(), n, m_pv.constData(), m_pl.constData(), m_pf.constData(), 0);
    } else {
        // Without parameters the text goes as given with zero parameters; the extended protocol
        // takes one statement per text.
        const QByteArray text = withParams ? m_ph.text : m_sql.toUtf8();
        sent = api.sendQueryParams(c, text.constData(), n, nullptr, m_pv.constData(), m_pl.constData(), m_pf.constData(), 0);
        if (withParams) ++m_conn.m_statementsPrepared;
    }
    if (!sent) return fail(c, nullptr);
    s.pending.push_back({this, m_sql, label, false});
    return true;
}

// Queues only with a complete libpq that has pipelines, no standing failure, and either a pipeline
// open on this connection, an open transaction, or a plain BEGIN on an idle connection; otherwise
// runs through exec.
bool Statement::send(bool withParams, const QString& label) {
    finish();
    m_error = QSqlError();
    m_failedSql.clear();
    const PqApi& api = pq();
    PGconn* c = handle();
    Session& s = *m_session;
    // Outside a transaction every statement is its own: it runs at once. The BEGIN that opens one
    // travels with the first statement of the transaction.
    const bool begin = !withParams && s.pipelineOn != c && c && api.complete && api.transactionStatus(c) == PQTRANS_IDLE &&
                       m_sql.trimmed().compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0;
    if (!c || !api.complete || !api.pipelines || s.failure ||
        (s.pipelineOn != c && !begin && api.transactionStatus(c) != PQTRANS_INTRANS))
        return exec(withParams);
    // A queued BEGIN starts a fresh transaction: the last failure is forgotten and released names
    // are flushed while the connection is still idle.
    if (begin) {
        s.lastFailure.reset();
        if (s.released.size() >= kReleaseBatch) releaseStatements(api, c, s);
    }
    // On a send error the queue is settled, so earlier entries are read and pipeline mode is left.
    if (enqueue(c, withParams, label)) return true;
    settle(s);
    return false;
}

// Waits for its result: reads out any queue first, applies a standing failure, prepares when
// needed, then holds the result for reading.
bool Statement::exec(bool withParams) {
    finish();
    m_error = QSqlError();
    m_failedSql.clear();
    const PqApi& api = pq();
    PGconn* c = handle();
    if (!c || !api.complete) {
        m_error = QSqlError(QStringLiteral("Sem conexão com o servidor de banco de dados."),
                            api.complete ? QString() : QStringLiteral("libpq indisponível"), QSqlError::ConnectionError);
        return false;
    }
    Session& s = *m_session;
    if (s.pipelineOn) {
        // The statements sent ahead and this one go together, in one round trip, when this one is a
        // single statement; a text of several waits for them first.
        if (s.pipelineOn == c && !s.failure && (withParams || isSingleStatement(m_sql))) {
            if (!enqueue(c, withParams, QString())) {
                settle(s);
                return false;
            }
            if (settle(s)) return true;
            // No rows are offered from a batch that failed.
            m_result = nullptr;
            return failWith(*s.failure);
        }
        // A text of several statements or another connection: the queue is read out first, then
        // this one runs alone.
        settle(s);
    }
    if (s.failure) {
        // After a failure of a statement sent ahead only the end of the transaction gets through.
        if (!isPlainRollback(m_sql)) return failWith(*s.failure);
        // ROLLBACK clears the failure and runs normally, ending the transaction.
        s.failure.reset();
    }
    // A prefix match, so a BEGIN with options also starts afresh.
    if (m_sql.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive)) s.lastFailure.reset();
    if (s.released.size() >= kReleaseBatch) releaseStatements(api, c, s);
    PGresult* r = nullptr;
    if (!withParams) {
        // The simple protocol accepts several statements in one text.
        r = api.exec(c, m_sql.toUtf8().constData());
    } else {
        number();
        const int n = int(m_ph.slotOf.size());
        // Up to 64 parameters live on the stack; more go to the heap.
        QVarLengthArray<const char*, 64> values(n);
        QVarLengthArray<int, 64> lengths(n), formats(n);
        for (int i = 0; i < n; ++i) {
            const Bound& b = m_values[m_ph.slotOf[i]];
            values[i] = b.null ? nullptr : b.data.constData();
            lengths[i] = int(b.data.size());
            formats[i] = b.binary ? 1 : 0;
        }
        // A session opened again has none of the statements of the one before.
        if (!m_name.isEmpty() && m_preparedOn != c) m_name.clear();
        ++m_runs;
        if (m_name.isEmpty() && (m_keep || m_runs > 1)) {
            const QByteArray name = "zc_" + QByteArray::number(++m_session->serial);
            // The parse is a round trip of its own before the execution.
            PGresult* p = api.prepare(c, name.constData(), m_ph.text.constData(), n, nullptr);
            ++m_conn.m_statementsPrepared;
            if (api.resultStatus(p) != PGRES_COMMAND_OK) return fail(c, p);
            api.clear(p);
            m_name = name;
            m_preparedOn = c;
        }
        if (!m_name.isEmpty()) {
            r = api.execPrepared(c, m_name.constData(), n, values.constData(), lengths.constData(), formats.constData(), 0);
        } else {
            // Parsed, run and forgotten in one round trip.
            r = api.execParams(c, m_ph.text.constData(), n, nullptr, values.constData(), lengths.constData(),
                               formats.constData(), 0);
            ++m_conn.m_statementsPrepared;
        }
    }
    // libpq reports a null result (no memory, lost connection) as PGRES_FATAL_ERROR, so it also
    // reaches fail.
    const ExecStatusType st = api.resultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) return fail(c, r);
    m_result = r;
    m_row = -1;
    return true;
}

bool Statement::next() {
    if (!m_result) return false;
    const int rows = pq().ntuples(m_result);
    if (m_row + 1 < rows) {
        ++m_row;
        return true;
    }
    // Past the end m_row equals rows, so value() and record() see no current row and later calls
    // stay false.
    m_row = rows;
    return false;
}

// The whole result is held in memory, so first() can go back to row 0 at any time.
bool Statement::first() {
    if (!m_result || pq().ntuples(m_result) == 0) return false;
    m_row = 0;
    return true;
}

int Statement::numRowsAffected() const {
    if (!m_result) return -1;
    // For commands without a count libpq gives an empty string, which toInt turns into 0.
    return QByteArray(pq().cmdTuples(m_result)).toInt();
}

QVariant Statement::lastInsertId() const {
    if (!m_result) return {};
    const Oid id = pq().oidValue(m_result);
    // Only an INSERT of one row into a table with OIDs has an OID; otherwise an invalid QVariant.
    return id == InvalidOid ? QVariant() : QVariant(qulonglong(id));
}

int Statement::columnCount() const { return m_result ? pq().nfields(m_result) : 0; }

QString Statement::columnName(int column) const {
    return m_result ? QString::fromUtf8(pq().fname(m_result, column)) : QString();
}

QVariant Statement::value(int column) const {
    const PqApi& api = pq();
    // An out-of-range row or column gives an invalid QVariant and never reaches libpq.
    if (!m_result || m_row < 0 || m_row >= api.ntuples(m_result) || column < 0 || column >= api.nfields(m_result))
        return {};
    return decodePgValue(api, m_result, m_row, column);
}

QSqlRecord Statement::record() const {
    QSqlRecord rec;
    if (!m_result) return rec;
    const PqApi& api = pq();
    // Column names and types are filled even off a row; values only when on one.
    const bool onRow = m_row >= 0 && m_row < api.ntuples(m_result);
    for (int i = 0, n = api.nfields(m_result); i < n; ++i) {
        QSqlField f(columnName(i), metaTypeOf(api.ftype(m_result, i)));
        if (onRow) f.setValue(decodePgValue(api, m_result, m_row, i));
        rec.append(f);
    }
    return rec;
}

// Runs before every execution and in the destructor, so reusing a statement always frees its
// previous result.
void Statement::finish() {
    if (m_result) pq().clear(m_result);
    m_result = nullptr;
    m_row = -1;
}

}  // namespace zc::db::pg
