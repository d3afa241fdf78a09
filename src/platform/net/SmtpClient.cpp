/*
 * Builds the MIME text of an outgoing mail and hands it to the delivery module. compose checks
 * every address, writes the headers (non-ASCII text as RFC 2047 encoded words) and a base64 body,
 * wrapping it in multipart/mixed only when there are attachments. send composes with the current
 * time, dot-stuffs and terminates the text, looks up the delivery entry point in the SMTP module
 * by name, and turns the error string it fills in into NetError.
 */
#include "platform/net/SmtpClient.h"

#include "platform/lazy/ProgramModule.h"
#include "platform/net/SmtpDelivery.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace zc::net {

namespace {

// True only for printable ASCII; a tab, a line break or any accented letter gives false.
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
    // A chunk holds at most 45 UTF-8 bytes: their base64 is 60 characters, plus the 12 of the
    // '=?UTF-8?B?' and '?=' wrapper makes 72, under the 75 limit. A surrogate pair is taken
    // together, so a 4-byte character never straddles two words.
    for (int i = 0; i < text.size(); ++i) {
        QString one(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size()) one += text[++i];
        const QByteArray bytes = one.toUtf8();
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
    }
    flush();
    // Joining with CRLF and a space folds a long subject onto continuation lines of the same
    // header.
    return words.join("\r\n ");
}

QByteArray smtpHeaderText(const QString& text) {
    // A line break here would start a new header line, so it is refused rather than encoded.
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
    // 76-character lines each ending in CRLF: 100 bytes give 136 base64 characters, sent as lines
    // of 76 and 60.
    for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray smtpCrlf(const QString& text) {
    QString t = text;
    // CRLF and a lone CR both become LF first, then every LF becomes CRLF, so 'a\r\nb\rc' ends as
    // three CRLF lines with no doubled CR.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toUtf8();
}

QByteArray smtpFileNameParam(const QString& name) {
    // Keeps only the last path part for either separator; a non-ASCII name goes as the
    // percent-encoded UTF-8 filename* form instead of a quoted one.
    QString clean = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    clean.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (clean.isEmpty()) clean = QStringLiteral("anexo");
    if (smtpAscii(clean)) return "filename=\"" + clean.toLatin1() + "\"";
    return "filename*=UTF-8''" + clean.toUtf8().toPercentEncoding();
}

QByteArray smtpBoundary() {
    // The '=_' prefix cannot appear in base64 text, whose alphabet has no '_', so no encoded line
    // can match the boundary.
    return "=_zc_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

}  // namespace

QStringList SmtpClient::splitAddresses(const QString& list) {
    QStringList out;
    for (const QString& part : list.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) out << part.trimmed();
    return out;
}

QByteArray SmtpClient::compose(const MailMessage& m, const QDateTime& date) {
    // Every address is checked before any output, so a bad one throws without a partial message.
    smtpCheckAddress(m.fromAddress);
    for (const QStringList* list : {&m.to, &m.cc, &m.bcc})
        for (const QString& a : *list) smtpCheckAddress(a);
    QByteArray out;
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "From: ";
    if (!m.fromName.trimmed().isEmpty()) {
        const QString name = m.fromName.trimmed();
        // An ASCII name is quoted after its quotes and backslashes are dropped; any other name
        // becomes encoded words.
        out += smtpAscii(name) ? "\"" + name.toLatin1().replace('"', "").replace('\\', "") + "\"" : smtpHeaderText(name);
        out += " ";
    }
    out += "<" + m.fromAddress.toLatin1() + ">\r\n";
    // Bcc never appears in the headers; those addresses reach the server only through the envelope
    // that send builds.
    if (!m.to.isEmpty()) out += "To: " + m.to.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    if (!m.cc.isEmpty()) out += "Cc: " + m.cc.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    out += "Subject: " + smtpHeaderText(m.subject) + "\r\n";
    out += "Message-ID: <" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "." +
           QByteArray::number(date.toSecsSinceEpoch()) + "@" + m.fromAddress.section(QLatin1Char('@'), 1).toLatin1() +
           ">\r\n";
    // Priority 3, or a value outside 1 to 5, writes no X-Priority header.
    if (m.priority >= 1 && m.priority <= 5 && m.priority != 3) out += "X-Priority: " + QByteArray::number(m.priority) + "\r\n";
    if (m.readReceipt) out += "Disposition-Notification-To: <" + m.fromAddress.toLatin1() + ">\r\n";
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
        // Line breaks are stripped from the caller's content type so it cannot add header lines.
        type.replace('\r', "").replace('\n', "");
        out += "--" + boundary + "\r\nContent-Type: " + type + "\r\nContent-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + smtpFileNameParam(a.fileName) + "\r\n\r\n";
        out += smtpBase64Lines(a.data);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

void SmtpClient::send(const MailMessage& message) {
    // Missing recipients are reported first, then compose errors, and only then a missing host.
    if (message.to.isEmpty() && message.cc.isEmpty() && message.bcc.isEmpty())
        throw NetError(QStringLiteral("Informe o destinatário do e-mail."));
    const QByteArray data = compose(message, QDateTime::currentDateTime());
    if (m_settings.host.trimmed().isEmpty()) throw NetError(QStringLiteral("Servidor SMTP não configurado no perfil do usuário."));

    QStringList recipients;
    for (const QStringList* list : {&message.to, &message.cc, &message.bcc}) recipients += *list;
    // Lines starting with a dot get another one; the text ends with a line holding one dot.
    QByteArray wire;
    wire.reserve(data.size() + 8);
    // compose ends every line in CRLF, so each piece keeps its CR and a blank line is '\r', not
    // empty; the only empty piece is the one after the final LF, so the blank line between headers
    // and body survives.
    for (const QByteArray& line : data.split('\n')) {
        if (line.isEmpty()) continue;
        if (line.startsWith('.')) wire += '.';
        wire += line + '\n';
    }
    wire += ".\r\n";

    // The conversation itself lives in a module of its own, opened on the first message.
    QString why;
    // The cast only works while zc_smtp_deliver's signature matches SmtpDeliverFn exactly; `why`
    // receives the reason when the module or symbol cannot be found.
    const auto deliver =
        reinterpret_cast<SmtpDeliverFn>(platform::ProgramModuleSymbol(kSmtpModule, kSmtpDeliverEntry, &why));
    if (!deliver) throw NetError(QStringLiteral("O envio de e-mail não está disponível: ") + why + QLatin1Char('.'));
    QString error;
    // An empty error after the call means the server took the message.
    deliver(m_settings, message.fromAddress.toLatin1(), recipients, wire, error);
    if (!error.isEmpty()) throw NetError(error);
}

}  // namespace zc::net
