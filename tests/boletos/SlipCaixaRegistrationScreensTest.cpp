// Online registration of a sale's slips at Caixa from the slip screen, as a user does it: the Caixa
// account (hybrid slips with PIX) chosen and "Registrar" clicked; the local bank server answers the
// SOAP service. The requests, the receivables and the reply files with the PIX payload are checked.
#include "SlipFixture.h"
#include "common/BancoLocal.h"

#include "boletos/forms/FrmImpBolAv.h"
#include "core/widgets/Messages.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

using namespace zc;
using namespace zc::boletos;

namespace {

class SlipCaixaRegistrationScreensTest : public test::SlipScreenTest {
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
    void caixa(const QString& servidor) {
        conn().execute(QStringLiteral("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq, "
                                      "cob_reg, cli_id, ambiente, url_ws, pix, tipo_pix, chave_pix) VALUES "
                                      "('001', '104/14', 'Caixa', '1234', '0012345', '123456', '14', 10, "
                                      ":t, 'USR00001', 1, :u, :t, 3, '11222333000181')"),
                       {{QStringLiteral(":t"), true}, {QStringLiteral(":u"), servidor}});
    }
    void registrar(shell::TFrmPrincipal& main, int sale) {
        withScreen<TFrmImpBolAv>(main, "aBol_Avulso", [&](TFrmImpBolAv& f) {
            QTest::keyClicks(f.Ped, QString::number(sale));
            QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
            ASSERT_EQ(f.rows().size(), 3);
            QTest::mouseClick(f.BtnTodos, Qt::LeftButton);
            chooseAccount(f.CbBanco, QStringLiteral("104/14"));
            ASSERT_TRUE(f.BtnRegistrar->isEnabled());
            QTest::mouseClick(f.BtnRegistrar, Qt::LeftButton);
        });
    }

private:
    QString m_antes;
};

TEST_P(SlipCaixaRegistrationScreensTest, SaleSlipsRegisteredAtCaixaWithTheirPixPayloads) {
    test::BancoLocal banco;
    caixa(banco.host());
    conn().execute(QStringLiteral("UPDATE cliforn SET cgc = '12345678909', cep = '01001000', cidade = 'São Paulo' "
                                  "WHERE codigo = '000100'"));
    const int sale = saveSlipSale();
    ASSERT_GT(sale, 0);
    auto main = mainWindow();
    core::MessageCapture messages;
    registrar(*main, sale);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();

    const QStringList cols = slipColumns(sale);
    ASSERT_EQ(cols.size(), 3);
    for (const QString& c : cols) EXPECT_TRUE(c.contains("|104/14|N")) << c.toStdString();

    const QStringList pedidos = banco.pedidos("POST /sibar/ManutencaoCobrancaBancaria/Boleto/Externo");
    ASSERT_EQ(pedidos.size(), 3);
    EXPECT_TRUE(pedidos[0].contains("<VERSAO>3.2</VERSAO>")) << pedidos[0].toStdString();
    EXPECT_TRUE(pedidos[0].contains("<USUARIO_SERVICO>USR00001</USUARIO_SERVICO>"));
    EXPECT_TRUE(pedidos[0].contains("<CODIGO_BENEFICIARIO>123456</CODIGO_BENEFICIARIO>"));
    EXPECT_TRUE(pedidos[0].contains("<TIPO>HIBRIDO</TIPO>"));
    EXPECT_TRUE(pedidos[0].contains("<CPF>12345678909</CPF>"));

    for (int i = 0; i < 3; ++i) {
        QFile f(QDir(tempPath()).filePath(QStringLiteral("RetBolPix_%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("<QRCODE>00020101021226870014br.gov.bcb.pix"));
    }

    // A payer without a document: the bank refuses and no PIX payload comes back; the user is told.
    conn().execute(QStringLiteral("UPDATE cliforn SET cgc = '' WHERE codigo = '000100'"));
    const int outra = saveSlipSale();
    registrar(*main, outra);
    EXPECT_TRUE(messages.lastText().startsWith("Ocorreu um erro ao registrar os boletos on-line")) << messages.lastText().toStdString();
}

ZC_DB_TEST_SUITE(SlipCaixaRegistrationScreensTest);

}  // namespace
