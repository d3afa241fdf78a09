// The Correios contract screen as a user fills it: the contract saved with its secrets sealed and
// never shown, the quantity kept when not a number, the services list, the API tests against the
// local server; and the dimensions dialog of a pre-posting.
#include "CorreiosLocal.h"

#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "shipping/correios/forms/FrmCorreios.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

using namespace zc;

class FrmCorreiosTest : public test::ShippingTest {
protected:
    // Local server whose host each test writes into the contract; contar counts the requests whose
    // text starts with the given method and path, so "POST" alone counts every POST.
    test::CorreiosLocal server;
    // HTTP client handed to every contract form the tests build.
    net::HttpClient http;
};

TEST_P(FrmCorreiosTest, SavesTheContractWithSealedSecrets) {
    // Records each message the form shows so lastText can be checked; its answers queue also
    // replies to confirmation questions, as at the deletion below.
    core::MessageCapture messages;
    shipping::TFrmCorreios f(ctx(), http);
    // Loads branch 001's contract into the form before typing, so the save below writes the row
    // for filial '001'.
    f.Configura("001");
    f.show();
    QTest::keyClicks(f.EdtContrato, "9912345678");
    QTest::keyClicks(f.EdtCartao, "0076543210");
    QTest::keyClicks(f.EdtUsuario, "loja");
    QTest::keyClicks(f.EdtSenha, "senha-portal");
    QTest::keyClicks(f.EdtCodApi, "chave-api");
    QTest::keyClicks(f.EdtModico, "SS123456785BR");
    QTest::keyClicks(f.EdtQtModico, "50");
    QTest::keyClicks(f.EdtSufixo, "SP");
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Contrato gravado");
    db::Query q(conn(), "SELECT * FROM correios WHERE filial = '001'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("contrato"), "9912345678");
    EXPECT_EQ(q.str("cartao"), "0076543210");
    EXPECT_EQ(q.str("usuario"), "loja");
    EXPECT_EQ(q.str("modico"), "SS123456785BR");
    EXPECT_EQ(q.toInt("qtmodico"), 50);
    EXPECT_EQ(q.str("sufixo"), "SP");
    // The sealed value differs from the typed text, so only the "enc1:" prefix is checked, for
    // both the portal password and the API code.
    EXPECT_TRUE(q.str("senha").startsWith("enc1:"));
    EXPECT_TRUE(q.str("cod_api").startsWith("enc1:"));
    q.finish();
    // The secrets are not put back on the screen.
    EXPECT_TRUE(f.EdtSenha->text().isEmpty());
    EXPECT_TRUE(f.EdtCodApi->text().isEmpty());
    // After the save the password field is empty but stays masked.
    EXPECT_EQ(f.EdtSenha->echoMode(), QLineEdit::Password);

    // Letters in the quantity keep the stored one; empty secrets keep theirs; the rest is saved.
    const QString senha = conn().scalar("SELECT senha FROM correios").toString();
    // Both secret fields are empty at this point, so this second save goes through the path that
    // keeps the stored secrets.
    f.EdtQtModico->setText("abc");
    f.EdtSufixo->setText("RJ");
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(conn().scalar("SELECT qtmodico FROM correios").toInt(), 50);
    EXPECT_EQ(conn().scalar("SELECT sufixo FROM correios").toString(), "RJ");
    // Comparing with the value read before the save shows that the empty field neither cleared the
    // sealed password nor sealed it again.
    EXPECT_EQ(conn().scalar("SELECT senha FROM correios").toString(), senha);
    // The form's API object still holds the unsealed password, so clearing the screen field does
    // not take it away from the API calls.
    EXPECT_EQ(f.api().contrato().SENHA, "senha-portal");
}

TEST_P(FrmCorreiosTest, ServicesListIncludeChangeDelete) {
    // Writes a contract whose API host is the local server; its contract number is the one the
    // services query below filters on.
    test::GravarContratoLocal(ctx(), server.host());
    core::MessageCapture messages;
    shipping::TFrmCorreios f(ctx(), http);
    f.Configura("001");
    f.show();
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    EXPECT_EQ(f.LblEdicao->text(), "Serviços - Inclusão");
    // findData picks the service by its item data code, not by the text shown in the combo.
    f.CBServico->setCurrentIndex(f.CBServico->findData("T1"));
    QTest::keyClicks(f.EdtCodigo, "03298");
    QTest::keyClicks(f.EdtDescricao, "PAC CONTRATO");
    QTest::mouseClick(f.BtnOK2, Qt::LeftButton);
    // Page 0 of the stacked widget is the list, so OK has left the editing page.
    EXPECT_EQ(f.PgServicos->currentIndex(), 0);
    ASSERT_EQ(f.GridServ->rowCount(), 1);
    EXPECT_EQ(conn().scalar("SELECT codigo FROM serv_correios WHERE contrato = '9912345678' AND servico = 'T1'").toString(), "03298");

    const QRect cell = f.GridServ->visualRect(f.GridServ->model()->index(0, 1));
    // A single click selects the row and the double click opens it for change; column 1 is used
    // because it holds the service code.
    QTest::mouseClick(f.GridServ->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f.GridServ->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(f.LblEdicao->text(), "Serviços - Alteração");
    EXPECT_EQ(f.EdtCodigo->text(), "03298");
    f.EdtCodigo->setText("04014");
    f.CBServico->setCurrentIndex(f.CBServico->findData("T2"));
    QTest::mouseClick(f.BtnOK2, Qt::LeftButton);
    // The count stays 1: the change rewrites the existing row even though its service moved from
    // T1 to T2.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM serv_correios").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT codigo FROM serv_correios WHERE servico = 'T2'").toString(), "04014");

    // "Voltar" changes nothing; "Excluir" asks first.
    QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
    f.EdtCodigo->setText("99999");
    // BtnCanc2 is the "Voltar" button, so the code typed into the field is never written.
    QTest::mouseClick(f.BtnCanc2, Qt::LeftButton);
    EXPECT_EQ(conn().scalar("SELECT codigo FROM serv_correios").toString(), "04014");
    // The queued false answers no to the question, so the row survives; the second click has no
    // queued answer and deletes it.
    messages.answers.push_back(false);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Excluir este registro?");
    EXPECT_TRUE(conn().exists("SELECT 1 FROM serv_correios"));
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_FALSE(conn().exists("SELECT 1 FROM serv_correios"));
}

TEST_P(FrmCorreiosTest, ApiTestsAnswerInTheMemo) {
    test::GravarContratoLocal(ctx(), server.host());
    core::MessageCapture messages;
    shipping::TFrmCorreios f(ctx(), http);
    f.Configura("001");
    f.show();
    QTest::mouseClick(f.BtnCEP, Qt::LeftButton);
    // An empty postal code is refused with a message before any request reaches the server.
    EXPECT_EQ(messages.lastText(), "Digite o CEP");
    EXPECT_EQ(server.contar("POST"), 0);
    QTest::keyClicks(f.EdtCEP, "01001-000");
    QTest::mouseClick(f.BtnCEP, Qt::LeftButton);
    // Each part of the address goes on its own line in the memo, and the text ends with a newline.
    EXPECT_EQ(f.Memo->toPlainText(), "Praça da Sé\nBairro: Sé\nSão Paulo - SP\n");
    QTest::mouseClick(f.BtnCartao, Qt::LeftButton);
    EXPECT_TRUE(f.Memo->toPlainText().startsWith("Cartão: 0076543210"));
    QTest::mouseClick(f.BtnChkServicos, Qt::LeftButton);
    EXPECT_EQ(f.Memo->toPlainText().count('\n'), 50);
    // The three API buttons share a single token request, so the token is reused after the first
    // fetch.
    EXPECT_EQ(server.contar("POST /token"), 1);

    // A token refused: the message, and the memo keeps what it had.
    conn().execute("UPDATE correios SET host_api = :h, dt_token = NULL", {{":h", server.host("status=200")}});
    // Configura reloads the contract so that the new host and the cleared dt_token take effect;
    // with no token date, a new token must be requested.
    f.Configura("001");
    QTest::mouseClick(f.BtnChkServicos, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Erro ao obter o token nos Correios. Verifique suas credenciais.");
    EXPECT_TRUE(f.Memo->toPlainText().isEmpty());
}

TEST_P(FrmCorreiosTest, DimensionsDialogRefusesOnlyZero) {
    core::MessageCapture messages;
    shipping::ProdutoMedidas p;
    p.nbook = "P3";
    p.titulo = "SEM NADA";
    p.isbn = "9788500000035";
    shipping::TFrmDimensoes d(ctx(), p);
    d.show();
    EXPECT_EQ(d.LblTitulo->text(), "SEM NADA");
    QTest::mouseClick(d.BtnCopiaISBN, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "9788500000035");
    // A negative width is kept and later accepted as it is; this first OK is refused only because
    // the weight is still empty.
    d.EdtLargura->setText("-3");
    d.EdtAltura->setText("21");
    // The comma decimal is read as 1.5, as the last check shows.
    d.EdtLombada->setText("1,5");
    QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Todos os campos devem ser preenchidos");
    // After the refusal the dialog stays open for correction instead of closing.
    EXPECT_TRUE(d.isVisible());
    d.EdtPeso->setText("250");
    QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(d.medidas().largura, -3);
    EXPECT_DOUBLE_EQ(d.medidas().lombada, 1.5);
}

ZC_DB_TEST_SUITE(FrmCorreiosTest);
