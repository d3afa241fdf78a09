/*
 * Tests the SMTP client end to end against SmtpTestServer, a local server on its own thread that
 * records each command and stores each message it accepts. Each test builds settings and a message
 * through the helpers below, calls SmtpClient::send through sendError, and then checks the
 * server's record: commands in order, the logged-in user and the received text. Every failure is
 * expected as a NetError whose Portuguese message names what went wrong. The static helpers
 * compose and splitAddresses are checked directly, and the last test checks the loading of the
 * delivery module beside the program.
 */
#include "SmtpTestServer.h"
#include "platform/lazy/ProgramModule.h"
#include "platform/net/SmtpClient.h"
#include "platform/net/SmtpDelivery.h"

#include <QSslCertificate>
#include <QTcpServer>
#include <gtest/gtest.h>

using zc::net::MailAttachment;
using zc::net::MailMessage;
using zc::net::NetError;
using zc::net::SmtpClient;
using zc::net::SmtpSettings;
using zc::test::SmtpTestServer;

namespace {

// Builds settings that pass the fake server's login. With trustServer set, the server's
// certificate becomes the only extra CA, so the TLS handshake succeeds; with it cleared, the
// client has no reason to trust that certificate.
SmtpSettings settingsFor(const SmtpTestServer& srv, bool trustServer = true) {
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = srv.port();
    s.user = QStringLiteral("vendas@livraria.com.br");
    s.password = QStringLiteral("s3nh@ forte");
    s.timeoutMs = 3000;
    if (trustServer) s.caCertificates << SmtpTestServer::certificate().toPem();
    return s;
}

// The accented sender name and subject force header encoding. The body's line starting with a dot
// checks that dot-stuffing is undone, because the server strips one leading dot per line.
MailMessage orderMail() {
    MailMessage m;
    m.fromAddress = QStringLiteral("vendas@livraria.com.br");
    m.fromName = QStringLiteral("Livraria São José");
    m.to = {QStringLiteral("compras@cliente.com.br")};
    m.cc = {QStringLiteral("gerente@livraria.com.br")};
    m.subject = QStringLiteral("Orçamento Nº: 1234 - Ação de leitura");
    m.body = QStringLiteral("Segue o orçamento.\n.linha que começa com ponto\nObrigado.");
    return m;
}

// Sends on a fresh client and turns the outcome into a string: empty on success, otherwise the
// NetError's message. Tests can then compare errors as text.
QString sendError(const SmtpSettings& s, const MailMessage& m) {
    try {
        SmtpClient(s).send(m);
    } catch (const NetError& e) {
        return e.message();
    }
    return {};
}

// The decoded body of a single-part message as received.
QString receivedBody(const QString& wire) {
    // Assumes the headers end at the first blank line and the body is one base64 block, as in a
    // single-part message.
    const qsizetype at = wire.indexOf(QStringLiteral("\r\n\r\n"));
    return QString::fromUtf8(QByteArray::fromBase64(wire.mid(at + 4).toLatin1()));
}

}  // namespace

TEST(SmtpClient, StartTlsThenAuthPlainDeliversTheMessage) {
    SmtpTestServer srv;
    // Default options offer STARTTLS and both AUTH mechanisms, so a successful send must upgrade
    // before logging in.
    ASSERT_EQ(sendError(settingsFor(srv), orderMail()), QString());
    const QStringList cmds = srv.commands();
    const qsizetype tls = cmds.indexOf(QStringLiteral("STARTTLS"));
    ASSERT_GE(tls, 0);
    // The server records every AUTH line as the verb, the mechanism and "***". Finding "AUTH PLAIN
    // ***" after STARTTLS proves the login took place inside TLS.
    EXPECT_GT(cmds.indexOf(QStringLiteral("AUTH PLAIN ***")), tls);
    EXPECT_FALSE(srv.sawAuthInClear());
    EXPECT_EQ(srv.loggedUser(), QStringLiteral("vendas@livraria.com.br"));
    EXPECT_TRUE(cmds.contains(QStringLiteral("RCPT TO:<compras@cliente.com.br>")));
    EXPECT_TRUE(cmds.contains(QStringLiteral("RCPT TO:<gerente@livraria.com.br>")));
    ASSERT_EQ(srv.messages().size(), 1);
    const QString wire = srv.messages().front();
    // The subject has non-ASCII characters, so it must travel as a UTF-8 base64 encoded word.
    EXPECT_TRUE(wire.contains(QStringLiteral("Subject: =?UTF-8?B?")));
    EXPECT_TRUE(wire.contains(QStringLiteral("To: compras@cliente.com.br\r\n")));
    // The body's "\n" breaks come back as "\r\n", and the line starting with a dot arrives
    // unchanged after the server's unstuffing.
    EXPECT_EQ(receivedBody(wire), QStringLiteral("Segue o orçamento.\r\n.linha que começa com ponto\r\nObrigado."));
}

