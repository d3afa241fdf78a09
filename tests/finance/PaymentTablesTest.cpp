// The payment-method, currency and bank-account registers, driven through their screens.
#include "FinanceFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/forms/CodeChoice.h"
#include "finance/forms/FrmConta.h"
#include "finance/forms/FrmDolar.h"
#include "finance/forms/FrmFPG.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

// Gives each test a row counter over the open connection and a capture of shown messages.
class PaymentTablesTest : public FinanceTest {
protected:
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }
    core::MessageCapture messages;
};

TEST_P(PaymentTablesTest, NewPaymentMethodStartsActiveWithInstalmentsInReais) {
    // User ANA with the admin flag, so the include and delete buttons are enabled.
    conn().execute("INSERT INTO us (nome, sql_, admin) VALUES ('ANA', 1, 1)");
    TFrmFPG form(*ctx);
    form.show();
    ASSERT_TRUE(form.BtnIncluir->isEnabled());
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    // A new record starts active, with instalments allowed, in reais.
    EXPECT_TRUE(form.DBAtivo->button("1")->isChecked());
    EXPECT_TRUE(form.DBParc->button("S")->isChecked());
    EXPECT_TRUE(form.DBTipopg->button("R$")->isChecked());
    // Code and name are required.
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Os campos Código e Nome são obrigatórios");
    // Typed in lower case; stored as PX and PIX.
    QTest::keyClicks(form.DBFPG, "px");
    QTest::keyClicks(form.DBNome, "pix");
    form.DBCtaRec->button("1")->click();
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    // Confirming leaves the record page.
    EXPECT_FALSE(form.onRecordPage());
    // The stored row is also expected to have dc 'C'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM fpg WHERE codigo = 'PX' AND nome = 'PIX' AND ativo = 1 AND parc = 'S' "
                    "AND tipopg = 'R$' AND dc = 'C' AND ctarec = 1"),
              1);
}

TEST_P(PaymentTablesTest, MethodUsedByACustomerIsNotDeletedAndOnlySupportDeletes) {
    conn().execute("INSERT INTO us (nome, sql_, admin) VALUES ('ANA', 1, 1)");
    // The customer uses CC, so deleting that method is refused with a warning caption and the row
    // is kept.
    conn().execute("UPDATE cliforn SET fpg = 'CC' WHERE codigo = '000077'");
    TFrmFPG form(*ctx);
    form.show();
    form.setCurrentRow(form.Tabela()->findByKey({{"codigo", "CC"}}));
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Há movimentação com esta forma de pagto. Não é possível excluí-la");
    EXPECT_EQ(messages.shown.back().caption, "Atenção:");
    EXPECT_EQ(count("SELECT COUNT(*) FROM fpg WHERE codigo = 'CC'"), 1);

    // JOAO has no row in us, so a new form built for him disables both buttons.
    ctx->session().vUsuario = "JOAO";
    TFrmFPG other(*ctx);
    EXPECT_FALSE(other.BtnIncluir->isEnabled());
    EXPECT_FALSE(other.BtnExcluir->isEnabled());
}

TEST_P(PaymentTablesTest, CurrencyWithProductsIsKeptEvenAfterYes) {
    // US$ is used by a book and EU is not.
    conn().execute("INSERT INTO moedas (codigo, nome, valor) VALUES ('US$', 'DOLAR', 5.1234), ('EU', 'EURO', 6)");
    conn().execute("INSERT INTO livros (nbook, title, moeda) VALUES ('000001', 'LIVRO', 'US$')");
    TFrmDolar form(*ctx);
    form.show();
    form.setCurrentRow(form.Tabela()->findByKey({{"codigo", "US$"}}));
    // Even after answering yes, the currency a product uses is kept.
    messages.answers = {true};
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Existem produtos cadastrados com esta moeda. Não é possível excluir");
    form.setCurrentRow(form.Tabela()->findByKey({{"codigo", "EU"}}));
    // Answering no keeps EU; answering yes on the next click deletes it.
    messages.answers = {false};
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM moedas"), 2);
    messages.answers = {true};
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM moedas"), 1);

    // A new rate with its date and weekday.
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    QTest::keyClicks(form.DBCodigo, "LB");
    QTest::keyClicks(form.DBNome, "LIBRA");
    form.DBData->setFocus();
    form.DBData->selectAll();
    // Six digits typed into the date field; the weekday label follows the date on Return.
    QTest::keyClicks(form.DBData, "020326");
    QTest::keyClick(form.DBData, Qt::Key_Return);
    EXPECT_EQ(form.LblDsemana->text(), "segunda-feira");
    form.DBValor->setFocus();
    form.DBValor->selectAll();
    // Four decimal places are kept: 7.1234 is stored as typed.
    QTest::keyClicks(form.DBValor, "7,1234");
    QTest::keyClick(form.DBValor, Qt::Key_Return);
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    // After confirming, the code field is locked again.
    EXPECT_FALSE(form.DBCodigo->isEnabled());
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT valor FROM moedas WHERE codigo = 'LB'")), Mn("7.1234"));
}

TEST_P(PaymentTablesTest, BankAccountShowsTheBankName) {
    TFrmConta form(*ctx);
    form.show();
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    EXPECT_TRUE(form.DBCodigo->isEnabled());
    QTest::keyClicks(form.DBCodigo, "12345-6");
    form.DBNumBco->codeEdit()->setFocus();
    // Entering bank code 001 with Return fills in the bank's name label.
    QTest::keyClicks(form.DBNumBco->codeEdit(), "001");
    QTest::keyClick(form.DBNumBco->codeEdit(), Qt::Key_Return);
    EXPECT_EQ(form.DBNumBco->nameLabel()->text(), "BANCO DO BRASIL");
    QTest::keyClicks(form.DBNumAge, "0123");
    QTest::keyClicks(form.DBNome, "livraria central");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    // The account name is stored in upper case.
    EXPECT_EQ(count("SELECT COUNT(*) FROM conta WHERE codigo = '12345-6' AND numbco = '001' AND nome = 'LIVRARIA CENTRAL'"), 1);
}

ZC_DB_TEST_SUITE(PaymentTablesTest);
