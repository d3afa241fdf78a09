/*
 * Drives the shell's forms the way a user would, by setting widget contents and calling their
 * click and key handlers directly, while MessageCapture records the message boxes instead of
 * showing them. The tests cover the holiday register and its date search, the SQL console for an
 * ordinary user and for the administrator, and the backup, password and profile dialogs. They also
 * check the main window's menus and the About box. File dialogs and URL opening are replaced by
 * lambdas stored in the forms' SD, OD and openUrl members, so no real dialog or browser opens.
 * pressKey delivers an unmodified key press to a widget.
 */
#include "ShellFixture.h"
#include "core/Calendar.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/Query.h"
#include "shell/Holidays.h"
#include "shell/Login.h"
#include "shell/forms/FrmAltSen.h"
#include "shell/forms/FrmBackup.h"
#include "shell/forms/FrmFeriado.h"
#include "shell/forms/FrmPerfil.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/FrmSQL.h"
#include "shell/forms/FrmSobre.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

void pressKey(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so the form has handled the key by the time this
    // returns.
    QApplication::sendEvent(w, &e);
}

class ShellToolsFormsTest : public test::ShellDbTest {
protected:
    std::unique_ptr<core::AppContext> as(const QString& user) {
        auto ctx = context();
        ctx->session().vUsuario = user;
        return ctx;
    }
};

}  // namespace

TEST(HolidaysTest, SearchTakesOnlyACompleteDateAndTheWeekdayIsInPortuguese) {
    const QDate ref(2024, 6, 1);
    struct Case { const char* text; QDate date; };
    // Two-digit years split at 73/74: 73 gives 2073 and 74 gives 1974. Only a complete
    // day/month/year is taken, and an impossible date such as 31/02 gives a null date.
    const Case kCases[] = {
        {"25/12/24", QDate(2024, 12, 25)},
        {"25/12/2024", QDate(2024, 12, 25)},
        {"01/01/73", QDate(2073, 1, 1)},
        {"01/01/74", QDate(1974, 1, 1)},
        {"25/12/", QDate()},
        {"25/1/24", QDate()},
        {"31/02/24", QDate()},
        {"", QDate()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Holidays::searchDate(c.text, ref), c.date);
    }
    EXPECT_EQ(Holidays::weekdayLabel(QDate(2024, 12, 23)), "segunda-feira");
    EXPECT_EQ(Holidays::weekdayLabel(QDate(2024, 12, 25)), "quarta-feira");
    // A null date shows the placeholder label instead of a weekday.
    EXPECT_EQ(Holidays::weekdayLabel(QDate()), "Dia da semana");
}

TEST_P(ShellToolsFormsTest, HolidayRegisterAddsADateTheWorkingDayRoutinesSee) {
    auto ctx = as("ANA");
    core::MessageCapture msgs;
    TFrmFeriado form(*ctx);
    form.show();
    // Incluir opens a new record dated with the context clock's current date.
    ASSERT_TRUE(form.Incluir());
    EXPECT_EQ(form.DBData->date(), ctx->clock().pegaData());
    form.DBData->setDate(QDate(2024, 12, 25));
    // The weekday label follows the date field as it changes.
    EXPECT_EQ(form.LblDsemana->text(), "quarta-feira");
    form.DBNome->setText("NATAL");
    ASSERT_TRUE(form.Confirmar());
    // A confirmed record takes the form off the record page.
    EXPECT_FALSE(form.onRecordPage());
    EXPECT_EQ(core::NextBusinessDay(conn(), QDate(2024, 12, 25)), QDate(2024, 12, 26));

    // A second holiday on the same date is refused with a message; what was typed stays.
    ASSERT_TRUE(form.Incluir());
    form.DBData->setDate(QDate(2024, 12, 25));
    form.DBNome->setText("OUTRO");
    EXPECT_FALSE(form.Confirmar());
    EXPECT_EQ(msgs.lastText(), "Já existe um feriado cadastrado nesta data.");
    EXPECT_TRUE(form.onRecordPage());
    EXPECT_EQ(form.DBNome->text(), "OUTRO");
    form.DBData->setDate(QDate(2025, 1, 1));
    ASSERT_TRUE(form.Confirmar());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM feriados").toInt(), 2);

    // The search moves to a registered date once it is complete.
    form.FeriadoPesquisaChange("25/12/24");
    EXPECT_EQ(db::Query::toDate(form.currentRecord().value("dtferiado")), QDate(2024, 12, 25));
    form.FeriadoPesquisaChange("01/01/");
    EXPECT_EQ(db::Query::toDate(form.currentRecord().value("dtferiado")), QDate(2024, 12, 25));
}

