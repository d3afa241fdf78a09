/*
 * Brings an installation up to the version published by the update service. It reads the service's
 * fixed-column text files, applies numbered SQL scripts, downloads and swaps the program file, and
 * loads version history texts into histver. SincronizaVersao drives the run: it reads ctrver and
 * base.arqsql, fetches CTRVERSAO, calls SincronizaSQL when the script number differs, optionally
 * makes a backup, calls baixaVersao (twice for TESSARU), and finally calls
 * SincronizaHistoricoVersao. Every download goes through fetch, which builds the URL from the
 * ftp_sites row for a purpose. Scripts and packages go through fetchSigned, which also checks a
 * detached signature against the public key stored in that table.
 */
#include "shell/VersionUpdate.h"

#include "catalog/CatalogPackage.h"
#include "catalog/CatalogUpdate.h"
#include "core/AppContext.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/Backup.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryFile>

Q_LOGGING_CATEGORY(lcVersionUpdate, "zc.shell.update")

namespace zc::shell {

namespace {

// The service's text files come from Windows tools: UTF-8 when they are valid UTF-8, else Latin-1.
QString decodeText(const QByteArray& bytes) {
    // A stateless decoder makes hasError reflect only this buffer.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(bytes);
    // Any invalid UTF-8 sequence makes the whole file be read as Latin-1; a lone byte 0xE9, for
    // example, becomes é.
    if (utf8.hasError()) return QString::fromLatin1(bytes);
    return s;
}

QStringList textLines(const QByteArray& file) {
    QStringList out;
    for (QString line : decodeText(file).split(QLatin1Char('\n'))) {
        // Strips the CR of CRLF endings so it does not enter the last column or the comparisons.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        out << line;
    }
    return out;
}

// "dd/mm/yy": the years are this century's.
QDate shortDate(const QString& text) {
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yy"));
    // Qt reads "yy" as a year in the 1900s, so adding 100 moves it into this century: "15/03/24"
    // gives 1924, then 2024.
    if (d.isValid() && d.year() < 2000) d = d.addYears(100);
    return d;
}

// Columns are 1-based and inclusive: column(line, 11, 18) is the 8 characters at indexes 10 to 17.
// A short line gives a shorter or empty string.
QString column(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

QString digitsOf(const QString& s) {
    QString out;
    for (QChar c : s)
        if (c.isDigit()) out += c;
    return out;
}

}  // namespace

// The version file layout is: key in columns 1-10, version in 11-18, date in 19-26, and "BKP" in
// 27-29. The key is cut to 10 characters to fit its field, and the first matching line wins.
std::optional<VersionLine> FindVersionLine(const QByteArray& file, const QString& key) {
    const QString wanted = key.toUpper().left(10).trimmed();
    for (const QString& line : textLines(file)) {
        if (column(line, 1, 10).trimmed().toUpper() != wanted) continue;
        VersionLine v;
        v.key = wanted;
        v.version = column(line, 11, 18).trimmed();
        v.date = shortDate(column(line, 19, 26));
        v.backup = column(line, 27, 29).trimmed().toUpper() == QLatin1String("BKP");
        return v;
    }
    return std::nullopt;
}

QList<HistoryLine> ParseHistoryIndex(const QByteArray& file) {
    QList<HistoryLine> out;
    for (const QString& line : textLines(file)) {
        // The history index key field is 11 characters wide, one wider than the version file's
        // key, and its version is in 12-18. Lines with a blank key are skipped.
        const QString key = column(line, 1, 11).trimmed().toUpper();
        if (key.isEmpty()) continue;
        out.append({key, column(line, 12, 18).trimmed(), shortDate(column(line, 19, 26))});
    }
    return out;
}

QString HistoryKey(const QString& title) {
    const QString t = title.toUpper();
    // Every title other than these two shares one history key.
    if (t == QLatin1String("FOZZIT") || t == QLatin1String("TESSARU")) return t;
    return QStringLiteral("DEVORI");
}

QString HistoryFileName(const QString& key, const QString& version) {
    // Only the digits of the version are kept: key DEVORI with version "4.03.12" gives
    // DEVORI40312.TXT.
    return key + digitsOf(version) + QStringLiteral(".TXT");
}

VersionUpdate::VersionUpdate(core::AppContext& ctx, net::HttpClient& http, std::function<void(const QString&)> status)
    : m_ctx(ctx), m_http(http), m_status(std::move(status)) {}

void VersionUpdate::setStatus(const QString& s) {
    // The status callback is optional; with none set, status text is dropped.
    if (m_status) m_status(s);
}

QByteArray VersionUpdate::fetch(const QString& purpose, const QString& name) {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT host, porta, usuario, senha, pasta FROM ftp_sites WHERE finalidade = :f"));
    q.bind(QStringLiteral(":f"), purpose).exec();
    // A missing row and a blank host, checked below, give the same "not configured" message.
    if (!q.next()) throw net::NetError(QStringLiteral("Serviço de atualização não configurado (%1).").arg(purpose));
    QString host = q.str(QStringLiteral("host")).trimmed();
    // A NULL port becomes 0, which adds no port to the URL.
    const int port = q.isNull(QStringLiteral("porta")) ? 0 : q.toInt(QStringLiteral("porta"));
    net::HttpRequest req;
    req.user = q.str(QStringLiteral("usuario")).trimmed();
    const QString sealed = q.str(QStringLiteral("senha"));
    QString folder = q.str(QStringLiteral("pasta")).trimmed();
    // The query is finished before the password is unsealed and the request is sent, so no result
    // set stays open during the download.
    q.finish();
    if (host.isEmpty()) throw net::NetError(QStringLiteral("Serviço de atualização não configurado (%1).").arg(purpose));
    if (!sealed.isEmpty())
        req.password = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados)).decrypt(sealed);
    // The secure scheme unless the configuration names one; port 21 is the table's default for file
    // servers and means "the scheme's own".
    if (!host.contains(QStringLiteral("://"))) host = QStringLiteral("https://") + host;
    // For example, port 8443 appends ":8443", while port 0 or 21 appends nothing.
    if (port > 0 && port != 21) host += QLatin1Char(':') + QString::number(port);
    while (folder.startsWith(QLatin1Char('/'))) folder.remove(0, 1);
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    // Our own names only; the service never chooses a path.
    const QString base = QFileInfo(name).fileName();
    // The folder has had its leading and trailing slashes removed, so an empty folder yields host,
    // "/", then the file name.
    req.url = host + QLatin1Char('/') + (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + base;
    req.timeoutSeconds = 120;
    const net::HttpResponse r = m_http.send(req);
    // Any status other than 200 throws NetError naming the file and the status.
    if (r.status != 200) throw net::NetError(QStringLiteral("%1: resposta %2 do serviço de atualização").arg(base).arg(r.status));
    return r.body;
}

QByteArray VersionUpdate::fetchSigned(const QString& name) {
    const QByteArray key = QByteArray::fromBase64(
        m_ctx.db().scalar(QStringLiteral("SELECT chavepub FROM ftp_sites WHERE finalidade = :f"), {{QStringLiteral(":f"), kUpdSistema}})
            .toString().trimmed().toLatin1());
    // The key, decoded from base64, must be exactly 32 bytes; a blank or malformed value stops
    // here before anything is downloaded.
    if (key.size() != 32) throw net::NetError(QStringLiteral("Chave pública do serviço de atualização não configurada."));
    const QByteArray data = fetch(kUpdSistema, name);
    // The signature is the file name plus ".sig", read as base64 text with surrounding whitespace
    // trimmed.
    const QByteArray sig = fetch(kUpdSistema, name + QStringLiteral(".sig"));
    if (!catalog::VerifyPackageSignature(key, data, QByteArray::fromBase64(sig.trimmed())))
        throw net::NetError(QStringLiteral("%1: assinatura inválida; o arquivo não foi usado.").arg(name));
    return data;
}

// Fetches and runs the scripts SQL<n> for n from base.arqsql + 1 up to newest; for example, arqsql
// 12 and newest 14 run SQL13 and then SQL14. A failed fetch ends the loop and returns false, while
// a DbError from a statement propagates to the caller.
bool VersionUpdate::SincronizaSQL(int newest) {
    setStatus(QStringLiteral("Verificando instruções..."));
    db::Connection& db = m_ctx.db();
    int applied = db.scalar(QStringLiteral("SELECT arqsql FROM base")).toInt();
    while (newest > applied) {
        const QString name = QStringLiteral("SQL%1").arg(applied + 1);
        QByteArray script;
        try {
            script = fetchSigned(name);
        } catch (const net::NetError& e) {
            qCWarning(lcVersionUpdate) << "script" << name << "not fetched:" << e.message();
            break;
        }
        // The script and its number go in together: a failing statement leaves nothing of it behind.
        db::Transaction tx(db);
        // Each non-blank line is executed as a separate statement, so every statement in a script
        // must fit on one line.
        for (const QString& line : textLines(script))
            if (!line.trimmed().isEmpty()) db.execute(line);
        // arqsql advances inside the same transaction as the script, so the stored number always
        // matches the scripts that were committed.
        db.execute(QStringLiteral("UPDATE base SET arqsql = :n"), {{QStringLiteral(":n"), applied + 1}});
        tx.commit();
        ++applied;
    }
    // Also false when newest is below the stored number, since the loop never runs: arqsql 15 with
    // newest 14 returns false.
    return applied == newest;
}

QString VersionUpdate::newestHistory() {
    const QVariant v = m_ctx.db().scalar(QStringLiteral("SELECT versao FROM histver WHERE sfw = :s ORDER BY versao DESC LIMIT 1"),
                                         {{QStringLiteral(":s"), m_ctx.session().vSfw}});
    // An empty histver gives "0.00.00", which compares below the published versions in the string
    // comparisons that follow.
    return v.isNull() ? QStringLiteral("0.00.00") : v.toString();
}

bool VersionUpdate::SincronizaHistoricoVersao(const QString& expected, QString* errorText) {
    setStatus(QStringLiteral("Verificando Histórico de versões..."));
    const QString key = HistoryKey(m_ctx.session().vSfw);
    QString newest = newestHistory();
    QString error;
    QByteArray index;
    try {
        index = fetch(kUpdHistorico, QStringLiteral("HISTVERSAO"));
    } catch (const net::NetError& e) {
        qCWarning(lcVersionUpdate) << "history index:" << e.message();
        error = QStringLiteral("Controle de Histórico de Versões");
    }
    if (error.isEmpty()) {
        for (const HistoryLine& line : ParseHistoryIndex(index)) {
            // Versions are compared as strings; only lines for this key that are newer than the
            // last stored one are loaded, so with "4.03.10" stored, "4.03.09" is skipped.
            if (line.key != key || line.version <= newest) continue;
            QByteArray text;
            try {
                text = fetch(kUpdHistorico, HistoryFileName(key, line.version));
            } catch (const net::NetError& e) {
                qCWarning(lcVersionUpdate) << "history text" << line.version << e.message();
                error = QStringLiteral("Histórico da versão: ") + line.version;
                // Stops at the first failure; rows already inserted stay, and the error names the
                // version that failed.
                break;
            }
            try {
                m_ctx.db().execute(QStringLiteral("INSERT INTO histver (sfw, versao, dtversao, historico) VALUES (:s, :v, :d, :h)"),
                                   {{QStringLiteral(":s"), m_ctx.session().vSfw},
                                    {QStringLiteral(":v"), line.version},
                                    {QStringLiteral(":d"), line.date.isValid() ? QVariant(line.date) : QVariant()},
                                    {QStringLiteral(":h"), decodeText(text)}});
            } catch (const db::DbError& e) {
                qCWarning(lcVersionUpdate) << "history row" << line.version << e.what();
                error = QStringLiteral("Histórico da versão: ") + line.version;
                break;
            }
            // Advancing newest skips later lines of the same version in this pass.
            newest = line.version;
        }
    }
    if (errorText) *errorText = error;
    // Returns true only when histver's newest row now equals the expected version; errorText is
    // filled in either way.
    return newestHistory() == expected;
}

bool VersionUpdate::baixaVersao(const QString& name, const QString& version, UpdateOutcome& out) {
    setStatus(QStringLiteral("Atualizando versão..."));
    const QString dir = m_ctx.session().DirBase;
    // The two marketplace names use a package named "<name>.zip"; every other name adds "403"
    // before ".zip".
    const bool marketplace = name.compare(QLatin1String("Tessaru"), Qt::CaseInsensitive) == 0 ||
                             name.compare(QLatin1String("Ulmerstade"), Qt::CaseInsensitive) == 0;
    const QString package = name + (marketplace ? QStringLiteral(".zip") : QStringLiteral("403.zip"));
    const QString exeName = name + QStringLiteral(".exe");
    QByteArray zip;
    try {
        zip = fetchSigned(package);
    } catch (const net::NetError& e) {
        out.error = true;
        out.message = kMsgFalhaVersao + QStringLiteral("\r") + e.message();
        return false;
    }
    // The package is read from a private temporary file; the program file is written beside its
    // target and moved over it in one step, so the folder never holds a half-written program.
    QByteArray program;
    {
        // The temporary file is created in DirBase and removed when this block ends, since
        // QTemporaryFile removes it on destruction by default.
        QTemporaryFile tmp(dir + QStringLiteral("zcupd-XXXXXX.zip"));
        // Flushing makes every byte visible to ReadPackageText, which opens the file by name.
        if (!tmp.open() || tmp.write(zip) != zip.size() || !tmp.flush()) {
            out.error = true;
            out.message = kMsgFalhaVersao;
            return false;
        }
        try {
            program = catalog::ReadPackageText(tmp.fileName(), exeName);
        } catch (const catalog::CatalogPackageError&) {
            out.error = true;
            out.message = QStringLiteral("Erro ao descompactar o arquivo %1.").arg(package);
            return false;
        }
    }
    const QString exe = dir + exeName;
    const QString old = dir + name + QStringLiteral(".old");
    // QFile::copy fails when the target already exists, so the previous .old copy is removed
    // first.
    QFile::remove(old);
    // When there is no current program file, no .old copy is needed.
    if (QFile::exists(exe) && !QFile::copy(exe, old)) {
        out.error = true;
        out.message = kMsgFalhaVersao;
        return false;
    }
    QSaveFile target(exe);
    // commit replaces the target only after the whole program has been written; a failure leaves
    // the old file in place.
    if (!target.open(QIODevice::WriteOnly) || target.write(program) != program.size() || !target.commit()) {
        out.error = true;
        out.message = kMsgFalhaVersao;
        return false;
    }
    // Adds the execute bits on platforms that use them.
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    out.updated = true;
    return true;
}

UpdateOutcome VersionUpdate::SincronizaVersao() {
    UpdateOutcome out;
    const QString title = m_ctx.session().vSfw;
    // Both the ctrver code and the version file key use the upper-case title.
    const QString codigo = title.toUpper();
    try {
        db::Connection& db = m_ctx.db();
        QString curVersion;
        QDate curDate;
        {
            db::Query q(db, QStringLiteral("SELECT versao, dtversao FROM ctrver WHERE codigo = :c"));
            q.bind(QStringLiteral(":c"), codigo).exec();
            if (q.next()) {
                curVersion = q.str(QStringLiteral("versao")).trimmed();
                curDate = q.value(QStringLiteral("dtversao")).toDate();
            }
            q.finish();
        }
        const int arqSql = db.scalar(QStringLiteral("SELECT arqsql FROM base")).toInt();

        setStatus(QStringLiteral("Checando versão..."));
        QByteArray file;
        try {
            file = fetch(kUpdSistema, QStringLiteral("CTRVERSAO"));
        } catch (const net::NetError& e) {
            qCWarning(lcVersionUpdate) << "version file:" << e.message();
            return {false, false, kMsgFalhaVersao, true};
        }
        const auto sqlLine = FindVersionLine(file, QStringLiteral("ARQSQL"));
        const auto sysLine = FindVersionLine(file, codigo);
        // A file that does not speak of the scripts or of this system cannot say what to install.
        if (!sqlLine || !sysLine || sysLine->version.isEmpty()) return {false, false, kMsgFalhaVersao, true};
        bool numberOk = false;
        const int newest = sqlLine->version.toInt(&numberOk);
        if (!numberOk) return {false, false, kMsgFalhaVersao, true};
        // Scripts run only when the published number differs from the stored one.
        if (newest != arqSql) {
            bool ok = false;
            try {
                ok = SincronizaSQL(newest);
            } catch (const db::DbError& e) {
                qCWarning(lcVersionUpdate) << "script failed:" << e.what();
                return {false, false, kMsgFalhaSql + QStringLiteral("\r") + QString::fromUtf8(e.what()), true};
            }
            if (!ok) return {false, false, kMsgFalhaSql, true};
        }
        // The published date counts as newer when it is valid and either there is no local date or
        // it is later than the local date.
        const bool newerDate = sysLine->date.isValid() && (!curDate.isValid() || sysLine->date > curDate);
        // Versions are compared as strings. With the same version and no newer date, only dtatual
        // is stamped and the run reports the version as current.
        if (!(sysLine->version > curVersion) && !newerDate) {
            db.execute(QStringLiteral("UPDATE ctrver SET dtatual = :d WHERE codigo = :c"),
                       {{QStringLiteral(":d"), QDate::currentDate()}, {QStringLiteral(":c"), codigo}});
            return {true, false, kMsgVersaoAtual, false};
        }
        // A backup is made only when the published line carries the BKP flag; a failed backup
        // stops the update before any download.
        if (sysLine->backup) {
            setStatus(QStringLiteral("Gravando Backup..."));
            // An SQLite installation is backed up to Pembrol_bkp.db and a server installation to
            // Pembrol.BAK, both in DirBase.
            const QString target = m_ctx.session().DirBase + (db.isSQLite() ? QStringLiteral("Pembrol_bkp.db") : QStringLiteral("Pembrol.BAK"));
            const BackupResult b = Backup(m_ctx).run(target);
            if (!b.ok) return {false, false, kMsgFalhaBackup, true};
        }
        if (!baixaVersao(title, sysLine->version, out)) return out;
        // TESSARU also downloads Ulmerstade at the same version.
        if (codigo == QLatin1String("TESSARU") && !baixaVersao(QStringLiteral("Ulmerstade"), sysLine->version, out)) return out;
        QString histError;
        // A history failure does not undo the program update; it only selects the other message
        // and skips the ver_hist and dtatual stamps.
        if (SincronizaHistoricoVersao(sysLine->version, &histError)) {
            db.execute(QStringLiteral("UPDATE cfg SET ver_hist = :t"), {{QStringLiteral(":t"), 1}});
            db.execute(QStringLiteral("UPDATE ctrver SET dtatual = :d WHERE codigo = :c"),
                       {{QStringLiteral(":d"), QDate::currentDate()}, {QStringLiteral(":c"), codigo}});
            out.message = kMsgAtualizado;
        } else {
            out.message = kMsgAtualizadoSemHist;
        }
        out.error = false;
        return out;
    } catch (const std::exception& e) {
        qCWarning(lcVersionUpdate) << "update failed:" << e.what();
        out.error = true;
        out.message = kMsgFalhaVersao;
        return out;
    }
}

}  // namespace zc::shell
