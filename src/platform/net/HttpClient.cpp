/*
 * Sends one HTTP(S) request per call through a new libcurl easy handle. send turns the HttpRequest
 * fields into handle options, collects the body and the header lines into the HttpResponse through
 * the two callbacks, and frees the handle and header list before it returns or reports a transfer
 * failure. libcurl's global setup runs once per process, before the first handle. A transport
 * failure becomes NetError naming the URL without its query string, while any status the server
 * sends, 4xx and 5xx included, comes back as a normal response.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace zc::net {

namespace {
// call_once lets several threads reach their first send at the same time while curl_global_init
// still runs exactly once.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Appends each chunk to the QByteArray given as WRITEDATA; returning the full size*n tells libcurl
// the chunk was taken, and any other value would abort the transfer.
size_t onBody(char* data, size_t size, size_t n, void* user) {
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * n));
    return size * n;
}

// Called once per received header line, the status line and the closing blank line included;
// neither has a colon after its first character, so neither reaches the list. 'Content-Type:
// text/xml' becomes ('Content-Type', 'text/xml'). With redirects followed, every response's
// headers are appended here.
size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto* headers = static_cast<QList<QPair<QByteArray, QByteArray>>*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * n)).trimmed();
    const int colon = line.indexOf(':');
    if (colon > 0) headers->append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return size * n;
}
}  // namespace

// Returns the first header with that name, compared case-insensitively, or an empty array when
// none matches, which looks the same as a header sent empty.
QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

HttpResponse HttpClient::send(const HttpRequest& req) {
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl) throw NetError(QStringLiteral("Não foi possível iniciar a conexão HTTP."));
    HttpResponse resp;
    curl_slist* headers = nullptr;
    // curl_slist_append copies the string, so the temporary built here may go away at once.
    for (const auto& h : req.headers) headers = curl_slist_append(headers, (h.first + ": " + h.second).constData());
    const QByteArray url = req.url.toUtf8();
    const QByteArray ca = req.caFile.toLocal8Bit();
    const QByteArray cert = req.clientCertFile.toLocal8Bit();
    const QByteArray key = req.clientKeyFile.toLocal8Bit();
    const QByteArray userpwd = (req.user + QLatin1Char(':') + req.password).toUtf8();
    char err[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // CUSTOMREQUEST sets the verb for every method; GET and HEAD also set HTTPGET or NOBODY so
    // libcurl expects a body, or none, to match.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, req.method.constData());
    if (req.method == "GET") curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    else if (req.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // POST, PUT and PATCH get a body even when it is empty, so they send zero bytes rather than
    // nothing; POSTFIELDS is not copied by libcurl, so req.body must live until perform returns.
    if (!req.body.isEmpty() || req.method == "POST" || req.method == "PUT" || req.method == "PATCH") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // A positive timeoutMs wins over timeoutSeconds; the 20-second connect limit applies on its
    // own within either.
    if (req.timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(req.timeoutMs));
    else curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(req.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // The request itself may use http or https, but a redirect may only lead to https, so an https
    // call is never redirected to plain http.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    if (!cert.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSLCERT, cert.constData());
        if (!req.clientCertType.isEmpty()) curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, req.clientCertType.constData());
        if (!req.clientKeyPassword.isEmpty()) curl_easy_setopt(curl, CURLOPT_KEYPASSWD, req.clientKeyPassword.constData());
    }
    if (!key.isEmpty()) curl_easy_setopt(curl, CURLOPT_SSLKEY, key.constData());
    // CURL_BLOB_COPY makes libcurl keep its own copy, so the local blob leaving this block before
    // perform is harmless.
    if (!req.clientCertBlob.isEmpty()) {
        curl_blob blob{const_cast<char*>(req.clientCertBlob.constData()), size_t(req.clientCertBlob.size()),
                       CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_SSLCERT_BLOB, &blob);
        curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, req.clientCertType.isEmpty() ? "P12" : req.clientCertType.constData());
        if (!req.clientKeyPassword.isEmpty()) curl_easy_setopt(curl, CURLOPT_KEYPASSWD, req.clientKeyPassword.constData());
    }
    if (!req.clientKeyBlob.isEmpty()) {
        curl_blob blob{const_cast<char*>(req.clientKeyBlob.constData()), size_t(req.clientKeyBlob.size()),
                       CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_SSLKEY_BLOB, &blob);
        curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, "PEM");
        if (!req.clientKeyPassword.isEmpty()) curl_easy_setopt(curl, CURLOPT_KEYPASSWD, req.clientKeyPassword.constData());
    }
    if (!req.user.isEmpty()) curl_easy_setopt(curl, CURLOPT_USERPWD, userpwd.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resp.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &resp.headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, err);

    // The status is read before cleanup, and the handle and header list are freed before the error
    // check, so a failure leaks neither.
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        // libcurl's own error text is preferred; the generic description of the code fills in when
        // the buffer stayed empty.
        const QString detail = err[0] ? QString::fromUtf8(err) : QString::fromUtf8(curl_easy_strerror(rc));
        throw NetError(QStringLiteral("Falha na comunicação com %1: %2").arg(req.url.section(QLatin1Char('?'), 0, 0), detail));
    }
    resp.status = int(status);
    return resp;
}

}  // namespace zc::net