TEST_P(ShellToolsFormsTest, ConsoleAsksANonAdministratorForHisPasswordThreeTimesAtMost) {
    // ANA has the console right but not admin.
    addUser("ANA", "Segredo-1", {"sql_"});
    auto ctx = as("ANA");
    core::MessageCapture msgs;
    TFrmSQL form(*ctx);
    ASSERT_TRUE(form.podeAbrir());
    form.show();
    // A non-administrator starts on the password page.
    EXPECT_FALSE(form.onStatementPage());
    // Two wrong tries, one differing only in case and padding, leave the form open, because
    // closing takes three.
    for (const char* wrong : {"qomde", " SEGREDO-1 "}) {
        form.EdtSenha->setText(wrong);
        form.BtnOKClick();
    }
    EXPECT_TRUE(form.isVisible());
    form.EdtSenha->setText("Segredo-1");
    form.BtnOKClick();
    EXPECT_TRUE(form.onStatementPage());
    // The password field is emptied once accepted, and execute stays disabled for a
    // non-administrator.
    EXPECT_TRUE(form.EdtSenha->text().isEmpty());
    EXPECT_FALSE(form.btnExecutar->isEnabled());

    // A query shows its rows and count; F6 does nothing for him.
    conn().execute("INSERT INTO feriados (dtferiado, nome) VALUES (:d, 'NATAL')", {{":d", QDate(2024, 12, 25)}});
    form.Memo1->setPlainText("SELECT nome FROM feriados");
    // F5 runs the text as a query and shows the row count in the status bar.
    pressKey(form.Memo1, Qt::Key_F5);
    EXPECT_EQ(form.result().rowCount(), 1);
    EXPECT_EQ(form.sttBar->text(), " 1 registro(s) selecionado(s).");
    form.Memo1->setPlainText("DELETE FROM feriados");
    // F6 does nothing for him; the F5 that follows is refused by the word check, and the row
    // remains.
    pressKey(form.Memo1, Qt::Key_F6);
    pressKey(form.Memo1, Qt::Key_F5);
    EXPECT_EQ(msgs.lastText(), "Tabela ou Comando não permitido!");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM feriados").toInt(), 1);

    // An empty result exports nothing.
    form.btnLimparClick();
    bool asked = false;
    // The save dialog is replaced; asked staying false shows that an empty result is refused
    // before any file name is requested.
    form.SD = [&] { asked = true; return tempPath() + "/x.xlsx"; };
    form.btnPlanilhaClick();
    EXPECT_EQ(msgs.lastText(), "Não existem dados para gerar a planilha");
    EXPECT_FALSE(asked);

    // Shown again: back on the password page; three wrong entries close it.
    form.hide();
    // Showing the form again resets it to the password page and the wrong-try counter to zero.
    form.show();
    EXPECT_FALSE(form.onStatementPage());
    EXPECT_EQ(form.wrongPasswords(), 0);
    for (int i = 0; i < 3; ++i) {
        form.EdtSenha->setText("x");
        form.BtnOKClick();
    }
    EXPECT_FALSE(form.isVisible());
}

