// A purchase order mailed to its supplier with an order file of the chosen layout attached, through a
// local SMTP server.
#include "shell/ShellFixture.h"

#include "SmtpTestServer.h"
#include "core/widgets/Messages.h"
#include "orders/forms/FrmEmail.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using zc::test::SmtpTestServer;

// Fixture for the parameterized mail tests; SetUp leaves one company row, a context for user ANA
// and an existing base folder under the temporary path.
class SupplierOrderMailTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        // Returns early when the base fixture skipped the test or failed fatally, so nothing is
        // inserted and no context is made.
        if (IsSkipped() || HasFatalFailure()) return;
        // Filial '01' and cgc '12.345.678/0001-90' come back in the expected file name and file
        // header: the name holds '01', and the header starts with the cgc's digits after a leading
        // zero, followed by the razsocial.
        conn().execute("INSERT INTO empresa (filial, nome, razsocial, cgc, contato, telres) "
                       "VALUES ('01', 'Central', 'LIVRARIA CENTRAL LTDA', '12.345.678/0001-90', 'JOSE', '1133334444')");
        ctx = context();
        ctx->session().vUsuario = "ANA";
        // The trailing slash is kept; folder() adds "/base/PedFF" to the temporary path on the
        // embedded database.
        ctx->session().DirBase = tempPath() + "/base/";
        QDir().mkpath(tempPath() + "/base");
    }
    net::MailAccount account(int port) const {
        net::MailAccount a;
        a.address = "vendas@livraria.com.br";
        a.smtp.host = "127.0.0.1";
        a.smtp.port = port;
        a.smtp.user = "vendas@livraria.com.br";
        a.smtp.password = "s3nh@ forte";
        a.smtp.caCertificates = {SmtpTestServer::certificate().toPem()};
        return a;
    }
    std::vector<orders::AuxPed> items() const {
        orders::AuxPed a;
        a.NPED = 123;
        a.ISBN = "9788535902778";
        a.TITULO = "DOM CASMURRO";
        a.QTDE = 4;
        return {a};
    }
    QString folder() { return tempPath() + (conn().isPostgres() ? "/PedFF" : "/base/PedFF"); }
    std::unique_ptr<core::AppContext> ctx;
    core::MessageCapture messages;
};

TEST_P(SupplierOrderMailTest, ChosenLayoutIsAttached) {
    SmtpTestServer srv;
    orders::TFrmEmail dlg(account(srv.port()));
    // 123 matches NPED in items(), so the expected name PED01000123 pads it to six digits after
    // the filial '01'.
    dlg.vNPed = 123;
    dlg.Emailto->setText("compras@editora.com.br");
    dlg.MemoEmail->setPlainText("Urgente");
    // Layouts are offered before show(); the next assertion requires the layout combo to be
    // visible at that point.
    dlg.OfferSupplierLayouts(*ctx, items(), orders::AuxCtr{});
    dlg.show();
    ASSERT_TRUE(dlg.Layout->isVisible());
    // findText returns -1 for a missing name, and setCurrentIndex(-1) clears the choice, so a
    // renamed layout fails only at the assertions below.
    dlg.Layout->setCurrentIndex(dlg.Layout->findText("Texto Fixo"));
    QTest::mouseClick(dlg.BtnEnviar, Qt::LeftButton);
    // Prints the last captured message so a failed send shows its reason.
    ASSERT_TRUE(dlg.Enviou) << messages.lastText().toStdString();
    // Beside the shared folder on a server database, inside it on the embedded one.
    const QString path = folder() + "/PED01000123.TXT";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_TRUE(file.startsWith("012345678000190LIVRARIA CENTRAL LTDA"));
    // items() has one line, and its ISBN and quantity 4 appear in it as "000004".
    EXPECT_TRUE(file.contains("\r\n10000123" "9788535902778000004\r\n5000004000003\r\n"));
    ASSERT_EQ(srv.messages().size(), 1);
    const QString wire = srv.messages().first();
    EXPECT_TRUE(wire.contains("PED01000123.TXT"));
    // Compares only a 60-character base64 prefix of the file, shorter than the usual 76-character
    // MIME wrap, so a line break cannot fall inside it.
    EXPECT_TRUE(wire.contains(QString::fromLatin1(file.toBase64().left(60))));
}

TEST_P(SupplierOrderMailTest, FolderThatCannotBeMadeStopsTheSending) {
    SmtpTestServer srv;
    // A plain file at the folder's path makes creating the folder fail.
    QFile block(folder());   // a file where the folder goes
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    orders::TFrmEmail dlg(account(srv.port()));
    dlg.Emailto->setText("compras@editora.com.br");
    dlg.OfferSupplierLayouts(*ctx, items(), orders::AuxCtr{});
    dlg.show();
    dlg.Layout->setCurrentIndex(dlg.Layout->findText("Oxford"));
    QTest::mouseClick(dlg.BtnEnviar, Qt::LeftButton);
    // The expectations require a failed folder to stop the dialog before anything reaches the
    // server.
    EXPECT_FALSE(dlg.Enviou);
    EXPECT_TRUE(messages.lastText().startsWith("O e-mail não foi enviado."));
    EXPECT_TRUE(srv.messages().isEmpty());
}

ZC_DB_TEST_SUITE(SupplierOrderMailTest);
