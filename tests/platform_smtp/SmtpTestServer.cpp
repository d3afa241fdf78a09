#include "SmtpTestServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <chrono>

namespace zc::test {

namespace {

// ZC_SMTP_TEST_DIR is a path given to the compiler; the certificate and key are read from there
// each time.
QByteArray smtpTestFile(const char* name) {
    QFile f(QStringLiteral(ZC_SMTP_TEST_DIR "/") + QString::fromLatin1(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Keeps the handle of each accepted connection so that it can become a TLS socket.
class SmtpTestListener : public QTcpServer {
public:
    // -1 means no connection is waiting; run() resets it to -1 after taking the handle.
    qintptr pending = -1;

protected:
    // Overriding this keeps QTcpServer from wrapping the descriptor in a plain QTcpSocket, so
    // run() can give the raw handle to a QSslSocket.
    void incomingConnection(qintptr handle) override { pending = handle; }
};

bool smtpTestReadLine(QSslSocket& s, QByteArray& line) {
    // Waits up to 5 s for each chunk. A time-out or a closed connection returns false, which ends
    // serve().
    while (!s.canReadLine())
        if (!s.waitForReadyRead(5000)) return false;
    line = s.readLine();
    return true;
}

void smtpTestSay(QSslSocket& s, const QByteArray& text) {
    s.write(text + "\r\n");
    // Blocking write, because the server thread has no event loop to flush the socket.
    s.waitForBytesWritten(2000);
}

}  // namespace

QSslCertificate SmtpTestServer::certificate() { return QSslCertificate(smtpTestFile("server.crt"), QSsl::Pem); }

SmtpTestServer::SmtpTestServer(Options options) : m_opt(std::move(options)) {
    // The constructor spins until run() stores either the bound port or -1, so port() is valid
    // once construction returns.
    m_thread = std::thread([this] { run(); });
    while (m_port.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

SmtpTestServer::~SmtpTestServer() {
    // run() checks m_stop every 50 ms between connections, but a connection being served finishes
    // first, which can take up to one 5 s read time-out.
    m_stop = true;
    m_thread.join();
}

QStringList SmtpTestServer::commands() const {
    std::lock_guard lock(m_mu);
    return m_commands;
}
QStringList SmtpTestServer::messages() const {
    std::lock_guard lock(m_mu);
    return m_messages;
}
QString SmtpTestServer::loggedUser() const {
    std::lock_guard lock(m_mu);
    return m_loggedUser;
}

void SmtpTestServer::run() {
    SmtpTestListener listener;
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        m_port = -1;
        return;
    }
    m_port = listener.serverPort();
    while (!m_stop) {
        // This call ends up in incomingConnection, which fills pending.
        listener.waitForNewConnection(50);
        if (listener.pending < 0) continue;
        QSslSocket sock;
        sock.setSocketDescriptor(listener.pending);
        listener.pending = -1;
        sock.setLocalCertificate(certificate());
        sock.setPrivateKey(QSslKey(smtpTestFile("server.key"), QSsl::Ec, QSsl::Pem));
        serve(sock);
        sock.disconnectFromHost();
        // Waits briefly so the client sees the close before the next accept.
        if (sock.state() != QAbstractSocket::UnconnectedState) sock.waitForDisconnected(500);
    }
}

void SmtpTestServer::serve(QSslSocket& sock) {
    // Implicit TLS handshakes before any SMTP text, so the greeting travels encrypted.
    if (m_opt.implicitTls) {
        sock.startServerEncryption();
        if (!sock.waitForEncrypted(3000)) return;
    }
    // The server sleeps even after the client has given up, so the next accept waits for this
    // connection to end.
    if (m_opt.fault == Fault::SlowGreeting) std::this_thread::sleep_for(std::chrono::milliseconds(m_opt.slowMs));
    if (m_opt.fault == Fault::MalformedGreeting) {
        smtpTestSay(sock, "HTTP/1.1 400 Bad Request");
        return;
    }
    smtpTestSay(sock, "220 smtp.teste ESMTP");
    const auto record = [this](const QString& line) {
        std::lock_guard lock(m_mu);
        m_commands << line;
    };
    // m_authInClear is set on any attempt over a plain socket, right or wrong credentials, so it
    // detects a password that left unencrypted.
    const auto login = [&](const QString& user, const QString& password) {
        if (!sock.isEncrypted()) m_authInClear = true;
        if (user == m_opt.user && password == m_opt.password) {
            std::lock_guard lock(m_mu);
            m_loggedUser = user;
            smtpTestSay(sock, "235 2.7.0 Authentication successful");
        } else {
            smtpTestSay(sock, "535 5.7.8 Authentication credentials invalid");
        }
    };
    QByteArray raw;
    while (smtpTestReadLine(sock, raw)) {
        const QByteArray line = raw.trimmed();
        const QByteArray verb = line.split(' ').value(0).toUpper();
        // For AUTH, only the mechanism is kept and the credentials become "***", which keeps
        // passwords out of commands().
        record(verb == "AUTH" ? QStringLiteral("AUTH ") + QString::fromLatin1(line.split(' ').value(1)) + QStringLiteral(" ***")
                              : QString::fromUtf8(line));
        if (verb == "EHLO") {
            QByteArray reply = "250-smtp.teste\r\n";
            // STARTTLS is offered only on a plain connection, so the second EHLO after the upgrade
            // no longer lists it.
            if (m_opt.startTls && !sock.isEncrypted()) reply += "250-STARTTLS\r\n";
            if (!m_opt.authMechanisms.isEmpty()) reply += "250-AUTH " + m_opt.authMechanisms.join(' ').toLatin1() + "\r\n";
            reply += "250 8BITMIME";
            smtpTestSay(sock, reply);
            // The EHLO reply is sent before dropping, so the client fails on its next read rather
            // than on EHLO.
            if (m_opt.fault == Fault::DropAfterEhlo) return;
        } else if (verb == "HELO" || verb == "NOOP" || verb == "RSET" || verb == "MAIL") {
            smtpTestSay(sock, "250 OK");
        } else if (verb == "STARTTLS") {
            smtpTestSay(sock, "220 Ready to start TLS");
            sock.startServerEncryption();
            if (!sock.waitForEncrypted(3000)) return;
        } else if (verb == "AUTH") {
            const QByteArray mech = line.split(' ').value(1).toUpper();
            if (mech == "PLAIN") {
                // PLAIN may carry its base64 payload on the same line. Otherwise a bare 334 asks
                // for it on the next line.
                QByteArray arg = line.split(' ').value(2);
                if (arg.isEmpty()) {
                    smtpTestSay(sock, "334 ");
                    if (!smtpTestReadLine(sock, raw)) return;
                    arg = raw.trimmed();
                }
                // The decoded PLAIN payload is fields separated by NUL: authorization identity,
                // user and password, so parts 1 and 2 are the credentials.
                const QList<QByteArray> parts = QByteArray::fromBase64(arg).split('\0');
                login(QString::fromUtf8(parts.value(1)), QString::fromUtf8(parts.value(2)));
            } else if (mech == "LOGIN") {
                smtpTestSay(sock, "334 VXNlcm5hbWU6");
                if (!smtpTestReadLine(sock, raw)) return;
                const QString user = QString::fromUtf8(QByteArray::fromBase64(raw.trimmed()));
                smtpTestSay(sock, "334 UGFzc3dvcmQ6");
                if (!smtpTestReadLine(sock, raw)) return;
                login(user, QString::fromUtf8(QByteArray::fromBase64(raw.trimmed())));
            } else {
                smtpTestSay(sock, "504 5.5.4 Unrecognized authentication type");
            }
        } else if (verb == "RCPT") {
            smtpTestSay(sock, m_opt.fault == Fault::RejectRecipient ? "550 5.1.1 Mailbox unavailable" : "250 OK");
        } else if (verb == "DATA") {
            smtpTestSay(sock, "354 End data with <CR><LF>.<CR><LF>");
            QByteArray text;
            // Collects lines until a lone dot. A line starting with ".." loses one dot, which
            // undoes the client's dot-stuffing, and the "\r\n" endings stay in the stored text.
            for (;;) {
                if (!smtpTestReadLine(sock, raw)) return;
                if (raw == ".\r\n") break;
                text += raw.startsWith("..") ? raw.mid(1) : raw;
            }
            {
                std::lock_guard lock(m_mu);
                // The text is stored before the reply, so RejectMessage still records what was
                // sent.
                m_messages << QString::fromUtf8(text);
            }
            smtpTestSay(sock, m_opt.fault == Fault::RejectMessage ? "554 5.6.0 Message rejected" : "250 2.0.0 Queued");
        } else if (verb == "QUIT") {
            smtpTestSay(sock, "221 Bye");
            return;
        } else {
            // Any unknown verb gets 502 and the loop goes on reading.
            smtpTestSay(sock, "502 5.5.2 Command not recognized");
        }
    }
}

}  // namespace zc::test