TEST_P(ShellToolsFormsTest, ConsoleForTheAdministratorRunsAndExports) {
    // ADM has admin as well, so the console opens straight on the statement page with execute
    // enabled.
    addUser("ADM", "pw", {"sql_", "admin"});
    addUser("BETO", "pw", {});
    auto ctx = as("ADM");
    core::MessageCapture msgs;
    TFrmSQL form(*ctx);
    form.show();
    EXPECT_TRUE(form.onStatementPage());
    EXPECT_TRUE(form.btnExecutar->isEnabled());
    form.Memo1->setPlainText("INSERT INTO feriados (dtferiado, nome) VALUES ('2024-11-15', 'REPUBLICA')");
    form.btnExecutarClick();
    // A statement that ran says so, with the rows it changed.
    EXPECT_EQ(msgs.lastText(), QString::fromUtf8("Comando executado com sucesso: 1 registro(s) alterado(s)."));
    EXPECT_EQ(form.sttBar->text(), QString::fromUtf8(" Comando executado com sucesso: 1 registro(s) alterado(s)."));
    // Failures say what is wrong in Portuguese, with the name the database gave, on both databases.
    struct Failure { const char* sql; const char* says; };
    // Each failure must give exactly one box captioned "Erro", with the Portuguese prefix and the
    // database's own object name, and with none of the English phrases left. The last case repeats
    // the insert above, so its key is a duplicate.
    const Failure failures[] = {
        {"UPDATE tabela_que_nao_existe SET a = 1", "a tabela \"tabela_que_nao_existe\" não existe"},
        {"UPDATE feriados SET coluna_nenhuma = 1", "a coluna \"coluna_nenhuma\" não existe"},
        {"UPDATEE feriados SET nome = 'x'", "erro de sintaxe perto de \"UPDATEE\""},
        {"INSERT INTO feriados (dtferiado, nome) VALUES ('2024-11-15', 'REPUBLICA')", "(Duplicidade de Chaves)"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.sql);
        msgs.clear();
        form.Memo1->setPlainText(QString::fromUtf8(f.sql));
        form.btnExecutarClick();
        ASSERT_EQ(msgs.shown.size(), 1u);
        EXPECT_EQ(msgs.shown.front().caption, "Erro");
        EXPECT_TRUE(msgs.lastText().startsWith(QString::fromUtf8("O comando não foi executado: ")));
        EXPECT_TRUE(msgs.lastText().contains(QString::fromUtf8(f.says))) << msgs.lastText().toStdString();
        for (const char* english : {"no such", "does not exist", "syntax error", "constraint"})
            EXPECT_FALSE(msgs.lastText().contains(QLatin1String(english))) << msgs.lastText().toStdString();
    }
    msgs.clear();
    // With a selection only the selected text runs (the first line would fail).
    form.Memo1->setPlainText("SELECT nome FROM tabela_que_nao_existe\nSELECT nome FROM feriados");
    QTextCursor c = form.Memo1->textCursor();
    // Position 39 is where the second line starts: "SELECT nome FROM tabela_que_nao_existe" has 38
    // characters and the newline is at 38. Keeping the anchor there and moving to End selects the
    // second line only.
    c.setPosition(39);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    form.Memo1->setTextCursor(c);
    form.btnEditarClick();
    EXPECT_TRUE(msgs.shown.empty()) << msgs.lastText().toStdString();
    ASSERT_EQ(form.result().rowCount(), 1);
    // Only REPUBLICA comes back, since no other holiday was added in this test.
    EXPECT_EQ(form.result().value(0, "nome").toString(), "REPUBLICA");

    const QString path = tempPath() + "/r.xlsx";
    form.SD = [&] { return path; };
    form.btnPlanilhaClick();
    EXPECT_EQ(msgs.lastText(), "Planilha gerada com sucesso.");
    EXPECT_TRUE(QFile::exists(path));
    // A save path inside a missing folder reports that the file could not be written.
    form.SD = [&] { return tempPath() + "/nao-existe/r.xlsx"; };
    form.btnPlanilhaClick();
    EXPECT_EQ(msgs.lastText(), "Não foi possível gravar o arquivo.");

    // Panel height in steps of 20 between 129 and 329.
    for (int i = 0; i < 15; ++i) form.BitBtn2Click();
    EXPECT_EQ(form.pnlSQL->maximumHeight(), 329);
    for (int i = 0; i < 15; ++i) form.BitBtn1Click();
    EXPECT_EQ(form.pnlSQL->maximumHeight(), 129);

    auto beto = as("BETO");
    TFrmSQL none(*beto);
    // BETO has no console right, so the form will not open for him.
    EXPECT_FALSE(none.podeAbrir());
}

TEST_P(ShellToolsFormsTest, BackupDialogProposesAFileAndClosesWhenDone) {
    auto ctx = as("ANA");
    core::MessageCapture msgs;
    TFrmbackup form(*ctx);
    // The proposed file name depends on the dialect.
    EXPECT_TRUE(form.EdArq->text().endsWith(dialect() == db::Dialect::SQLite ? "Pembrol_bkp.db" : "Pembrol.bak"));
    form.EdArq->clear();
    form.BtnOKClick();
    // An empty path is ignored: the button stays enabled and no message appears.
    EXPECT_TRUE(form.BtnOK->isEnabled());   // nothing happened
    EXPECT_TRUE(msgs.shown.empty());

    form.EdArq->setText(tempPath() + "/falta/b.bak");
    form.BtnOKClick();
    EXPECT_TRUE(msgs.lastText().startsWith("Ocorreu um problema na rotina de backup. Verifique."));
    // After a failure OK is disabled, but Cancel stays usable, and the dialog is not accepted.
    EXPECT_FALSE(form.BtnOK->isEnabled());
    EXPECT_TRUE(form.BtnCancelar->isEnabled());
    EXPECT_NE(form.result(), QDialog::Accepted);

    TFrmbackup ok(*ctx);
    // BDirClick fills the path from the OD hook; a successful run then accepts the dialog.
    ok.OD = [&] { return tempPath() + "/b.bak"; };
    ok.BDirClick();
    ok.BtnOKClick();
    EXPECT_EQ(ok.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(tempPath() + "/b.bak"));
}