TEST(SmtpClient, ImplicitTlsWithAuthLoginAndAnAttachment) {
    SmtpTestServer::Options o;
    o.implicitTls = true;
    o.startTls = false;
    o.authMechanisms = {QStringLiteral("LOGIN")};
    SmtpTestServer srv(o);
    SmtpSettings s = settingsFor(srv);
    // Security::Tls is needed to match the server's implicitTls, which starts the handshake before
    // the greeting.
    s.security = SmtpSettings::Security::Tls;
    MailMessage m = orderMail();
    m.html = true;
    m.attachments << MailAttachment{QStringLiteral("../Orçamento 1234.pdf"), "application/pdf", QByteArray("%PDF-1.4 ...")};
    ASSERT_EQ(sendError(s, m), QString());
    EXPECT_EQ(srv.loggedUser(), s.user);
    const QString wire = srv.messages().value(0);
    EXPECT_TRUE(wire.contains(QStringLiteral("multipart/mixed")));
    EXPECT_TRUE(wire.contains(QStringLiteral("Content-Type: text/html; charset=UTF-8")));
    // The name keeps no folder and travels encoded.
    EXPECT_TRUE(wire.contains(QStringLiteral("filename*=UTF-8''Or%C3%A7amento%201234.pdf")));
    // The attachment is short enough that its base64 fits on one line, so a plain substring search
    // finds it.
    EXPECT_TRUE(wire.contains(QString::fromLatin1(QByteArray("%PDF-1.4 ...").toBase64())));
}

// Whatever the server does wrong, the caller gets a message saying what, and nothing hangs.
TEST(SmtpClient, ServerFaultsAreReported) {
    struct Case {
        SmtpTestServer::Fault fault;
        const char* expected;
    };
    const Case cases[] = {
        {SmtpTestServer::Fault::SlowGreeting, "não respondeu a tempo"},
        {SmtpTestServer::Fault::DropAfterEhlo, "encerrou a conexão"},
        {SmtpTestServer::Fault::MalformedGreeting, "Resposta inválida do servidor SMTP"},
        {SmtpTestServer::Fault::RejectRecipient, "recusou o destinatário compras@cliente.com.br: 550"},
        {SmtpTestServer::Fault::RejectMessage, "recusou a mensagem: 554"},
    };
    for (const Case& c : cases) {
        SmtpTestServer::Options o;
        o.fault = c.fault;
        // Only SlowGreeting uses slowMs. Its 800 ms delay exceeds the 300 ms time-out set below,
        // and every other fault gets 3000 ms so that only the injected fault can cause the
        // failure.
        o.slowMs = 800;
        SmtpTestServer srv(o);
        SmtpSettings s = settingsFor(srv);
        s.timeoutMs = 300;
        if (c.fault != SmtpTestServer::Fault::SlowGreeting) s.timeoutMs = 3000;
        const QString err = sendError(s, orderMail());
        // The fault's number is printed so a failing case can be identified.
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.expected))) << int(c.fault) << ": " << err.toStdString();
    }
}

TEST(SmtpClient, RefusedConnectionWrongPasswordAndUntrustedServer) {
    // Binds a probe to any free port and closes it when the block ends, so nothing listens on the
    // port that was just free.
    int closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    SmtpSettings refused;
    refused.host = QStringLiteral("127.0.0.1");
    refused.port = closedPort;
    refused.timeoutMs = 2000;
    EXPECT_TRUE(sendError(refused, orderMail()).contains(QStringLiteral("recusou a conexão")));

    SmtpTestServer srv;
    SmtpSettings wrong = settingsFor(srv);
    wrong.password = QStringLiteral("errada");
    const QString err = sendError(wrong, orderMail());
    EXPECT_TRUE(err.contains(QStringLiteral("usuário ou senha"))) << err.toStdString();
    // The error must not echo the password.
    EXPECT_FALSE(err.contains(QStringLiteral("errada")));
    EXPECT_TRUE(srv.messages().isEmpty());

    // A certificate nobody vouches for stops the send before the password leaves.
    SmtpTestServer other;
    // Without the server's certificate among the trusted CAs, the handshake after STARTTLS fails.
    const QString untrusted = sendError(settingsFor(other, false), orderMail());
    EXPECT_TRUE(untrusted.contains(QStringLiteral("Falha na conexão segura"))) << untrusted.toStdString();
    EXPECT_FALSE(other.commands().contains(QStringLiteral("AUTH PLAIN ***")));
}

