/*
 * Runs FTP and FTPS operations through libcurl's easy interface, with a new connection for each
 * call. Each public call builds a URL from the site's folder and a file's base name, gets a
 * configured handle from open, attaches its own callbacks and target, then runs perform. perform
 * turns any curl failure into a NetError carrying libcurl's message. Handle owns the curl handle,
 * its error buffer and the quote list, which must outlive the transfer, and frees them when the
 * call returns or throws.
 */
#include "platform/net/FtpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zc::net {

namespace {

// curl_global_init must run before any handle is created. call_once has whichever thread opens
// first do it, exactly once.
void ftpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning anything other than size*n makes libcurl abort, so the buffer takes every byte and
// reports them all.
size_t toBuffer(char* data, size_t size, size_t n, void* user) {
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * n));
    return size * n;
}

size_t toFile(char* data, size_t size, size_t n, void* user) {
    // A short write, or -1 from QFile::write converted to size_t, differs from size*n, so libcurl
    // aborts the transfer with an error.
    return size_t(static_cast<QFile*>(user)->write(data, qint64(size * n)));
}

size_t fromFile(char* data, size_t size, size_t n, void* user) {
    // Returning 0 tells libcurl the file has ended. A read error returns CURL_READFUNC_ABORT,
    // which fails the upload.
    const qint64 got = static_cast<QFile*>(user)->read(data, qint64(size * n));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

// Base name only: "../x", "a/b" and "c:\d" cannot reach outside the configured folder.
QString baseName(const QString& name) {
    // For example "a\b\c.txt" becomes "a/b/c.txt" and then "c.txt". "dir/" gives an empty name.
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.section(QLatin1Char('/'), -1);
    if (n == QLatin1String("..") || n == QLatin1String(".")) n.clear();
    return n;
}

struct Handle {
    CURL* curl = nullptr;
    // Zeroed, so an empty first byte after a failure means libcurl left no message; perform relies
    // on this.
    char err[CURL_ERROR_SIZE] = {0};
    QByteArray url, user, pass;
    curl_slist* quote = nullptr;
    ~Handle() {
        if (quote) curl_slist_free_all(quote);
        if (curl) curl_easy_cleanup(curl);
    }
};

std::unique_ptr<Handle> open(const FtpSite& site, const QString& url) {
    ftpGlobalInit();
    if (site.host.trimmed().isEmpty()) throw NetError(QStringLiteral("Servidor FTP não configurado."));
    auto h = std::make_unique<Handle>();
    h->curl = curl_easy_init();
    if (!h->curl) throw NetError(QStringLiteral("Não foi possível iniciar a conexão FTP."));
    // The bytes are kept in the Handle so their pointers stay valid for as long as curl may use
    // them.
    h->url = url.toUtf8();
    h->user = site.user.toUtf8();
    h->pass = site.password.toUtf8();
    CURL* c = h->curl;
    curl_easy_setopt(c, CURLOPT_URL, h->url.constData());
    // Only ftp and ftps are allowed, so no other protocol can be reached through this URL.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    // Keeps libcurl from using signals for its timeouts, which is needed when transfers run off
    // the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(site.timeoutSeconds));
    // A stalled transfer (a peer that stops sending) is abandoned instead of waiting for the timeout.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, h->err);
    // "-" selects active mode on the default interface address. Without it libcurl uses passive
    // mode.
    if (!site.passive) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    // With no user name libcurl logs in anonymously.
    if (!site.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, h->user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, h->pass.constData());
    }
    return h;
}

void perform(Handle& h, const FtpSite& site) {
    const CURLcode rc = curl_easy_perform(h.curl);
    if (rc == CURLE_OK) return;
    const QString detail = h.err[0] ? QString::fromUtf8(h.err) : QString::fromUtf8(curl_easy_strerror(rc));
    // The URL without the password (the password is never part of it).
    throw NetError(QStringLiteral("Falha na comunicação com o servidor FTP %1: %2").arg(site.host, detail));
}

}  // namespace

QString FtpClient::urlOf(const FtpSite& site, const QString& remoteName) {
    QString path = site.folder.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    path += baseName(remoteName);
    QString encoded;
    for (const QString& part : path.split(QLatin1Char('/')))
        encoded += (encoded.isEmpty() && part.isEmpty() ? QString() : QStringLiteral("/")) +
                   QString::fromLatin1(QUrl::toPercentEncoding(part));
    // An empty name leaves a trailing "/" (folder "in" gives "/in/", no folder gives "/"), which
    // libcurl treats as a directory to list.
    if (!encoded.startsWith(QLatin1Char('/'))) encoded.prepend(QLatin1Char('/'));
    return QStringLiteral("ftp://%1:%2%3").arg(site.host.trimmed()).arg(site.port).arg(encoded);
}

