#include "platform/db/SqliteNative.h"

#include "platform/db/DbError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <sqlite3.h>
#include <sys/stat.h>

namespace zc::db::sqlite {

namespace {

sqlite3* handleOf(QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

sqlite3* requireHandle(QSqlDatabase& db) {
    sqlite3* h = handleOf(db);
    if (!h) throw DbError(DbError::Kind::Connection, QStringLiteral("Conexão SQLite sem acesso ao banco nativo."));
    return h;
}

// The text argument of a function, or null (with a null result set) for SQL NULL.
const char* textArgument(sqlite3_context* ctx, sqlite3_value* arg, int* bytes) {
    const auto* text = sqlite3_value_type(arg) == SQLITE_NULL ? nullptr : reinterpret_cast<const char*>(sqlite3_value_text(arg));
    *bytes = text ? sqlite3_value_bytes(arg) : 0;
    if (!text) sqlite3_result_null(ctx);
    return text;
}

void appendCodePoint(QString& out, char32_t cp) {
    if (QChar::requiresSurrogates(cp)) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray u = text.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Code point by code point, like the server's upper()/lower(): one character never becomes two.
template <bool Upper>
void caseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int n = 0;
    const char* text = textArgument(ctx, argv[0], &n);
    if (!text) return;
    bool ascii = true;
    for (int i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (ascii) {
        // The common case stays as cheap as the built-in.
        char* out = static_cast<char*>(sqlite3_malloc(n + 1));
        if (!out) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        for (int i = 0; i < n; ++i) {
            const char c = text[i];
            out[i] = Upper ? ((c >= 'a' && c <= 'z') ? char(c - 32) : c) : ((c >= 'A' && c <= 'Z') ? char(c + 32) : c);
        }
        out[n] = 0;
        sqlite3_result_text(ctx, out, n, sqlite3_free);
        return;
    }
    const QString s = QString::fromUtf8(text, n);
    QString r;
    r.reserve(s.size());
    for (const char32_t cp : s.toUcs4()) appendCodePoint(r, Upper ? QChar::toUpper(cp) : QChar::toLower(cp));
    resultText(ctx, r);
}

// zc_sem_acento(text): capitals without accents, as the server's unaccent wrapper gives them, so a
// search compares titles the way its full-text index reads them.
void accentFreeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    int n = 0;
    const char* text = textArgument(ctx, argv[0], &n);
    if (!text) return;
    QString out;
    out.reserve(n);
    const QString decomposed = QString::fromUtf8(text, n).normalized(QString::NormalizationForm_D);
    for (const char32_t cp : decomposed.toUcs4()) {
        if (QChar::category(cp) == QChar::Mark_NonSpacing) continue;
        switch (cp) {
        case U'ø': case U'Ø': out += u'O'; continue;
        case U'æ': case U'Æ': out += QStringLiteral("AE"); continue;
        case U'œ': case U'Œ': out += QStringLiteral("OE"); continue;
        case U'ß': out += QStringLiteral("SS"); continue;
        default: break;
        }
        appendCodePoint(out, QChar::toUpper(cp));
    }
    resultText(ctx, out);
}

int readAuthorizer(void* user, int action, const char* a1, const char* a2, const char*, const char*) {
    const auto* r = static_cast<const ReadRestriction*>(user);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ: {
        const QString table = QString::fromUtf8(a1 ? a1 : "").toLower();
        // The schema tables and the pragma functions would show every table and setting.
        if (table.startsWith(QLatin1String("sqlite_")) || table.startsWith(QLatin1String("pragma_")) ||
            r->deniedTables.contains(table))
            return SQLITE_DENY;
        if (r->hiddenColumns.contains(QString::fromUtf8(a2 ? a2 : "").toLower())) return SQLITE_IGNORE;
        return SQLITE_OK;
    }
    case SQLITE_FUNCTION: {
        const QByteArray f = QByteArray(a2 ? a2 : "").toLower();
        if (f == "load_extension" || f == "readfile" || f == "writefile" || f == "fts3_tokenizer" || f == "edit")
            return SQLITE_DENY;
        return SQLITE_OK;
    }
    default:
        return SQLITE_DENY;
    }
}

QString nativeText(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

quint32 be32(const QByteArray& b, int at) {
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) | (quint32(quint8(b[at + 2])) << 8) |
           quint32(quint8(b[at + 3]));
}

}  // namespace

void installUnicodeCase(QSqlDatabase& db) {
    sqlite3* h = requireHandle(db);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(h, "upper", 1, flags, nullptr, &caseFunction<true>, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "lower", 1, flags, nullptr, &caseFunction<false>, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "zc_sem_acento", 1, flags, nullptr, &accentFreeFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(DbError::Kind::Other, QStringLiteral("Não foi possível preparar a conexão SQLite: %1").arg(nativeText(h)));
}

void installReadAuthorizer(QSqlDatabase& db, const ReadRestriction* restriction) {
    sqlite3* h = requireHandle(db);
    if (sqlite3_set_authorizer(h, &readAuthorizer, const_cast<ReadRestriction*>(restriction)) != SQLITE_OK)
        throw DbError(DbError::Kind::Other, QStringLiteral("Não foi possível restringir a conexão SQLite: %1").arg(nativeText(h)));
}

namespace {

constexpr qint64 kFullCheckEverySecs = 7 * 24 * 3600;

QString cleanCloseRecordPath(const QString& path) { return path + QStringLiteral("-fechado"); }

// What identifies the file's bytes without reading them; empty when it cannot be read.
QByteArray fileIdentity(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    const auto n = [](auto v) { return QByteArray::number(qlonglong(v)); };
    return n(st.st_dev) + ' ' + n(st.st_ino) + ' ' + n(st.st_size) + ' ' + n(st.st_mtim.tv_sec) + '.' +
           n(st.st_mtim.tv_nsec) + ' ' + n(st.st_ctim.tv_sec) + '.' + n(st.st_ctim.tv_nsec);
}

// The device and inode part of an identity: the same file, whatever was written to it.
QByteArray fileNode(const QByteArray& identity) { return identity.left(identity.indexOf(' ', identity.indexOf(' ') + 1)); }

// The file this run opened, by path: when its pages were last all read (seconds since the epoch) and
// its device and inode then, so that a file put in its place meanwhile is not taken for it.
struct FullCheck {
    qint64 at = 0;
    QByteArray node;
};
QMutex g_fullCheckLock;
QHash<QString, FullCheck> g_lastFullCheck;

void noteFullCheck(const QString& absolute, qint64 at) {
    QMutexLocker guard(&g_fullCheckLock);
    g_lastFullCheck.insert(absolute, {at, fileNode(fileIdentity(absolute))});
}

// The time of the last full check when the record still matches the file, else 0.
qint64 recordedFullCheck(const QString& path) {
    QFile f(cleanCloseRecordPath(path));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 2 || lines[0].isEmpty() || lines[0] != fileIdentity(path)) return 0;
    bool ok = false;
    const qint64 at = lines[1].toLongLong(&ok);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return ok && at <= now && now - at < kFullCheckEverySecs ? at : 0;
}

}  // namespace

void rememberCleanClose(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    FullCheck checked;
    {
        QMutexLocker guard(&g_fullCheckLock);
        checked = g_lastFullCheck.take(absolute);
    }
    const QString record = cleanCloseRecordPath(absolute);
    const QFileInfo log(absolute + QStringLiteral("-wal"));
    const QByteArray identity = fileIdentity(absolute);
    if (checked.at == 0 || identity.isEmpty() || fileNode(identity) != checked.node || (log.exists() && log.size() > 0)) {
        QFile::remove(record);
        return;
    }
    const QByteArray text = identity + '\n' + QByteArray::number(checked.at) + '\n';
    {
        // A run that changed nothing finds its record as it would write it: no new file, no sync.
        QFile same(record);
        if (same.open(QIODevice::ReadOnly) && same.size() == text.size() && same.readAll() == text) return;
    }
    QSaveFile f(record);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(text);
    if (!f.commit()) QFile::remove(record);
}

FileCheck checkFile(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return {FileState::Missing, {}};
    const qint64 size = fi.size();
    if (size == 0) return {FileState::Empty, QStringLiteral("0 bytes")};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {FileState::Unreadable, f.errorString()};
    const QByteArray head = f.read(100);
    f.close();
    static const QByteArray kMagic("SQLite format 3\0", 16);
    if (head.size() < 100 || !head.startsWith(kMagic))
        return {FileState::NotDatabase, QStringLiteral("%1 bytes sem o cabeçalho de um banco SQLite").arg(size)};
    qint64 pageSize = (quint8(head[16]) << 8) | quint8(head[17]);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return {FileState::Damaged, QStringLiteral("tamanho de página inválido no cabeçalho (%1)").arg(pageSize)};
    // With a log beside it the file may be caught half-way through a checkpoint, which the log
    // completes: its size is then left to the integrity check, which reads through the log.
    const QFileInfo log(path + QStringLiteral("-wal"));
    const bool hasLog = log.exists() && log.size() > 0;
    // The page count of the header is only trusted when its change counter says it is current.
    const quint32 pages = be32(head, 28);
    const qint64 expected = pages * pageSize;
    if (!hasLog && be32(head, 24) == be32(head, 92) && pages > 0 && expected > size)
        return {FileState::Truncated, QStringLiteral("o arquivo tem %1 bytes e deveria ter %2").arg(size).arg(expected)};
    if (!hasLog && size % pageSize != 0)
        return {FileState::Truncated, QStringLiteral("o arquivo tem %1 bytes, que não é um múltiplo da página de %2")
                                          .arg(size).arg(pageSize)};

    const QString absolute = fi.absoluteFilePath();
    if (!hasLog) {
        if (const qint64 at = recordedFullCheck(absolute)) {
            noteFullCheck(absolute, at);
            return {};
        }
    }

    // Read-only: a damaged file must not be touched, not even by a checkpoint of its log. Without a
    // log beside it, it is read as immutable, so not even an empty log or shared-memory file appears.
    sqlite3* h = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(fi.absoluteFilePath()).toEncoded() +
                           (hasLog ? QByteArray("?mode=ro") : QByteArray("?mode=ro&immutable=1"));
    int rc = sqlite3_open_v2(uri.constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    FileCheck out;
    if (rc != SQLITE_OK) {
        out = {FileState::Unreadable, h ? nativeText(h) : QString::fromUtf8(sqlite3_errstr(rc))};
        sqlite3_close(h);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(h, "PRAGMA quick_check(5)", -1, &st, nullptr);
    QStringList found;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    const int code = rc & 0xff;
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        if (code == SQLITE_NOTADB) out = {FileState::NotDatabase, nativeText(h)};
        else if (code == SQLITE_CORRUPT) out = {FileState::Damaged, nativeText(h)};
        else out = {FileState::Unreadable, nativeText(h)};
    } else if (found != QStringList{QStringLiteral("ok")}) {
        out = {FileState::Damaged, found.join(QStringLiteral("; "))};
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    out.pagesRead = true;
    if (out.state == FileState::Ok) noteFullCheck(absolute, QDateTime::currentSecsSinceEpoch());
    return out;
}

}  // namespace zc::db::sqlite
