// Mailing the slips of a run: one PDF per customer, listed and sent through the local SMTP server; a
// customer without an address is reported as not sent, the slip address is preferred.
#include "SlipFixture.h"

#include "SmtpTestServer.h"
#include "boletos/forms/FrmBol.h"
#include "boletos/forms/FrmEmailBol.h"
#include "boletos/forms/FrmImpBolAv.h"
#include "orders/forms/FrmEmail.h"
#include "core/widgets/Messages.h"
#include "platform/crypto/SecretBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSslConfiguration>

using namespace zc;
using namespace zc::boletos;
using zc::test::SmtpTestServer;

namespace {

// Makes the default SSL configuration trust the SMTP test server's certificate for the length of
// each test.
class SlipMailScreensTest : public test::SlipScreenTest {
protected:
    void SetUp() override {
        SlipScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        // The saved configuration is restored in TearDown, so later tests do not inherit the added
        // certificate.
        m_savedSsl = c;
        c.addCaCertificate(SmtpTestServer::certificate());
        QSslConfiguration::setDefaultConfiguration(c);
    }
    void TearDown() override {
        QSslConfiguration::setDefaultConfiguration(m_savedSsl);
        SlipScreenTest::TearDown();
    }
    QSslConfiguration m_savedSsl;
};

// The text of the first part of a received message (the body; attachments follow it).
static QString firstPartText(const QString& message) {
    const QString mark = QStringLiteral("Content-Transfer-Encoding: base64\r\n\r\n");
    const qsizetype from = message.indexOf(mark);
    if (from < 0) return {};
    const qsizetype start = from + mark.size();
    // The body part ends at the next MIME boundary line. If no boundary follows, the rest of the
    // message is taken.
    qsizetype end = message.indexOf(QStringLiteral("\r\n--"), start);
    if (end < 0) end = message.size();
    QString b64 = message.mid(start, end - start);
    // The encoded body is wrapped over CRLF lines, and the breaks are removed so that only base64
    // text is decoded.
    b64.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return QString::fromUtf8(QByteArray::fromBase64(b64.toLatin1()));
}

TEST_P(SlipMailScreensTest, EachCustomersSlipsMailedAsOnePdf) {
    SmtpTestServer srv;
    // The mail password is encrypted with the key file in the test folder. That folder is also the
    // session's Dirdados, so the application can decrypt the stored senhaemail.
    const QString sealed = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(tempPath() + QLatin1Char('/')))
                               .encrypt(QStringLiteral("s3nh@ forte"));
    conn().execute("UPDATE us SET email = 'vendas@livraria.com.br', servsmtp = '127.0.0.1', portasmtp = :p, ssl = 0, "
                   "userid = 'vendas@livraria.com.br', senhaemail = :s WHERE nome = 'ANA'",
                   {{":p", srv.port()}, {":s", sealed}});
    // Customer 000100 has both a general address and a slip address. The mail must go to the slip
    // address.
    conn().execute("UPDATE cliforn SET email = 'geral@silva.com.br', emailbol = 'boletos@silva.com.br', cgc = '11144477735' "
                   "WHERE codigo = '000100'");
    // The second customer has no e-mail address at all, so its slips can only be reported as not
    // sent.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cgc) VALUES ('000200', 'C', 'Maria Leitora', 'SP', "
                   "'52998224725')");
    saveSlipSale();
    // Moving the second sale's receivables to customer 000200 gives the run two customers with
    // three slips each.
    const int other = saveSlipSale();
    conn().execute("UPDATE movfin SET cliforn = '000200' WHERE nped = :n", {{":n", other}});
    auto main = mainWindow();
    core::MessageCapture messages;

    withScreen<TFrmBol>(*main, "aBol_Geral", [&](TFrmBol& f) {
        f.CkTodos->setChecked(true);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        QTest::mouseClick(f.BtnAgrupar, Qt::LeftButton);
        // Six lines: three instalments for each of the two sales.
        ASSERT_EQ(f.lines().size(), 6);
        chooseAccount(f.CbBanco, "237/09");
        QTest::mouseClick(f.BtnTodos, Qt::LeftButton);
        ASSERT_TRUE(f.BtnEmail->isEnabled());
        bool listed = false;
        onModal<TFrmEmailBol>([&](TFrmEmailBol& l) {
            listed = true;
            ASSERT_EQ(l.rows().size(), 2);
            EXPECT_EQ(l.LblEnviar->text(), "Enviar: 2");
            EXPECT_EQ(l.rows()[0].assin, "boletos@silva.com.br");
            EXPECT_EQ(l.rows()[0].nped, 3);
            EXPECT_TRUE(QFile::exists(tempPath() + "/boletos/" + l.rows()[0].endereco)) << l.rows()[0].endereco.toStdString();
            QTest::mouseClick(l.BtnEnviar, Qt::LeftButton);
            // One customer is sent to and the one without an address is not, which gives the
            // counts 1 and 1.
            EXPECT_EQ(messages.lastText(), "Emails Enviados: 1  Não Enviados: 1");
            EXPECT_EQ(l.rows()[0].nf, "E");
            EXPECT_EQ(l.rows()[1].nf, "R");
            // With every mark cleared, "Enviar" does nothing.
            QTest::mouseClick(l.BtnEnviar, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), "Emails Enviados: 1  Não Enviados: 1");
            l.close();
        });
        QTest::mouseClick(f.BtnEmail, Qt::LeftButton);
        EXPECT_TRUE(listed);
    });
    // Only the customer with an address reaches the server, and that customer's slips are joined
    // into a single message.
    ASSERT_EQ(srv.messages().size(), 1);
    EXPECT_TRUE(srv.commands().contains("RCPT TO:<boletos@silva.com.br>")) << srv.commands().join(" | ").toStdString();
    EXPECT_TRUE(srv.messages().first().contains("application/pdf"));
    EXPECT_TRUE(firstPartText(srv.messages().first()).contains("Seguem anexos os boletos bancários, conforme negociação efetuada."))
        << firstPartText(srv.messages().first()).toStdString();
    EXPECT_EQ(conn().scalar("SELECT nf FROM maladir WHERE codigo = '000200'").toString(), "R");
    // Every slip of the run now carries its number.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE fpg = 'BR' AND COALESCE(nrobanco, '') = ''").toInt(), 0);
}

