// The texts of the e-mails of a correction letter and of a cancellation, sent through a local SMTP
// server as the fiscal document screens send them.
#include "shell/ShellFixture.h"

#include "SmtpTestServer.h"
#include "core/widgets/Messages.h"
#include "orders/forms/FiscalDocumentEmail.h"

#include <QDir>
#include <QSslCertificate>
#include <QFile>
#include <gtest/gtest.h>

using namespace zc;
using zc::test::SmtpTestServer;

class FiscalEventMailTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The phone number stored here is expected at the end of the cancellation e-mail.
        conn().execute("INSERT INTO empresa (filial, nome, telcom) VALUES ('01', 'Livraria Central', '11 3333-4444')");
        ctx = context();
        QFile f(QDir(tempPath()).filePath("evento.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The attachment only has to exist; both e-mails send it.
        f.write("<evento/>");
    }
    net::MailAccount account(int port) const {
        net::MailAccount a;
        a.address = "vendas@livraria.com.br";
        a.smtp.host = "127.0.0.1";
        a.smtp.port = port;
        a.smtp.user = "vendas@livraria.com.br";
        a.smtp.password = "s3nh@ forte";
        // Points at the local test server and trusts that server's certificate, given as PEM.
        a.smtp.caCertificates = {SmtpTestServer::certificate().toPem()};
        return a;
    }
    // The message as received, its transfer encodings undone well enough to find the text.
    static QString decoded(const QString& wire) {
        QString out = wire;
        for (const QString& part : wire.split("\r\n\r\n")) {
            // Every block separated by a blank line is also appended base64-decoded. The raw text
            // is kept as well, so a search matches either form.
            const QByteArray b = QByteArray::fromBase64(part.simplified().remove(' ').toLatin1());
            if (!b.isEmpty()) out += QString::fromUtf8(b);
        }
        return out;
    }
    std::unique_ptr<core::AppContext> ctx;
    core::MessageCapture messages;
};

TEST_P(FiscalEventMailTest, CorrectionLetterAndCancellationTexts) {
    SmtpTestServer srv;
    // The key is 44 digits long.
    const QString key = "35250312345678000190550010000000771000000770";
    invoicing::TFrmNFE::EmailDocumentoFiscal e;
    e.Emailto = "cliente@escola.com.br";
    e.EdAssunto = "Carta de Correção Eletrônica: 77 - Livraria Central";
    e.Anexos = {QDir(tempPath()).filePath("evento.xml")};
    e.MostraMsg = false;
    // The same request is sent twice, first as Carta and then as Canc, so the server holds exactly
    // two messages in that order.
    e.Evento = "Carta";
    e.NF = "77";
    e.Serie = "1";
    e.Chave = key;
    e.Correcao = "Endereço de entrega: Rua das Flores, 10";
    ASSERT_TRUE(orders::SendFiscalDocumentEmail(*ctx, account(srv.port()), e));
    e.Evento = "Canc";
    // The key carries a file suffix here. The expectations below require the mail text to show the
    // bare key without "-Canc.XML".
    e.Chave = key + "-Canc.XML";
    ASSERT_TRUE(orders::SendFiscalDocumentEmail(*ctx, account(srv.port()), e));
    ASSERT_EQ(srv.messages().size(), 2);
    const QString carta = decoded(srv.messages().at(0)), canc = decoded(srv.messages().at(1));
    EXPECT_TRUE(carta.contains("Seguem anexos os arquivos da Carta de Correção Eletrônica referente a Nota Fiscal 77/Série 1 e Chave de "
                               "Acesso " + key + " da Livraria Central"));
    EXPECT_TRUE(carta.contains("Correção efetuada:"));
    EXPECT_TRUE(carta.contains("Endereço de entrega: Rua das Flores, 10"));
    EXPECT_TRUE(carta.contains("evento.xml"));
    EXPECT_TRUE(canc.contains("Seguem anexos os arquivos do Cancelamento referente a Nota Fiscal 77/Série 1 e Chave de Acesso " + key +
                              " da Livraria Central"));
    EXPECT_FALSE(canc.contains("-Canc.XML da"));
    EXPECT_TRUE(canc.contains("Fone: 11 3333-4444"));
}

ZC_DB_TEST_SUITE(FiscalEventMailTest);
