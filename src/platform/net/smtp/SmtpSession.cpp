// The SMTP conversation of SmtpClient::send, built as the program module libzc_smtp.so and opened on
// the first message (see SmtpDelivery.h). Every failure becomes the message for the user.
#include "platform/net/SmtpDelivery.h"

#include <QDeadlineTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

namespace zc::net {

namespace {

// Counted both for the unread bytes of a line and for all lines of one reply, so a server that
// never sends a line break cannot grow memory without end.
constexpr qsizetype kSmtpMaxReply = 64 * 1024;   // a reply longer than this is not an SMTP server

// One conversation with the server over one socket.
class SmtpSession {
public:
    // The system CAs from the default configuration plus each PEM in the settings are trusted, and
    // the certificate must match the configured host name. m_s is a reference, so the settings
    // must outlive the session.
    explicit SmtpSession(const SmtpSettings& s) : m_s(s) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        for (const QByteArray& pem : s.caCertificates) conf.addCaCertificates(QSslCertificate::fromData(pem, QSsl::Pem));
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_sock.setSslConfiguration(conf);
        m_sock.setPeerVerifyName(s.host);
    }
    // abort drops the connection at once, which is what an exception unwinding through smtpDeliver
    // gets, since quit only runs on success.
    ~SmtpSession() { m_sock.abort(); }

    void connectToServer() {
        if (m_s.host.trimmed().isEmpty()) throw NetError(QStringLiteral("Servidor SMTP não configurado no perfil do usuário."));
        // Tls waits for the finished handshake, StartTls only for the TCP connection; each waits
        // at most timeoutMs.
        if (m_s.security == SmtpSettings::Security::Tls) {
            m_sock.connectToHostEncrypted(m_s.host, quint16(m_s.port));
            if (!m_sock.waitForEncrypted(m_s.timeoutMs)) fail(QStringLiteral("conectar"));
        } else {
            m_sock.connectToHost(m_s.host, quint16(m_s.port));
            if (!m_sock.waitForConnected(m_s.timeoutMs)) fail(QStringLiteral("conectar"));
        }
    }

