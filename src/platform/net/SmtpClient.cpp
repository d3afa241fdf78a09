#include "platform/net/SmtpClient.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>

namespace zc::net {

namespace {

constexpr qsizetype kSmtpMaxReply = 64 * 1024;   // a reply longer than this is not an SMTP server

bool smtpAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

// RFC 2047 encoded words of at most 75 characters, never splitting a character.
QByteArray smtpEncodedWords(const QString& text) {
    QList<QByteArray> words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        QString one(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size()) one += text[++i];
        const QByteArray bytes = one.toUtf8();
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
    }
    flush();
    return words.join("\r\n ");
}

QByteArray smtpHeaderText(const QString& text) {
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        throw NetError(QStringLiteral("O assunto ou o nome do remetente contém quebras de linha."));
    return smtpAscii(text) ? text.toLatin1() : smtpEncodedWords(text);
}

void smtpCheckAddress(const QString& address) {
    static const QRegularExpression re(QStringLiteral(R"(^[^@\s<>(),;:"\[\]\\]+@[^@\s<>(),;:"\[\]\\]+\.[^@\s<>(),;:"\[\]\\]+$)"));
    if (!re.match(address).hasMatch()) throw NetError(QStringLiteral("Endereço de e-mail inválido: ") + address);
}

QByteArray smtpBase64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray smtpCrlf(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8();
}

QByteArray smtpFileNameParam(const QString& name) {
    QString clean = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    clean.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (clean.isEmpty()) clean = QStringLiteral("anexo");
    if (smtpAscii(clean)) return "filename=\"" + clean.toLatin1() + "\"";
    return "filename*=UTF-8''" + clean.toUtf8().toPercentEncoding();
}

QByteArray smtpBoundary() {
    return "=_zc_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

// One conversation with the server over one socket.
class SmtpSession {
public:
    explicit SmtpSession(const SmtpSettings& s) : m_s(s) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        if (!s.caCertificates.isEmpty()) conf.addCaCertificates(s.caCertificates);
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_sock.setSslConfiguration(conf);
        m_sock.setPeerVerifyName(s.host);
    }
    ~SmtpSession() { m_sock.abort(); }

    void connectToServer() {
        if (m_s.host.trimmed().isEmpty()) throw NetError(QStringLiteral("Servidor SMTP não configurado no perfil do usuário."));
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
        QDeadlineTimer deadline(m_s.timeoutMs);
        qsizetype total = 0;
        if (lines) lines->clear();
        for (;;) {
            while (!m_sock.canReadLine()) {
                if (m_sock.bytesAvailable() > kSmtpMaxReply) malformed(QStringLiteral("resposta longa demais"));
                if (deadline.hasExpired() || !m_sock.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                    fail(QStringLiteral("ler a resposta"));
            }
            const QByteArray raw = m_sock.readLine();
            total += raw.size();
            if (total > kSmtpMaxReply) malformed(QStringLiteral("resposta longa demais"));
            const QByteArray line = raw.trimmed();
            bool ok = false;
            const int code = line.left(3).toInt(&ok);
            if (!ok || code < 200 || code > 599 || (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
                malformed(QString::fromLatin1(line.left(80)));
            const QString text = QString::fromUtf8(line.mid(4));
            if (lines) *lines << text;
            m_lastReply = QString::number(code) + QLatin1Char(' ') + text;
            if (line.size() == 3 || line[3] == ' ') return code;
        }
    }

    void write(const QByteArray& data, const QString& step) {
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
        throw NetError(QStringLiteral("O servidor SMTP recusou %1: %2").arg(step, m_lastReply));
    }

    bool encrypted() const { return m_sock.isEncrypted(); }
    void startTls() {
        m_sock.startClientEncryption();
        if (!m_sock.waitForEncrypted(m_s.timeoutMs)) fail(QStringLiteral("iniciar a conexão segura"));
    }
    const QString& lastReply() const { return m_lastReply; }
    void quit() {
        if (m_sock.state() != QAbstractSocket::ConnectedState) return;
        m_sock.write("QUIT\r\n");
        m_sock.waitForBytesWritten(1000);
        m_sock.disconnectFromHost();
    }

private:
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

QStringList smtpExtensions(SmtpSession& session, const QByteArray& helo) {
    QStringList lines;
    try {
        session.command("EHLO " + helo, {250}, QStringLiteral("a apresentação (EHLO)"), &lines);
    } catch (const NetError&) {
        if (!session.lastReply().startsWith(QLatin1Char('5'))) throw;
        session.command("HELO " + helo, {250}, QStringLiteral("a apresentação (HELO)"));
        return {};
    }
    if (!lines.isEmpty()) lines.removeFirst();   // the greeting line
    for (QString& l : lines) l = l.trimmed().toUpper();
    return lines;
}

void smtpLogin(SmtpSession& session, const QStringList& extensions, const SmtpSettings& s) {
    if (!session.encrypted())
        throw NetError(QStringLiteral("O servidor SMTP não oferece conexão segura; a senha do e-mail não é enviada sem criptografia."));
    QStringList mechanisms;
    for (const QString& e : extensions)
        if (e.startsWith(QLatin1String("AUTH ")) || e.startsWith(QLatin1String("AUTH=")))
            mechanisms += e.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString refused = QStringLiteral("a autenticação (usuário ou senha do e-mail)");
    if (mechanisms.contains(QLatin1String("PLAIN"))) {
        const QByteArray token = QByteArray(1, '\0') + s.user.toUtf8() + QByteArray(1, '\0') + s.password.toUtf8();
        session.command("AUTH PLAIN " + token.toBase64(), {235}, refused);
    } else if (mechanisms.contains(QLatin1String("LOGIN"))) {
        session.command("AUTH LOGIN", {334}, refused);
        session.command(s.user.toUtf8().toBase64(), {334}, refused);
        session.command(s.password.toUtf8().toBase64(), {235}, refused);
    } else {
        throw NetError(QStringLiteral("O servidor SMTP não aceita autenticação PLAIN nem LOGIN."));
    }
}

}  // namespace

QStringList SmtpClient::splitAddresses(const QString& list) {
    QStringList out;
    for (const QString& part : list.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) out << part.trimmed();
    return out;
}

QByteArray SmtpClient::compose(const MailMessage& m, const QDateTime& date) {
    smtpCheckAddress(m.fromAddress);
    for (const QStringList* list : {&m.to, &m.cc, &m.bcc})
        for (const QString& a : *list) smtpCheckAddress(a);
    QByteArray out;
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "From: ";
    if (!m.fromName.trimmed().isEmpty()) {
        const QString name = m.fromName.trimmed();
        out += smtpAscii(name) ? "\"" + name.toLatin1().replace('"', "").replace('\\', "") + "\"" : smtpHeaderText(name);
        out += " ";
    }
    out += "<" + m.fromAddress.toLatin1() + ">\r\n";
    if (!m.to.isEmpty()) out += "To: " + m.to.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    if (!m.cc.isEmpty()) out += "Cc: " + m.cc.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    out += "Subject: " + smtpHeaderText(m.subject) + "\r\n";
    out += "Message-ID: <" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "." +
           QByteArray::number(date.toSecsSinceEpoch()) + "@" + m.fromAddress.section(QLatin1Char('@'), 1).toLatin1() +
           ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    const QByteArray bodyType = QByteArray(m.html ? "text/html" : "text/plain") + "; charset=UTF-8";
    const QByteArray body = smtpBase64Lines(smtpCrlf(m.body));
    if (m.attachments.isEmpty()) {
        out += "Content-Type: " + bodyType + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + body;
        return out;
    }
    const QByteArray boundary = smtpBoundary();
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\nContent-Type: " + bodyType + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + body;
    for (const MailAttachment& a : m.attachments) {
        QByteArray type = a.contentType;
        type.replace('\r', "").replace('\n', "");
        out += "--" + boundary + "\r\nContent-Type: " + type + "\r\nContent-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + smtpFileNameParam(a.fileName) + "\r\n\r\n";
        out += smtpBase64Lines(a.data);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

void SmtpClient::send(const MailMessage& message) {
    if (message.to.isEmpty() && message.cc.isEmpty() && message.bcc.isEmpty())
        throw NetError(QStringLiteral("Informe o destinatário do e-mail."));
    const QByteArray data = compose(message, QDateTime::currentDateTime());

    SmtpSession session(m_settings);
    session.connectToServer();
    if (session.reply() != 220)
        throw NetError(QStringLiteral("O servidor SMTP recusou a conexão: ") + session.lastReply());
    const QByteArray helo = (m_settings.heloName.isEmpty() ? QStringLiteral("localhost") : m_settings.heloName).toLatin1();
    QStringList ext = smtpExtensions(session, helo);
    if (m_settings.security == SmtpSettings::Security::StartTls && !session.encrypted() &&
        ext.contains(QLatin1String("STARTTLS"))) {
        session.command("STARTTLS", {220}, QStringLiteral("a conexão segura (STARTTLS)"));
        session.startTls();
        ext = smtpExtensions(session, helo);
    }
    if (!m_settings.user.isEmpty()) smtpLogin(session, ext, m_settings);

    session.command("MAIL FROM:<" + message.fromAddress.toLatin1() + ">", {250}, QStringLiteral("o remetente"));
    for (const QStringList* list : {&message.to, &message.cc, &message.bcc})
        for (const QString& a : *list)
            session.command("RCPT TO:<" + a.toLatin1() + ">", {250, 251}, QStringLiteral("o destinatário ") + a);
    session.command("DATA", {354}, QStringLiteral("a mensagem"));
    // Lines starting with a dot get another one; the text ends with a line holding one dot.
    QByteArray wire;
    wire.reserve(data.size() + 8);
    for (const QByteArray& line : data.split('\n')) {
        if (line.isEmpty()) continue;
        if (line.startsWith('.')) wire += '.';
        wire += line + '\n';
    }
    wire += ".\r\n";
    session.write(wire, QStringLiteral("enviar a mensagem"));
    if (session.reply() != 250)
        throw NetError(QStringLiteral("O servidor SMTP recusou a mensagem: ") + session.lastReply());
    session.quit();
}

}  // namespace zc::net
