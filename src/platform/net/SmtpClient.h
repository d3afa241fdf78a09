#pragma once
// SMTP for the mail the system sends in a user's name (orders, quotes, slips, fiscal documents).
// One call sends one message over one connection: greeting, EHLO, STARTTLS when the server offers it
// (or implicit TLS from the start), AUTH PLAIN or LOGIN, the envelope and the MIME text. The peer is
// verified against the system CA store plus any certificates given; a password is never sent over a
// connection that is not encrypted. Every failure throws NetError with a message for the user.

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zc::net {

struct SmtpSettings {
    enum class Security {
        StartTls,   // plain connection, upgraded with STARTTLS when the server offers it (required to log in)
        Tls,        // TLS from the first byte (port 465)
    };
    QString host;
    int port = 587;
    Security security = Security::StartTls;
    QString user, password;          // empty user: no AUTH
    int timeoutMs = 60000;           // each step: connect, handshake, one reply
    QList<QByteArray> caCertificates;   // PEM, trusted beside the system store
    QString heloName;                // empty: "localhost"

    // The usual reading of a user profile: SSL on port 465 is implicit TLS, anything else STARTTLS.
    static Security securityFor(bool ssl, int port) {
        return ssl && port == 465 ? Security::Tls : Security::StartTls;
    }
};

struct MailAttachment {
    QString fileName;
    QByteArray contentType = "application/octet-stream";
    QByteArray data;
};

struct MailMessage {
    QString fromAddress, fromName;
    QStringList to, cc, bcc;
    QString subject;
    QString body;
    bool html = false;
    int priority = 3;           // X-Priority: 1 highest .. 3 normal (no header) .. 5 lowest
    bool readReceipt = false;   // asks the reader's program for a read notice to the sender
    QList<MailAttachment> attachments;
};

// Who sends: the user's address, name and signature, and his server.
struct MailAccount {
    SmtpSettings smtp;
    QString address, name, position, phone;
};

class SmtpClient {
public:
    explicit SmtpClient(SmtpSettings settings) : m_settings(std::move(settings)) {}
    virtual ~SmtpClient() = default;

    // Sends the message; throws NetError with the reason when any step fails.
    virtual void send(const MailMessage& message);

    // The message as it goes on the wire after DATA (CRLF lines, before dot-stuffing). Throws
    // NetError on an address or subject that would break the headers.
    static QByteArray compose(const MailMessage& message, const QDateTime& date);
    // "a@x; b@y, c@z" -> the addresses, trimmed; empty items dropped.
    static QStringList splitAddresses(const QString& list);

private:
    SmtpSettings m_settings;
};

}  // namespace zc::net