TEST_P(ShellToolsFormsTest, PasswordAndProfileDialogs) {
    addUser("ANA", "antiga");
    auto ctx = as("ANA");
    core::MessageCapture msgs;
    {
        TFrmAltSen form(*ctx);
        // The dialog shows the session user.
        EXPECT_EQ(form.LblUsuario->text(), "ANA");
        form.EdtAtual->setText("errada");
        form.EdtSenha->setText("Nova-Senha-1");
        form.EdtConf->setText("Nova-Senha-1");
        form.BtOkClick();
        EXPECT_EQ(msgs.lastText(), "Senha atual incorreta! Digite novamente.");
        // A wrong current password clears only that field.
        EXPECT_TRUE(form.EdtAtual->text().isEmpty());
        EXPECT_NE(form.result(), QDialog::Accepted);
        form.EdtAtual->setText("antiga");
        form.EdtSenha->setText("abc");
        form.EdtConf->setText("ABC");
        form.BtOkClick();
        EXPECT_EQ(msgs.lastText(), "A senha e a confirmação são diferentes");
        // A mismatch clears both new fields, as the clearBoth flag of PasswordChange says.
        EXPECT_TRUE(form.EdtSenha->text().isEmpty());
        EXPECT_TRUE(form.EdtConf->text().isEmpty());
        form.EdtSenha->setText("Nova-Senha-1");
        form.EdtConf->setText("Nova-Senha-1");
        form.BtOkClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    Login login(*ctx);
    // Once the dialog has closed, the new password opens the account.
    EXPECT_EQ(login.verificar("ANA", "Nova-Senha-1").outcome, Login::Outcome::Ok);

    {
        TFrmPerfil form(*ctx);
        EXPECT_EQ(form.LblProcesso->text(), "Usuário: ANA");
        form.DBSmtp->setText("smtp.cancelado");
        form.BtnCancelar->click();
    }
    // Cancel discards the typed server, so the column is still NULL.
    EXPECT_TRUE(conn().scalar("SELECT servsmtp FROM us WHERE nome = 'ANA'").isNull());
    {
        TFrmPerfil form(*ctx);
        form.DBSmtp->setText("smtp.editora.com.br");
        form.DBPortaSMTP->setValue(465);
        form.DBSSL->setChecked(true);
        form.DBSenha->setText("segredo");
        EXPECT_EQ(form.DBSenha->echoMode(), QLineEdit::Password);
        // The reveal button switches the password field from masked to plain text.
        form.BtnVerSenhaClick();
        EXPECT_EQ(form.DBSenha->echoMode(), QLineEdit::Normal);
        form.BtnOKClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    TFrmPerfil again(*ctx);
    EXPECT_EQ(again.DBSmtp->text(), "smtp.editora.com.br");
    EXPECT_EQ(again.DBPortaSMTP->value(), 465);
    // The reopened form shows the saved server and port, but never the stored password.
    EXPECT_TRUE(again.DBSenha->text().isEmpty());   // the stored password is never shown
}

TEST_P(ShellToolsFormsTest, MainWindowOpensTheToolsAndAboutLinks) {
    addBranch("01", "Matriz");
    addUser("ANA", "pw", {"util", "sql_", "nsenha", "perfil", "feriados", "cadastros"});
    // The cfg row links the machine to branch 01 so that the main window can start.
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    // AtivaMenu takes what login.concluir() returns and enables the actions that the user's rights
    // allow.
    main.AtivaMenu(login.concluir());
    for (const char* id : {"aUtil_Suporte", "aSenha", "aPerfil", "aSobre"}) {
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a) << id;
        EXPECT_TRUE(a->isEnabled()) << id;
    }
    // The SQL console is created as a child of the main window.
    EXPECT_EQ(main.frmSQL().parent(), &main);

    AboutInfo info = AboutInfo::forEdition("Zelcora", "1.0");
    TFrmSobre sobre(info);
    QList<QUrl> opened;
    // openUrl collects the URLs instead of opening them: the e-mail link is a mailto with the
    // support address, and the site link is siteUrl().
    sobre.openUrl = [&](const QUrl& u) { opened << u; };
    sobre.EmailClick();
    sobre.SiteClick();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_EQ(opened[0].path(), info.supportEmail);
    EXPECT_EQ(opened[1], info.siteUrl());
}

ZC_DB_TEST_SUITE(ShellToolsFormsTest);
