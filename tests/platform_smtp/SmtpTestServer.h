#pragma once
// A small SMTP server on 127.0.0.1 for the mail tests, on its own thread: greeting, EHLO/HELO,
// STARTTLS or TLS from the start (the certificate beside this file), AUTH PLAIN and LOGIN, MAIL,
// RCPT, DATA and QUIT, one connection at a time. A fault makes it misbehave the way real servers do.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

class QSslCertificate;
class QSslSocket;

namespace zc::test {

class SmtpTestServer {
public:
    enum class Fault {
        None,
        SlowGreeting,      // waits longer than the client's time-out before the greeting
        DropAfterEhlo,     // closes the connection after answering EHLO
        MalformedGreeting, // answers something that is not SMTP
        RejectRecipient,   // 550 to every RCPT
        RejectMessage,     // 554 after the message text
    };
    struct Options {
        bool startTls = true;          // offers STARTTLS on a plain connection
        bool implicitTls = false;      // TLS from the first byte
        QStringList authMechanisms = {QStringLiteral("PLAIN"), QStringLiteral("LOGIN")};
        QString user = QStringLiteral("vendas@livraria.com.br");
        QString password = QStringLiteral("s3nh@ forte");
        Fault fault = Fault::None;
        int slowMs = 1500;
    };

    explicit SmtpTestServer(Options options);
    SmtpTestServer() : SmtpTestServer(Options{}) {}
    ~SmtpTestServer();

    int port() const { return m_port; }
    // The server's certificate, to be trusted by the client.
    static QSslCertificate certificate();

    // What the last connections did (read after the client returned).
    QStringList commands() const;          // every command line, AUTH arguments replaced by "***"
    QStringList messages() const;          // the texts received after DATA, without the final dot
    QString loggedUser() const;            // user of a successful AUTH
    bool sawAuthInClear() const { return m_authInClear; }

private:
    void run();
    void serve(QSslSocket& sock);

    Options m_opt;
    std::thread m_thread;
    std::atomic<int> m_port{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_authInClear{false};
    mutable std::mutex m_mu;
    QStringList m_commands, m_messages;
    QString m_loggedUser;
};

}  // namespace zc::test
