// A saved counter document sent by e-mail from its "E-mail" button, in the user's name, through a
// local SMTP server; the SMTP password comes sealed from the user's row.
#include "CounterE2EFixture.h"
#include "SmtpTestServer.h"

#include "core/widgets/QuantityEdit.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmEmail.h"
#include "orders/forms/FrmPickParty.h"
#include "platform/crypto/SecretBox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QSslConfiguration>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using zc::test::SmtpTestServer;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// Adds two things to the counter fixture: the local SMTP server's certificate is trusted for the
// whole test, and customer 000100, the one the fixture's customer picker returns, gets an e-mail
// address that the mail dialog fills in as the recipient.
class CounterMailTest : public zc::test::CounterE2ETest {
protected:
    void SetUp() override {
        CounterE2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The local server's certificate is trusted as a real one would be.
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        // The prior default SSL configuration is kept so TearDown can restore it; otherwise later
        // tests sharing the process would still trust the test certificate.
        m_savedSsl = c;
        c.addCaCertificate(SmtpTestServer::certificate());
        QSslConfiguration::setDefaultConfiguration(c);
        conn().execute("UPDATE cliforn SET email = 'ana@leitora.com.br' WHERE codigo = '000100'");
    }
    // The SSL default is restored before the base TearDown, which bumps the modal-answer
    // generation and destroys the main window.
    void TearDown() override {
        QSslConfiguration::setDefaultConfiguration(m_savedSsl);
        CounterE2ETest::TearDown();
    }
    void configureMail(int port) {
        const QString sealed = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(tempPath() + QLatin1Char('/')))
                                   .encrypt(QStringLiteral("s3nh@ forte"));
        conn().execute("UPDATE us SET email = 'vendas@livraria.com.br', nome_email = 'Maria Souza', servsmtp = '127.0.0.1', "
                       "portasmtp = :p, ssl = 0, userid = 'vendas@livraria.com.br', senhaemail = :s WHERE nome = 'MARIA'",
                       {{":p", port}, {":s", sealed}});
    }

    QSslConfiguration m_savedSsl;
};