void FtpClient::check(const FtpSite& site) {
    // The listing only proves that the login and the folder work; its contents are discarded.
    auto h = open(site, urlOf(site, QString()));
    QByteArray listing;
    // DIRLISTONLY asks the server for bare names (NLST) rather than a full listing.
    curl_easy_setopt(h->curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(h->curl, CURLOPT_WRITEFUNCTION, toBuffer);
    curl_easy_setopt(h->curl, CURLOPT_WRITEDATA, &listing);
    perform(*h, site);
}

QStringList FtpClient::list(const FtpSite& site) {
    auto h = open(site, urlOf(site, QString()));
    QByteArray listing;
    curl_easy_setopt(h->curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(h->curl, CURLOPT_WRITEFUNCTION, toBuffer);
    curl_easy_setopt(h->curl, CURLOPT_WRITEDATA, &listing);
    perform(*h, site);
    QStringList names;
    for (const QByteArray& line : listing.split('\n')) {
        // trimmed drops the "\r" of each CRLF line, and baseName drops any path the server put
        // before a name.
        const QString name = baseName(QString::fromUtf8(line.trimmed()));
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) names << name;
    }
    return names;
}

QByteArray FtpClient::download(const FtpSite& site, const QString& remoteName) {
    if (baseName(remoteName).isEmpty()) throw NetError(QStringLiteral("Nome de arquivo inválido: %1").arg(remoteName));
    auto h = open(site, urlOf(site, remoteName));
    QByteArray body;
    curl_easy_setopt(h->curl, CURLOPT_WRITEFUNCTION, toBuffer);
    curl_easy_setopt(h->curl, CURLOPT_WRITEDATA, &body);
    perform(*h, site);
    return body;
}

void FtpClient::downloadTo(const FtpSite& site, const QString& remoteName, const QString& localPath) {
    if (baseName(remoteName).isEmpty()) throw NetError(QStringLiteral("Nome de arquivo inválido: %1").arg(remoteName));
    QFile f(localPath);
    // The file is opened for append, so an earlier partial download is continued. For example,
    // 1000 bytes already on disk make the transfer start at remote byte 1000.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw NetError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(localPath));
    auto h = open(site, urlOf(site, remoteName));
    const curl_off_t already = curl_off_t(f.size());
    if (already > 0) curl_easy_setopt(h->curl, CURLOPT_RESUME_FROM_LARGE, already);
    curl_easy_setopt(h->curl, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(h->curl, CURLOPT_WRITEDATA, &f);
    perform(*h, site);
}

void FtpClient::upload(const FtpSite& site, const QString& localPath, const QString& remoteName) {
    QFile f(localPath);
    // The local file is opened before connecting, so a missing file fails without any network use.
    // Its size is sent to libcurl through INFILESIZE.
    if (!f.open(QIODevice::ReadOnly)) throw NetError(QStringLiteral("Arquivo não encontrado: %1").arg(localPath));
    auto h = open(site, urlOf(site, remoteName));
    curl_easy_setopt(h->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h->curl, CURLOPT_READFUNCTION, fromFile);
    curl_easy_setopt(h->curl, CURLOPT_READDATA, &f);
    curl_easy_setopt(h->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
    perform(*h, site);
}

bool FtpClient::remove(const FtpSite& site, const QString& remoteName) {
    const QString name = baseName(remoteName);
    if (name.isEmpty()) return false;
    auto h = open(site, urlOf(site, QString()));
    // Quote commands run before the change into the site's folder: the path is given from the login folder.
    QString folder = site.folder.trimmed();
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    // For example, folder "in/" and name "a.txt" give "DELE in/a.txt".
    const QByteArray cmd = "DELE " + (folder.isEmpty() ? name : folder + QLatin1Char('/') + name).toUtf8();
    h->quote = curl_slist_append(nullptr, cmd.constData());
    curl_easy_setopt(h->curl, CURLOPT_QUOTE, h->quote);
    // NOBODY means no file is transferred; only the quote command runs at the folder URL.
    curl_easy_setopt(h->curl, CURLOPT_NOBODY, 1L);
    try {
        perform(*h, site);
    } catch (const NetError&) {
        return false;
    }
    return true;
}

}  // namespace zc::net