// With STARTTLS off, the server stays plain text. The client must refuse to send the credentials
// rather than fall back to clear text.
TEST(SmtpClient, PasswordNeverSentWithoutEncryption) {
    SmtpTestServer::Options o;
    o.startTls = false;
    SmtpTestServer srv(o);
    const QString err = sendError(settingsFor(srv), orderMail());
    EXPECT_TRUE(err.contains(QStringLiteral("não é enviada sem criptografia"))) << err.toStdString();
    EXPECT_FALSE(srv.sawAuthInClear());

    // Without a login the plain server delivers.
    SmtpSettings anonymous = settingsFor(srv);
    anonymous.user.clear();
    EXPECT_EQ(sendError(anonymous, orderMail()), QString());
    // Only one message arrives: the first send stopped before logging in, and the anonymous one
    // needs no AUTH, so it goes through on the plain connection.
    EXPECT_EQ(srv.messages().size(), 1);
}

TEST(SmtpClient, AddressesAndHeadersCannotBeForged) {
    // A fixed time keeps compose independent of the clock.
    const QDateTime when(QDate(2026, 3, 5), QTime(10, 0));
    // Each entry spoils one field: CR/LF in an address or the subject that would inject a header
    // or an SMTP command, and a sender without "@". compose must reject every one.
    const std::vector<std::function<void(MailMessage&)>> bad = {
        [](MailMessage& m) { m.to = {QStringLiteral("a@b.com\r\nBcc: x@y.com")}; },
        [](MailMessage& m) { m.to = {QStringLiteral("a@b.com>\r\nRCPT TO:<x@y.com")}; },
        [](MailMessage& m) { m.subject = QStringLiteral("Pedido\r\nBcc: x@y.com"); },
        [](MailMessage& m) { m.fromAddress = QStringLiteral("sem-arroba"); },
    };
    for (const auto& spoil : bad) {
        MailMessage m = orderMail();
        spoil(m);
        EXPECT_THROW(SmtpClient::compose(m, when), NetError);
    }
    // Both ";" and "," separate addresses, spaces are trimmed and empty pieces are dropped.
    EXPECT_EQ(SmtpClient::splitAddresses(QStringLiteral(" a@b.com; c@d.com.br , ;")),
              (QStringList{QStringLiteral("a@b.com"), QStringLiteral("c@d.com.br")}));
    MailMessage none = orderMail();
    none.to.clear();
    none.cc.clear();
    // Even with empty settings, the missing recipient is the reported error.
    EXPECT_TRUE(sendError(SmtpSettings{}, none).contains(QStringLiteral("destinatário")));
}

// The conversation is a module beside the program, opened on the first message: found from a test
// run in the build folder, and a missing module or entry is told in Portuguese, never a crash.
TEST(SmtpClient, DeliveryModuleIsFoundAndItsAbsenceIsExplained) {
    using zc::platform::ProgramModuleSymbol;
    QString why;
    // ProgramModuleSymbol returns null on failure and puts the reason in why, which is printed
    // here if the real module is not found.
    EXPECT_NE(ProgramModuleSymbol(zc::net::kSmtpModule, zc::net::kSmtpDeliverEntry, &why), nullptr) << why.toStdString();
    EXPECT_FALSE(zc::platform::ProgramModulePath(QString::fromLatin1(zc::net::kSmtpModule)).isEmpty());

    // An absent module gives null and a message naming it.
    EXPECT_EQ(ProgramModuleSymbol("libzc_ausente.so", zc::net::kSmtpDeliverEntry, &why), nullptr);
    EXPECT_EQ(why, QStringLiteral("o módulo libzc_ausente.so não foi encontrado junto ao programa"));
    // A present module without the named entry gives a different message.
    EXPECT_EQ(ProgramModuleSymbol(zc::net::kSmtpModule, "zc_smtp_inexistente", &why), nullptr);
    EXPECT_TRUE(why.contains(QStringLiteral("não pôde ser usado"))) << why.toStdString();
}
