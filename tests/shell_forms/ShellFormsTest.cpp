#include "ShellFixture.h"
#include "core/widgets/Messages.h"
#include "platform/crypto/SecretBox.h"
#include "shell/forms/FrmDirUS.h"
#include "shell/forms/FrmEmpr.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/FrmSenha.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

class ShellFormsTest : public test::ShellDbTest {
protected:
    LoginSession loginAs(core::AppContext& ctx, const QString& user, const QString& pw) {
        Login login(ctx);
        EXPECT_EQ(login.verificar(user, pw).outcome, Login::Outcome::Ok);
        return login.concluir();
    }
};

}  // namespace

TEST_P(ShellFormsTest, EntriesFollowRightsAndEntriesWithoutAScreenAreDisabled) {
    addBranch("01", "Matriz");
    // The classic top menus need their own rights ("util", "vendas") as well.
    addUser("ANA", "pw", {"util", "vendas", "usuario", "vcli", "pesq"});
    addUser("BETO", "pw", {"util", "vendas", "pesq"});
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        conn().execute("DELETE FROM cfg");
        conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', :t)", {{":t", tipo}});
        const bool ribbon = tipo == 0;
        TFrmPrincipal main(context());
        main.AtivaMenu(loginAs(main.context(), "ANA", "pw"));
        MenuWidgets* m = main.menus();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->kind(), ribbon ? MenuKind::Ribbon : MenuKind::Classic);
        EXPECT_TRUE(ribbon ? m->ribbon() != nullptr : (m->menuBar() && m->buttonBar()));
        QAction* usuarios = m->action(ribbon ? "aUtil_Usuarios" : "MnuUsuarios");
        ASSERT_TRUE(usuarios);
        EXPECT_TRUE(usuarios->isEnabled());             // the users register exists
        QAction* venda = m->action(ribbon ? "aVenda" : "MnuVCli");
        ASSERT_TRUE(venda);
        EXPECT_TRUE(venda->isEnabled());                // the counter form exists
        QAction* pesquisa = m->action(ribbon ? "aPesquisa" : "MnuPesq");
        ASSERT_TRUE(pesquisa);
        EXPECT_FALSE(pesquisa->isEnabled());            // offered, screen not built yet
        EXPECT_FALSE(m->action(ribbon ? "aCad_Clientes" : "MnuCadCli"));  // no right: not offered

        main.AtivaMenu(loginAs(main.context(), "BETO", "pw"));
        EXPECT_FALSE(main.menus()->action(ribbon ? "aUtil_Usuarios" : "MnuUsuarios"));
        EXPECT_FALSE(main.menus()->action(ribbon ? "aVenda" : "MnuVCli"));
    }
}

TEST_P(ShellFormsTest, ZelcoraLabelsTheProductRegisterLivrosAndHidesReservations) {
    addBranch("01", "Matriz");
    addUser("ANA", "pw", rightColumns());
    TFrmPrincipal main(context("Zelcora"));
    main.AtivaMenu(loginAs(main.context(), "ANA", "pw"));
    ASSERT_TRUE(main.menus()->action("aCad_Lv"));
    EXPECT_EQ(main.menus()->action("aCad_Lv")->text(), "Livros");
    EXPECT_FALSE(main.menus()->action("aCad_Prod"));
    EXPECT_FALSE(main.menus()->action("aReserva"));
    QStringList tabs;
    for (int i = 0; i < main.menus()->ribbon()->count(); ++i) tabs << main.menus()->ribbon()->tabText(i);
    EXPECT_TRUE(tabs.contains("Vendas"));
    EXPECT_FALSE(tabs.contains("Filiais"));
}

TEST_P(ShellFormsTest, LoginDialogRefusesAndLocksTheNameOnceAPasswordIsAccepted) {
    setObs("   M");
    addBranch("01", "Matriz");
    addBranch("02", "Loja");
    addUser("ANA", "Segredo", {"acesso_multifilial"});
    addUser("CHEFE", "x", {"admin"});
    auto ctx = context();
    core::MessageCapture capture;
    TFrmSenha dlg(*ctx);
    EXPECT_EQ(dlg.windowTitle(), "Zelcora - Controle de Usuário");
    dlg.EdtUsuario->setText("ANA");
    dlg.EdtSenha->setText("segredo");
    dlg.BtOkClick();
    EXPECT_EQ(capture.lastText(), "Senha incorreta! Digite novamente.");
    EXPECT_FALSE(dlg.branchStep());
    dlg.EdtSenha->setText("Segredo");
    dlg.BtOkClick();
    ASSERT_TRUE(dlg.branchStep());
    EXPECT_TRUE(dlg.EdtUsuario->isReadOnly());
    EXPECT_EQ(dlg.EdtFilial->currentData().toString(), "01");  // the home branch
    dlg.EdtUsuario->setText("CHEFE");                          // even if changed programmatically
    dlg.EdtFilial->setCurrentIndex(dlg.EdtFilial->findData("02"));
    dlg.BtOkClick();
    ASSERT_TRUE(dlg.session().has_value());
    EXPECT_EQ(ctx->session().vUsuario, "ANA");
    EXPECT_EQ(ctx->session().vFilial, "02");
}

