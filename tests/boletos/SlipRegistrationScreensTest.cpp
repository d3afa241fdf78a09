// Online registration from the slip screen as a user does it: the slips of a saved sale marked,
// the Santander account chosen and "Registrar" clicked; the local bank API answers. The receivables,
// the bank's requests and the reply files are checked afterwards, then a bank that refuses.
#include "SlipFixture.h"
#include "common/BancoLocal.h"

#include "boletos/forms/FrmImpBolAv.h"
#include "core/widgets/Messages.h"
#include "platform/crypto/SecretBox.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zc;
using namespace zc::boletos;

namespace {

class SlipRegistrationScreensTest : public test::SlipScreenTest {
protected:
    void SetUp() override {
        SlipScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_antes = QDir::currentPath();
        QDir::setCurrent(tempPath());   // the reply files go to the current folder
    }
    void TearDown() override {
        if (!m_antes.isEmpty()) QDir::setCurrent(m_antes);
        SlipScreenTest::TearDown();
    }
    // The Santander account of the branch, its secrets sealed, served by the local bank API.
    void santander(const QString& servidor) {
        const crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(tempPath() + QLatin1Char('/')));
        conn().execute(QStringLiteral("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq, "
                                      "cli_id, cli_secret, key_user, ambiente, url_ws, pix, tipo_pix, chave_pix) VALUES "
                                      "('001', '033/101', 'Santander', '12345', '0012345', '3567206', '101', 10, "
                                      "'app-santander', :s, :k, 1, :u, 1, 3, '11222333000181')"),
                       {{QStringLiteral(":s"), box.encrypt(QStringLiteral("s3gr&do=1"))},
                        {QStringLiteral(":k"), box.encrypt(QStringLiteral("ws-01"))},
                        {QStringLiteral(":u"), servidor}});
    }
    void registrar(shell::TFrmPrincipal& main, int sale) {
        withScreen<TFrmImpBolAv>(main, "aBol_Avulso", [&](TFrmImpBolAv& f) {
            QTest::keyClicks(f.Ped, QString::number(sale));
            QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
            ASSERT_EQ(f.rows().size(), 3);
            QTest::mouseClick(f.BtnTodos, Qt::LeftButton);
            chooseAccount(f.CbBanco, QStringLiteral("033/101"));
            ASSERT_TRUE(f.BtnRegistrar->isEnabled());
            QTest::mouseClick(f.BtnRegistrar, Qt::LeftButton);
        });
    }

private:
    QString m_antes;
};

TEST_P(SlipRegistrationScreensTest, SaleSlipsRegisteredAtTheBankWithTheirPixPayloads) {
    test::BancoLocal banco;
    santander(banco.host());
    conn().execute(QStringLiteral("UPDATE cliforn SET cgc = '12345678909', cep = '01001000', cidade = 'São Paulo' "
                                  "WHERE codigo = '000100'"));
    const int sale = saveSlipSale();
    ASSERT_GT(sale, 0);
    auto main = mainWindow();
    core::MessageCapture messages;
    registrar(*main, sale);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();

    // Numbers 11 to 13 of the account, written back to the receivables.
    const QStringList cols = slipColumns(sale);
    ASSERT_EQ(cols.size(), 3);
    for (const QString& c : cols) EXPECT_TRUE(c.contains("|033/101|N")) << c.toStdString();
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '033/101'").toInt(), 13);

    // One token for the run, then the three registrations with it and the account's key.
    EXPECT_EQ(banco.pedidos("POST /auth/oauth/v2/token").size(), 1);
    const QStringList pedidos = banco.pedidos("POST /collection_bill_management/v2/workspaces/ws-01/bank_slips bearer:tk-1 app:app-santander");
    ASSERT_EQ(pedidos.size(), 3);
    const QJsonObject corpo = QJsonDocument::fromJson(pedidos[0].section(QLatin1Char(' '), 4).toUtf8()).object();
    EXPECT_EQ(corpo.value("nominalValue").toString(), "30.00");
    EXPECT_EQ(corpo.value("covenantCode").toString(), "3567206");
    EXPECT_EQ(corpo.value("key").toObject().value("dictKey").toString(), "11222333000181");
    const QJsonObject pagador = corpo.value("payer").toObject();
    EXPECT_EQ(pagador.value("documentNumber").toString(), "12345678909");
    EXPECT_EQ(pagador.value("zipCode").toString(), "01001-000");

    // Each reply kept on one line beside the run, with the bank's PIX payload.
    for (int i = 0; i < 3; ++i) {
        QFile f(QDir(tempPath()).filePath(QStringLiteral("RetBolPix_%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray linha = f.readAll();
        EXPECT_FALSE(linha.contains('\n'));
        EXPECT_TRUE(linha.contains("\"qrCodePix\": \"000201")) << linha.constData();
    }
}

TEST_P(SlipRegistrationScreensTest, RefusedOrUnreachableBankIsReportedToTheUser) {
    test::BancoLocal banco;
    santander(banco.host(QStringLiteral("recusa")));
    const int sale = saveSlipSale();
    auto main = mainWindow();
    core::MessageCapture messages;
    registrar(*main, sale);
    EXPECT_TRUE(messages.lastText().startsWith("Ocorreu um erro ao registrar os boletos on-line")) << messages.lastText().toStdString();

    // A token endpoint that drops the connection: the user reads why.
    conn().execute(QStringLiteral("UPDATE configbol SET url_ws = :u WHERE codigo = '033/101'"),
                   {{QStringLiteral(":u"), banco.host(QStringLiteral("token-queda"))}});
    registrar(*main, sale);
    EXPECT_TRUE(messages.lastText().contains("Falha na Autenticação")) << messages.lastText().toStdString();
    EXPECT_TRUE(banco.pedidos("POST /collection").size() == 3);   // only the first run reached the bank
}

ZC_DB_TEST_SUITE(SlipRegistrationScreensTest);

}  // namespace