// Covers the whole route. E-mail is refused before saving and refused again without an account;
// once configured, it sends through the dialog. Answering yes to "Considerar Enviado?" closes the
// form and marks the order sent.
TEST_P(CounterMailTest, SavedReservationSentByMailThenMarkedSent) {
    SmtpTestServer srv;
    logIn(QStringLiteral("Tamblor"));
    fromMenu("aReserva", [this, &srv](TFrmPed* f) {
        QTest::mouseClick(f->BtnCF, Qt::LeftButton);
        addByCode(f, "000020", 2);
        ASSERT_TRUE(f->BtnEmail->isVisible());
        QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
        // Right after an item is added, the order is still unsaved, so the button only warns.
        EXPECT_EQ(messages.lastText(), QStringLiteral("Você deve gravar os dados antes de enviar"));
        // Answers are taken in the order the questions come, so the save raises exactly these two.
        messages.answers = {true, false};   // items without discount: go on; "Considerar Enviado?": no
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        ASSERT_TRUE(f->isVisible());
        const QString nped = f->LblNPed->text();

        // No mail account yet: the user is told where to set it, nothing opens.
        QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().contains(QStringLiteral("Email Usuário"))) << messages.lastText().toStdString();

        // The account is configured only now, so the click above hit the missing-account message.
        configureMail(srv.port());
        bool opened = false;
        // The answer is scheduled before the click because the dialog is modal and the click does
        // not return until it closes.
        whenModal<TFrmEmail>([&opened, nped](TFrmEmail* d) {
            opened = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Envio de E-mail"));
            EXPECT_EQ(d->LblOp->text(), QStringLiteral("Reserva:"));
            EXPECT_TRUE(d->LblDescricao->text().startsWith(nped + QStringLiteral(" - ")));
            EXPECT_EQ(d->Emailto->text(), QStringLiteral("ana@leitora.com.br"));
            typeInto(d->CopiaTo, QStringLiteral("gerente@livraria.com.br"));
            QTest::mouseClick(d->BtnEnviar, Qt::LeftButton);
        });
        messages.answers = {true};   // "Considerar Enviado?": yes
        QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    // These checks run after fromMenu has closed the form and the server has received everything.
    ASSERT_EQ(srv.messages().size(), 1);
    EXPECT_EQ(srv.loggedUser(), QStringLiteral("vendas@livraria.com.br"));
    EXPECT_TRUE(srv.commands().contains(QStringLiteral("RCPT TO:<ana@leitora.com.br>")));
    EXPECT_TRUE(srv.commands().contains(QStringLiteral("RCPT TO:<gerente@livraria.com.br>")));
    const QString wire = srv.messages().front();
    // The body is taken as everything after the first blank line and decoded as base64 into HTML.
    const QString html = QString::fromUtf8(QByteArray::fromBase64(wire.mid(wire.indexOf("\r\n\r\n") + 4).toLatin1()));
    EXPECT_TRUE(html.contains(QStringLiteral("DOM CASMURRO"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Maria Souza")));
    // The newest reservation is the one just saved. "E" in env marks it sent. The two copies of
    // 000020 stay reserved in branch 001.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctrped WHERE op = 'R'").toInt();
    EXPECT_EQ(conn().scalar("SELECT env FROM ctrped WHERE nped = :n", {{":n", nped}}).toString(), "E");
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000020' AND filial = '001'"), 2);
}

// A server that turns the message down: the user reads why, the form stays and nothing is marked sent.
TEST_P(CounterMailTest, RefusedMailLeavesTheDocumentUnsent) {
    // The server rejects the recipient, so the reply the user is shown carries a 550 code.
    SmtpTestServer::Options o;
    o.fault = SmtpTestServer::Fault::RejectRecipient;
    SmtpTestServer srv(o);
    logIn(QStringLiteral("Tamblor"));
    configureMail(srv.port());
    fromMenu("aReserva", [this](TFrmPed* f) {
        QTest::mouseClick(f->BtnCF, Qt::LeftButton);
        addByCode(f, "000020", 1);
        messages.answers = {true, false};
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        ASSERT_TRUE(f->isVisible());
        // The dialog stays open after the failure, so the test closes it with BtnCancelar.
        whenModal<TFrmEmail>([this](TFrmEmail* d) {
            QTest::mouseClick(d->BtnEnviar, Qt::LeftButton);
            EXPECT_TRUE(messages.lastText().contains(QStringLiteral("550"))) << messages.lastText().toStdString();
            EXPECT_TRUE(d->isVisible());
            QTest::mouseClick(d->BtnCancelar, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        f->BtnGravar->setEnabled(false);
    });
    // env stays blank; trimmed() accepts either an empty or a space-filled column.
    EXPECT_TRUE(conn().scalar("SELECT env FROM ctrped WHERE op = 'R'").toString().trimmed().isEmpty());
}

// A supplier that takes orders through EDI is not mailed: until that route is connected the button
// stays visible and disabled, saying why; a supplier without it is mailed.
TEST_P(CounterMailTest, SupplierOnEdiKeepsTheSendButtonDisabled) {
    // ED0001 names an EDI code and ED0002 has none, so only the first should block mailing.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cgc, edi) VALUES "
                   "('ED0001', 'F', 'EDITORA UM', 'SP', '11222333000181', 'BOOKINFO'), "
                   "('ED0002', 'F', 'EDITORA DOIS', 'SP', '11222333000262', NULL)");
    // This row links code BOOKINFO to branch 001 with comprador set.
    conn().execute("INSERT INTO edi (filial, cod_edi, comprador) VALUES ('001', 'BOOKINFO', 1)");
    logIn(QStringLiteral("Tamblor"));
    // Schedules the answer to the party picker and then opens it with BtnFF. The typed filter must
    // leave exactly one row before OK is pressed.
    const auto pick = [](TFrmPed* f, const QString& name) {
        whenModal<TFrmPickParty>([name](TFrmPickParty* d) {
            QTest::keyClicks(d->EdtPesq, name);
            ASSERT_EQ(d->Grid->rowCount(), 1);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnFF, Qt::LeftButton);
    };
    // Each fromMenu opens a fresh counter form, so the two suppliers are checked independently.
    fromMenu("aPedFF", [&pick](TFrmPed* f) {
        pick(f, QStringLiteral("UM"));
        ASSERT_EQ(f->vCF, QStringLiteral("ED0001"));
        EXPECT_TRUE(f->BtnEmail->isVisible());
        EXPECT_FALSE(f->BtnEmail->isEnabled());
        EXPECT_EQ(f->BtnEmail->toolTip(), QStringLiteral("Disponível com o envio de pedidos pelo EDI"));
    });
    fromMenu("aPedFF", [&pick](TFrmPed* f) {
        pick(f, QStringLiteral("DOIS"));
        ASSERT_EQ(f->vCF, QStringLiteral("ED0002"));
        EXPECT_TRUE(f->BtnEmail->isEnabled());
    });
}

// TEST_P cases run only once the suite is instantiated, and this line does that.
ZC_DB_TEST_SUITE(CounterMailTest);

}  // namespace