TEST_P(SlipMailScreensTest, SlipsOfAnOrderMailedToTheCustomersSlipAddress) {
    SmtpTestServer srv;
    const QString sealed = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(tempPath() + QLatin1Char('/')))
                               .encrypt(QStringLiteral("s3nh@ forte"));
    conn().execute("UPDATE us SET email = 'vendas@livraria.com.br', servsmtp = '127.0.0.1', portasmtp = :p, ssl = 0, "
                   "userid = 'vendas@livraria.com.br', senhaemail = :s WHERE nome = 'ANA'",
                   {{":p", srv.port()}, {":s", sealed}});
    conn().execute("UPDATE cliforn SET email = 'geral@silva.com.br', emailbol = 'boletos@silva.com.br' WHERE codigo = '000100'");
    const int sale = saveSlipSale();
    // The company phones are set after the sale is saved but before the window opens. The last
    // body line is built from them.
    conn().execute("UPDATE empresa SET telres = '(11) 3333-0001', telcom = '(11) 3333-0002'");
    const QString telres = "(11) 3333-0001", telcom = "(11) 3333-0002";
    auto main = mainWindow();
    core::MessageCapture messages;
    withScreen<TFrmImpBolAv>(*main, "aBol_Avulso", [&](TFrmImpBolAv& f) {
        QTest::keyClicks(f.Ped, QString::number(sale));
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        QTest::mouseClick(f.BtnTodos, Qt::LeftButton);
        chooseAccount(f.CbBanco, "237/09");
        bool opened = false;
        onModal<orders::TFrmEmail>([&](orders::TFrmEmail& d) {
            opened = true;
            EXPECT_EQ(d.Emailto->text(), "boletos@silva.com.br");
            EXPECT_EQ(d.EdAssunto->text(), "Boletos Livraria Modelo - Cliente: 000100");
            EXPECT_EQ(d.Anexos.size(), 1);
            const QStringList body = d.MemoEmail->toPlainText().split(QLatin1Char('\n'));
            // Ten lines are expected, and only the fixed lines are compared by index.
            ASSERT_EQ(body.size(), 10) << d.MemoEmail->toPlainText().toStdString();
            EXPECT_EQ(body[0], "Prezado Cliente,");
            EXPECT_EQ(body[2], "Seguem anexos os boletos bancários, conforme negociação efetuada.");
            EXPECT_EQ(body[4], "Favor confirmar o recebimento desse e-mail.");
            EXPECT_EQ(body[8], "Livraria Modelo");
            EXPECT_EQ(body[9], "Fone: " + telres + " " + telcom);
            QTest::keyClicks(d.BccTo, "Gerencia@Livraria.com.br");
            // The address is typed in mixed case but is read back in lower case.
            EXPECT_EQ(d.BccTo->text(), "gerencia@livraria.com.br");
            EXPECT_EQ(d.cboPriority->currentText(), "Normal");
            d.cboPriority->setCurrentIndex(0);
            // Toggling the read-receipt box by key must add a Disposition-Notification-To header
            // carrying the sender's address.
            QTest::keyClick(d.chkReturnReciept, Qt::Key_Space);
            EXPECT_TRUE(d.chkReturnReciept->isChecked());
            QTest::mouseClick(d.BtnEnviar, Qt::LeftButton);
            EXPECT_TRUE(d.Enviou) << d.lastError().toStdString();
            // The dialog may already have closed itself after sending, so it is closed only if it
            // is still visible.
            if (d.isVisible()) d.close();
        });
        QTest::mouseClick(f.BtnEmail, Qt::LeftButton);
        EXPECT_TRUE(opened);
    });
    ASSERT_EQ(srv.messages().size(), 1);
    EXPECT_TRUE(srv.messages().first().contains("application/pdf"));
    // The blind copy is a recipient of the conversation and is named in no header.
    EXPECT_TRUE(srv.commands().contains("RCPT TO:<gerencia@livraria.com.br>")) << srv.commands().join(" | ").toStdString();
    EXPECT_FALSE(srv.messages().first().contains("gerencia@livraria.com.br"));
    EXPECT_TRUE(srv.messages().first().contains("X-Priority: 1\r\n"));
    EXPECT_TRUE(srv.messages().first().contains("Disposition-Notification-To: <vendas@livraria.com.br>\r\n"));
}

ZC_DB_TEST_SUITE(SlipMailScreensTest);

}  // namespace
