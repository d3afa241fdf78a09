#pragma once
// HTTP(S) over libcurl for the outside services (REST and SOAP). Peers are verified against the
// system CA store unless a CA file is given. Transport failures throw NetError; any HTTP status is a
// normal reply.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

namespace zc::net {

class NetError : public std::runtime_error {
public:
    explicit NetError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct HttpRequest {
    QByteArray method = "GET";   // GET, POST, PUT, DELETE, PATCH
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutSeconds = 60;
    int timeoutMs = 0;           // when above 0, replaces timeoutSeconds
    QString caFile;              // extra CA bundle; empty: the system store
    QString clientCertFile;      // PEM or P12 client certificate (mutual TLS)
    QByteArray clientCertType;   // "PEM" or "P12"
    QString clientKeyFile;
    QByteArray clientCertBlob;   // the client certificate in memory (type clientCertType), never on disk
    QByteArray clientKeyPassword;
    QByteArray clientKeyBlob;    // the client's private key in memory (PEM), never on disk
    QString user, password;      // basic authentication when user is not empty
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse send(const HttpRequest& request);
};

}  // namespace zc::net