    // Reads one reply (all its lines); returns the code, the text lines in `lines`.
    int reply(QStringList* lines = nullptr) {
        // One deadline covers every line of the reply, so a slow multi-line reply cannot take
        // timeoutMs per line.
        QDeadlineTimer deadline(m_s.timeoutMs);
        qsizetype total = 0;
        if (lines) lines->clear();
        for (;;) {
            while (!m_sock.canReadLine()) {
                if (m_sock.bytesAvailable() > kSmtpMaxReply) malformed(QStringLiteral("resposta longa demais"));
                // The remaining time is clamped to at least 1 ms, since hasExpired was already
                // checked just before.
                if (deadline.hasExpired() || !m_sock.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                    fail(QStringLiteral("ler a resposta"));
            }
            const QByteArray raw = m_sock.readLine();
            total += raw.size();
            if (total > kSmtpMaxReply) malformed(QStringLiteral("resposta longa demais"));
            const QByteArray line = raw.trimmed();
            bool ok = false;
            const int code = line.left(3).toInt(&ok);
            // The code must be three digits from 200 to 599, followed by nothing, a space or a
            // hyphen: '250-SIZE 1000' continues the reply, '250 OK' and '250' end it, and any 1xx
            // code throws.
            if (!ok || code < 200 || code > 599 || (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
                malformed(QString::fromLatin1(line.left(80)));
            const QString text = QString::fromUtf8(line.mid(4));
            if (lines) *lines << text;
            // Only the last line is kept, and command and smtpDeliver use it in their error
            // messages.
            m_lastReply = QString::number(code) + QLatin1Char(' ') + text;
            if (line.size() == 3 || line[3] == ' ') return code;
        }
    }

    void write(const QByteArray& data, const QString& step) {
        // A short write fails at once; otherwise it blocks until every byte has left the socket
        // buffer.
        if (m_sock.write(data) != data.size()) fail(step);
        while (m_sock.bytesToWrite() > 0)
            if (!m_sock.waitForBytesWritten(m_s.timeoutMs)) fail(step);
    }

    // Sends a command and requires a reply code from `accepted`.
    int command(const QByteArray& line, std::initializer_list<int> accepted, const QString& step, QStringList* lines = nullptr) {
        write(line + "\r\n", step);
        const int code = reply(lines);
        for (int a : accepted)
            if (code == a) return code;
        // A code outside `accepted` throws with the step name and the server's last line, e.g.
        // '550 mailbox unavailable'.
        throw NetError(QStringLiteral("O servidor SMTP recusou %1: %2").arg(step, m_lastReply));
    }

    bool encrypted() const { return m_sock.isEncrypted(); }
    void startTls() {
        m_sock.startClientEncryption();
        if (!m_sock.waitForEncrypted(m_s.timeoutMs)) fail(QStringLiteral("iniciar a conexão segura"));
    }
    const QString& lastReply() const { return m_lastReply; }
    // Best effort: QUIT's reply is never read and the write gets only one second, so a slow server
    // cannot turn a sent message into an error.
    void quit() {
        if (m_sock.state() != QAbstractSocket::ConnectedState) return;
        m_sock.write("QUIT\r\n");
        m_sock.waitForBytesWritten(1000);
        m_sock.disconnectFromHost();
    }

private:
    // Maps the socket's error to a message for the user; every branch throws.
    [[noreturn]] void fail(const QString& step) {
        const QString where = m_s.host + QLatin1Char(':') + QString::number(m_s.port);
        switch (m_sock.error()) {
        case QAbstractSocket::ConnectionRefusedError:
            throw NetError(QStringLiteral("O servidor SMTP %1 recusou a conexão.").arg(where));
        case QAbstractSocket::HostNotFoundError:
            throw NetError(QStringLiteral("Servidor SMTP não encontrado: %1.").arg(m_s.host));
        case QAbstractSocket::RemoteHostClosedError:
            throw NetError(QStringLiteral("O servidor SMTP %1 encerrou a conexão ao %2.").arg(where, step));
        case QAbstractSocket::SslHandshakeFailedError: {
            QStringList why;
            for (const QSslError& e : m_sock.sslHandshakeErrors()) why << e.errorString();
            throw NetError(QStringLiteral("Falha na conexão segura com o servidor SMTP %1: %2")
                               .arg(where, why.isEmpty() ? m_sock.errorString() : why.join(QStringLiteral("; "))));
        }
        case QAbstractSocket::SocketTimeoutError:
        case QAbstractSocket::UnknownSocketError:
            // A timeout, or an unknown error while the connection is still up, reads as a server
            // that did not answer in time; any other unknown error falls through to the generic
            // message.
            if (m_sock.state() == QAbstractSocket::ConnectedState || m_sock.error() == QAbstractSocket::SocketTimeoutError)
                throw NetError(QStringLiteral("O servidor SMTP %1 não respondeu a tempo ao %2.").arg(where, step));
            [[fallthrough]];
        default:
            throw NetError(QStringLiteral("Erro de comunicação com o servidor SMTP %1 ao %2: %3").arg(where, step, m_sock.errorString()));
        }
    }
    [[noreturn]] void malformed(const QString& what) {
        throw NetError(QStringLiteral("Resposta inválida do servidor SMTP: ") + what);
    }

    const SmtpSettings& m_s;
    QSslSocket m_sock;
    QString m_lastReply;
};

// If EHLO is refused with a 5xx code, HELO is tried and no extensions are returned, so neither
// STARTTLS nor a login can follow. Any other failure, a transport error included, is rethrown,
// since lastReply then does not start with '5'.
QStringList smtpExtensions(SmtpSession& session, const QByteArray& helo) {
    QStringList lines;
    try {
        session.command("EHLO " + helo, {250}, QStringLiteral("a apresentação (EHLO)"), &lines);
    } catch (const NetError&) {
        if (!session.lastReply().startsWith(QLatin1Char('5'))) throw;
        session.command("HELO " + helo, {250}, QStringLiteral("a apresentação (HELO)"));
        return {};
    }
    // After the greeting line come the extension keywords, uppercased: 'auth plain login' becomes
    // 'AUTH PLAIN LOGIN'.
    if (!lines.isEmpty()) lines.removeFirst();   // the greeting line
    for (QString& l : lines) l = l.trimmed().toUpper();
    return lines;
}

void smtpLogin(SmtpSession& session, const QStringList& extensions, const SmtpSettings& s) {
    // Checked before any credential goes out, so a StartTls server that did not offer STARTTLS
    // stops here.
    if (!session.encrypted())
        throw NetError(QStringLiteral("O servidor SMTP não oferece conexão segura; a senha do e-mail não é enviada sem criptografia."));
    QStringList mechanisms;
    // Both the 'AUTH ' and the 'AUTH=' forms are read; 'AUTH PLAIN LOGIN' gives PLAIN and LOGIN,
    // and PLAIN is preferred when both appear.
    for (const QString& e : extensions)
        if (e.startsWith(QLatin1String("AUTH ")) || e.startsWith(QLatin1String("AUTH=")))
            mechanisms += e.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString refused = QStringLiteral("a autenticação (usuário ou senha do e-mail)");
    if (mechanisms.contains(QLatin1String("PLAIN"))) {
        // The PLAIN token is NUL, user, NUL, password, base64-encoded: user 'ana' with password
        // 'x' sends the bytes '\0ana\0x'.
        const QByteArray token = QByteArray(1, '\0') + s.user.toUtf8() + QByteArray(1, '\0') + s.password.toUtf8();
        session.command("AUTH PLAIN " + token.toBase64(), {235}, refused);
    } else if (mechanisms.contains(QLatin1String("LOGIN"))) {
        // Each 334 prompt is answered in turn with the base64 user name and then the base64
        // password.
        session.command("AUTH LOGIN", {334}, refused);
        session.command(s.user.toUtf8().toBase64(), {334}, refused);
        session.command(s.password.toUtf8().toBase64(), {235}, refused);
    } else {
        throw NetError(QStringLiteral("O servidor SMTP não aceita autenticação PLAIN nem LOGIN."));
    }
}

void smtpDeliver(const SmtpSettings& settings, const QByteArray& from, const QStringList& recipients, const QByteArray& wire) {
    SmtpSession session(settings);
    session.connectToServer();
    if (session.reply() != 220)
        throw NetError(QStringLiteral("O servidor SMTP recusou a conexão: ") + session.lastReply());
    const QByteArray helo = (settings.heloName.isEmpty() ? QStringLiteral("localhost") : settings.heloName).toLatin1();
    QStringList ext = smtpExtensions(session, helo);
    // STARTTLS is only used when offered; EHLO is repeated after the handshake because the
    // extensions are read again over the encrypted link, where AUTH may first appear.
    if (settings.security == SmtpSettings::Security::StartTls && !session.encrypted() &&
        ext.contains(QLatin1String("STARTTLS"))) {
        session.command("STARTTLS", {220}, QStringLiteral("a conexão segura (STARTTLS)"));
        session.startTls();
        ext = smtpExtensions(session, helo);
    }
    if (!settings.user.isEmpty()) smtpLogin(session, ext, settings);

    session.command("MAIL FROM:<" + from + ">", {250}, QStringLiteral("o remetente"));
    // Each recipient needs 250 or 251; the first refused one ends the delivery before DATA.
    for (const QString& a : recipients)
        session.command("RCPT TO:<" + a.toLatin1() + ">", {250, 251}, QStringLiteral("o destinatário ") + a);
    session.command("DATA", {354}, QStringLiteral("a mensagem"));
    // The text already carries its dot-stuffing and its ending dot line, so the next reply is the
    // server's verdict on the message.
    session.write(wire, QStringLiteral("enviar a mensagem"));
    if (session.reply() != 250)
        throw NetError(QStringLiteral("O servidor SMTP recusou a mensagem: ") + session.lastReply());
    session.quit();
}

}  // namespace

}  // namespace zc::net

// The module's one entry point (SmtpDeliverFn); nothing thrown crosses it.
extern "C" __attribute__((visibility("default"))) void zc_smtp_deliver(const zc::net::SmtpSettings& settings,
                                                                      const QByteArray& from, const QStringList& recipients,
                                                                      const QByteArray& wire, QString& error) {
    // A NetError message passes through as it is; any other std::exception gets a generic prefix,
    // so the caller only sees a string.
    error.clear();
    try {
        zc::net::smtpDeliver(settings, from, recipients, wire);
    } catch (const zc::net::NetError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QStringLiteral("Erro ao enviar o e-mail: ") + QString::fromLocal8Bit(e.what());
    }
}