TEST_P(ShellFormsTest, UsersRegisterSavesRightsAndNeverShowsPasswords) {
    addBranch("01", "Matriz");
    addUser("CHEFE", "pw", {"usuario", "admin", "vendas", "vcli"});
    auto ctx = context();
    ctx->session().vUsuario = "CHEFE";
    core::MessageCapture capture;
    TFrmDirUS form(*ctx);
    // Editions: exams disabled in Zelcora, the branch tab hidden.
    EXPECT_FALSE(form.box("exame")->isEnabled());
    EXPECT_FALSE(form.PgcDireitos->isTabVisible(form.PgcDireitos->indexOf(form.rightsTab("Filiais"))));
    form.setCurrentRow(0);
    ASSERT_TRUE(form.Copiar());
    EXPECT_TRUE(form.box("vcli")->isChecked());
    form.EdtNome->setText("NOVA");
    form.EdtSenha->setText("Uma-Senha");
    form.EdtConfirme->setText("Outra");
    EXPECT_FALSE(form.Confirmar());
    EXPECT_EQ(capture.lastText(), "A senha e a confirmação são diferentes");
    EXPECT_TRUE(form.EdtSenha->text().isEmpty());
    form.EdtSenha->setText("Uma-Senha");
    form.EdtConfirme->setText("Uma-Senha");
    form.box("compras")->click();  // group box sets its members
    EXPECT_TRUE(form.box("compra")->isChecked());
    ASSERT_TRUE(form.Confirmar());
    auto saved = form.users().load("NOVA");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->rights.has("vcli") && saved->rights.has("compra") && saved->rights.has("cautor"));

    // Altering shows empty password boxes; saving them empty keeps the password.
    const QString hash = conn().scalar("SELECT senha FROM us WHERE nome = 'NOVA'").toString();
    form.setCurrentRow(form.Tabela()->findByKey({{"nome", "NOVA"}}));
    ASSERT_TRUE(form.Alterar());
    EXPECT_TRUE(form.EdtSenha->text().isEmpty());
    EXPECT_FALSE(form.EdtNome->isEnabled());
    ASSERT_TRUE(form.Confirmar());
    EXPECT_EQ(conn().scalar("SELECT senha FROM us WHERE nome = 'NOVA'").toString(), hash);
}

TEST_P(ShellFormsTest, ParametersShowAPlaceholderForSecretsAndWriteOnlyTypedOnes) {
    addBranch("01", "Matriz");
    auto ctx = context();
    Parameters p(*ctx);
    CompanySaveInput in;
    in.empresa = {{"filial", "01"}, {"nome", "Matriz"}};
    in.newSecrets = {{"senha", "smtp-1"}};
    ASSERT_TRUE(p.saveCompany(in).ok);
    const QString stored = conn().scalar("SELECT senha FROM empresa").toString();

    core::MessageCapture capture;
    ParameterHooks hooks;
    TFrmEmpr form(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    QLineEdit* senha = form.secretField("empresa.senha");
    ASSERT_TRUE(senha);
    EXPECT_TRUE(senha->text().isEmpty());
    EXPECT_FALSE(senha->placeholderText().isEmpty());
    EXPECT_TRUE(form.secretField("empresa.senhaftp")->placeholderText().isEmpty());  // nothing stored
    EXPECT_FALSE(form.tab("Configuração"));  // machine tabs are not in company mode
    ASSERT_TRUE(form.BtnConfirmarClick());
    EXPECT_EQ(conn().scalar("SELECT senha FROM empresa").toString(), stored);  // untouched

    TFrmEmpr again(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    again.secretField("empresa.senha")->setText("smtp-2");
    ASSERT_TRUE(again.BtnConfirmarClick());
    EXPECT_EQ(p.companySecret("01", "senha"), "smtp-2");

    TFrmEmpr machine(*ctx, TFrmEmpr::Mode::Maquina, hooks);
    EXPECT_FALSE(machine.tab("Cadastro"));
    EXPECT_FALSE(machine.BtnConfirmarClick());
    EXPECT_EQ(capture.lastText(), "Informe o número do caixa!");
    static_cast<QLineEdit*>(machine.field("cfg.ncaixa"))->setText("5");
    machine.secretField("cfg.csc")->setText("CSC-9");
    ASSERT_TRUE(machine.BtnConfirmarClick());
    EXPECT_TRUE(crypto::SecretBox::isEncrypted(conn().scalar("SELECT csc FROM cfg").toString()));
    EXPECT_EQ(ctx->session().vNCaixa, "5");
}

ZC_DB_TEST_SUITE(ShellFormsTest);
