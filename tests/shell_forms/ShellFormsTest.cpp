/*
 * Drives the shell forms against the database the ShellDbTest fixture provides: the main window's
 * menus, the login dialog, the user rights registers, the company and machine parameter form, and
 * the invoice layout grid. Each test seeds branches, users and rows through the fixture, builds a
 * form on a context, then presses its buttons or calls its click handlers directly. It reads the
 * stored columns back through conn(). MessageCapture records each message a form shows and
 * supplies answers to its questions. File and colour choosers and the supplier picker are replaced
 * by lambdas or a fake class, so every choice is fixed in the test.
 */
#include "ShellFixture.h"
#include "core/widgets/Messages.h"

#include <QFile>
#include "platform/crypto/SecretBox.h"
#include "shell/forms/FrmDirUS.h"
#include "shell/forms/FrmEmpr.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/FrmSenha.h"
#include "shell/forms/FrmSetupNF.h"
#include "shell/forms/MenuIcons.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

class ShellFormsTest : public test::ShellDbTest {
protected:
    // Clicks the first radio button under group whose caption equals text exactly, then returns.
    // With no match, the test is marked as failed but keeps running, so later expectations still
    // report.
    static void choose(QWidget* group, const QString& text) {
        for (QRadioButton* b : group->findChildren<QRadioButton*>())
            if (b->text() == text) return b->click();
        ADD_FAILURE() << "no choice " << text.toStdString();
    }
    // Runs both login steps. verificar must report Ok for the name and password, then concluir
    // yields the session that AtivaMenu takes. A failed check is recorded, but concluir is still
    // called.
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
    addUser("ANA", "pw", {"util", "vendas", "usuario", "vcli", "pesq", "exped"});
    addUser("BETO", "pw", {"util", "vendas", "pesq"});
    // tipo_menu 0 selects the ribbon; 1 selects the classic menu bar with its button bar. Each
    // pass empties cfg first, so the table holds only the row with the chosen tipo_menu.
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        conn().execute("DELETE FROM cfg");
        conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', :t)", {{":t", tipo}});
        const bool ribbon = tipo == 0;
        // A fresh main window is built for each pass, so the menu kind is read from the cfg row
        // just inserted.
        TFrmPrincipal main(context());
        main.AtivaMenu(loginAs(main.context(), "ANA", "pw"));
        MenuWidgets* m = main.menus();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->kind(), ribbon ? MenuKind::Ribbon : MenuKind::Classic);
        EXPECT_TRUE(ribbon ? m->ribbon() != nullptr : (m->menuBar() && m->buttonBar()));
        // The same entry has a different action name in each layout: ribbon names begin with "a"
        // and classic ones with "Mnu". The flag picks which name to look up.
        QAction* usuarios = m->action(ribbon ? "aUtil_Usuarios" : "MnuUsuarios");
        ASSERT_TRUE(usuarios);
        EXPECT_TRUE(usuarios->isEnabled());             // the users register exists
        QAction* venda = m->action(ribbon ? "aVenda" : "MnuVCli");
        ASSERT_TRUE(venda);
        EXPECT_TRUE(venda->isEnabled());                // the counter form exists
        QAction* pesquisa = m->action(ribbon ? "aPesquisa" : "MnuPesq");
        ASSERT_TRUE(pesquisa);
        EXPECT_TRUE(pesquisa->isEnabled());             // the catalogue search exists
        QAction* expedicao = m->action(ribbon ? "aExped" : "MnuExped");
        ASSERT_TRUE(expedicao);
        EXPECT_FALSE(expedicao->isEnabled());           // offered, screen not built yet
        EXPECT_FALSE(m->action(ribbon ? "aCad_Clientes" : "MnuCadCli"));  // no right: not offered

        // Calling AtivaMenu again with a second login rebuilds the menus. That user lacks the
        // usuario and vcli rights, so those actions are absent, not merely disabled.
        main.AtivaMenu(loginAs(main.context(), "BETO", "pw"));
        EXPECT_FALSE(main.menus()->action(ribbon ? "aUtil_Usuarios" : "MnuUsuarios"));
        EXPECT_FALSE(main.menus()->action(ribbon ? "aVenda" : "MnuVCli"));
    }
}

// The edition passed to context() changes what is offered. The product register appears as aCad_Lv
// captioned Livros, aCad_Prod and aReserva are absent, and the ribbon shows a Vendas tab but no
// Filiais tab.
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
    // The lower-case password is refused because the check is case-sensitive. The message is
    // captured and the dialog stays on the name and password step.
    dlg.EdtSenha->setText("segredo");
    dlg.BtOkClick();
    EXPECT_EQ(capture.lastText(), "Senha incorreta! Digite novamente.");
    EXPECT_FALSE(dlg.branchStep());
    dlg.EdtSenha->setText("Segredo");
    dlg.BtOkClick();
    // After the right password, the dialog moves to the branch step, makes the name box read-only
    // and preselects the user's home branch, 01.
    ASSERT_TRUE(dlg.branchStep());
    EXPECT_TRUE(dlg.EdtUsuario->isReadOnly());
    EXPECT_EQ(dlg.EdtFilial->currentData().toString(), "01");  // the home branch
    dlg.EdtUsuario->setText("CHEFE");                          // even if changed programmatically
    dlg.EdtFilial->setCurrentIndex(dlg.EdtFilial->findData("02"));
    dlg.BtOkClick();
    // The session carries the name accepted at the password step, not the text later put into the
    // box, and the branch chosen in the combo, 02.
    ASSERT_TRUE(dlg.session().has_value());
    EXPECT_EQ(ctx->session().vUsuario, "ANA");
    EXPECT_EQ(ctx->session().vFilial, "02");
}

// The login picture comes from the copy the build rendered from the icon theme: the same pixels as
// the theme's own picture, without reading the theme at start.
TEST_P(ShellFormsTest, LoginPictureIsTheThemesPictureRenderedByTheBuild) {
    if (!useIconTheme()) GTEST_SKIP() << "icon theme not installed";
    // Both the resource copy and the theme pixmap are converted to ARGB32, so the comparison is of
    // pixels in one format and one size, 48 by 48.
    const QImage built = QImage(QStringLiteral(":/shell/icons/dialog-password-48.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(built.size(), QSize(48, 48));
    EXPECT_EQ(built, QIcon::fromTheme(QStringLiteral("dialog-password")).pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32));
    auto ctx = context();
    TFrmSenha dlg(*ctx);
    QImage shown;
    // The dialog's picture is taken from the last label found with a non-null pixmap. If no label
    // has one, shown stays null and the comparison below fails.
    for (QLabel* l : dlg.findChildren<QLabel*>())
        if (!l->pixmap().isNull()) shown = l->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, built);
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
    // Copiar on the first row fills the edit page from that user's record, so the copy starts with
    // vcli ticked.
    form.setCurrentRow(0);
    ASSERT_TRUE(form.Copiar());
    EXPECT_TRUE(form.box("vcli")->isChecked());
    form.EdtNome->setText("NOVA");
    form.EdtSenha->setText("Uma-Senha");
    form.EdtConfirme->setText("Outra");
    // With a mismatched confirmation, Confirmar returns false, shows the message and empties the
    // password box, so both boxes must be typed again.
    EXPECT_FALSE(form.Confirmar());
    EXPECT_EQ(capture.lastText(), "A senha e a confirmação são diferentes");
    EXPECT_TRUE(form.EdtSenha->text().isEmpty());
    form.EdtSenha->setText("Uma-Senha");
    form.EdtConfirme->setText("Uma-Senha");
    form.box("compras")->click();  // group box sets its members
    EXPECT_TRUE(form.box("compra")->isChecked());
    // Once the passwords match, the save goes through and the new user row is stored with the
    // rights ticked on the page.
    ASSERT_TRUE(form.Confirmar());
    auto saved = form.users().load("NOVA");
    ASSERT_TRUE(saved);
    // The stored rights hold vcli from the copy, and compra and cautor from clicking the compras
    // group box.
    EXPECT_TRUE(saved->rights.has("vcli") && saved->rights.has("compra") && saved->rights.has("cautor"));

    // OK on the view page goes back to the list, as the user clicks it.
    form.show();
    // The view button opens the record page, and OK there returns to the list rather than saving.
    // The form is shown first so the mouse clicks reach real widgets.
    QTest::mouseClick(form.BtnVisualizar, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_FALSE(form.onRecordPage());
    form.hide();

    // Altering shows empty password boxes; saving them empty keeps the password.
    const QString hash = conn().scalar("SELECT senha FROM us WHERE nome = 'NOVA'").toString();
    form.setCurrentRow(form.Tabela()->findByKey({{"nome", "NOVA"}}));
    ASSERT_TRUE(form.Alterar());
    EXPECT_TRUE(form.EdtSenha->text().isEmpty());
    // Alterar keeps the name box disabled, so the key of the user row cannot be changed while
    // altering.
    EXPECT_FALSE(form.EdtNome->isEnabled());
    ASSERT_TRUE(form.Confirmar());
    EXPECT_EQ(conn().scalar("SELECT senha FROM us WHERE nome = 'NOVA'").toString(), hash);
}

TEST_P(ShellFormsTest, ParametersShowAPlaceholderForSecretsAndWriteOnlyTypedOnes) {
    addBranch("01", "Matriz");
    auto ctx = context();
    // The company row and its secret are saved through Parameters first. newSecrets holds the
    // typed senha, and stored keeps the column's text exactly as written, for comparison after the
    // form saves.
    Parameters p(*ctx);
    CompanySaveInput in;
    in.empresa = {{"filial", "01"}, {"nome", "Matriz"}};
    in.newSecrets = {{"senha", "smtp-1"}};
    ASSERT_TRUE(p.saveCompany(in).ok);
    const QString stored = conn().scalar("SELECT senha FROM empresa").toString();

    core::MessageCapture capture;
    ParameterHooks hooks;
    TFrmEmpr form(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    // secretField returns the line edit bound to a secret column. The stored secret is never put
    // into it. A placeholder is shown only when a value is stored, as the empty senhaftp
    // placeholder shows.
    QLineEdit* senha = form.secretField("empresa.senha");
    ASSERT_TRUE(senha);
    EXPECT_TRUE(senha->text().isEmpty());
    EXPECT_FALSE(senha->placeholderText().isEmpty());
    EXPECT_TRUE(form.secretField("empresa.senhaftp")->placeholderText().isEmpty());  // nothing stored
    EXPECT_FALSE(form.tab("Configuração"));  // machine tabs are not in company mode
    // Confirming with the secret box still empty writes nothing for that secret, so the column
    // keeps exactly the text saved earlier.
    ASSERT_TRUE(form.BtnConfirmarClick());
    EXPECT_EQ(conn().scalar("SELECT senha FROM empresa").toString(), stored);  // untouched

    TFrmEmpr again(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    again.secretField("empresa.senha")->setText("smtp-2");
    ASSERT_TRUE(again.BtnConfirmarClick());
    // A second form with a typed secret replaces it. companySecret reads it back by branch and
    // column name.
    EXPECT_EQ(p.companySecret("01", "senha"), "smtp-2");

    TFrmEmpr machine(*ctx, TFrmEmpr::Mode::Maquina, hooks);
    EXPECT_FALSE(machine.tab("Cadastro"));
    // Machine mode checks the box number first: with ncaixa empty, confirm returns false and shows
    // the message.
    EXPECT_FALSE(machine.BtnConfirmarClick());
    EXPECT_EQ(capture.lastText(), "Informe o número do caixa!");
    static_cast<QLineEdit*>(machine.field("cfg.ncaixa"))->setText("5");
    machine.secretField("cfg.csc")->setText("CSC-9");
    ASSERT_TRUE(machine.BtnConfirmarClick());
    // The CSC is stored in a form that SecretBox::isEncrypted recognises, and the session's
    // vNCaixa follows the box number just saved.
    EXPECT_TRUE(crypto::SecretBox::isEncrypted(conn().scalar("SELECT csc FROM cfg").toString()));
    EXPECT_EQ(ctx->session().vNCaixa, "5");
}

TEST_P(ShellFormsTest, CompanyTabsReachTheDatabaseWithTheirStoredCodes) {
    addBranch("01", "Matriz");
    auto ctx = context();
    core::MessageCapture capture;
    ParameterHooks hooks;
    TFrmEmpr form(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    // The radio groups are looked up by column name and chosen by caption. The table below shows
    // each caption stored as a short code.
    choose(form.field("empresa.ordemped"), "Título");
    choose(form.field("empresa.bloqatraso"), "Bloquear");
    choose(form.field("empresa.frmpgto"), "Detalhado");
    choose(form.field("empresa.autobrig"), "Independemente de autorização");
    static_cast<QCheckBox*>(form.field("empresa.descnf"))->setChecked(true);
    static_cast<QCheckBox*>(form.field("empresa.nfe_br_dp"))->setChecked(true);
    auto* layout = static_cast<QComboBox*>(form.field("empresa.padrao_descricao_nfe"));
    layout->setCurrentIndex(layout->findText("Layout Tribunal de Justiça de Brasília"));
    static_cast<QLineEdit*>(form.field("empresa.vlbolsite"))->setText("7,50");
    static_cast<QDateEdit*>(form.field("empresa.dt_escolar"))->setDate(QDate(2024, 3, 4));
    ASSERT_TRUE(form.BtnConfirmarClick());
    struct Case { const char* column; const char* expected; };
    // Expected stored values: the "Título" order becomes T, "Bloquear" becomes 1, "Detalhado"
    // becomes D, the ticked descnf box becomes %, and the layout combo entry becomes 1.
    const Case cases[] = {{"ordemped", "T"}, {"bloqatraso", "1"}, {"frmpgto", "D"}, {"autobrig", "0"}, {"descnf", "%"},
                          {"nfe_br_dp", "1"}, {"padrao_descricao_nfe", "1"}, {"vlbolsite", "7.5"},
                          {"pedff", ""} /* never chosen: stays empty */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QVariant v = conn().scalar(QStringLiteral("SELECT ") + c.column + " FROM empresa WHERE filial = '01'");
        // A numeric column may come back as a double. QString::number turns it into "7.5", so the
        // 7,50 typed with a decimal comma is compared as stored. Other columns are compared as
        // text.
        EXPECT_EQ(v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString(), c.expected);
    }
    EXPECT_EQ(conn().scalar("SELECT dt_escolar FROM empresa").toDate(), QDate(2024, 3, 4));

    // Shown back as stored; unticking the % box stores it empty.
    TFrmEmpr again(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    EXPECT_TRUE(static_cast<QCheckBox*>(again.field("empresa.descnf"))->isChecked());
    // Reopened, the stored 7.5 is shown again with a decimal comma and two decimals, as 7,50.
    EXPECT_EQ(static_cast<QLineEdit*>(again.field("empresa.vlbolsite"))->text(), "7,50");
    static_cast<QCheckBox*>(again.field("empresa.descnf"))->setChecked(false);
    ASSERT_TRUE(again.BtnConfirmarClick());
    // Unticking descnf stores an empty string, while frmpgto keeps D because it was not touched on
    // this form.
    EXPECT_EQ(conn().scalar("SELECT descnf FROM empresa").toString(), "");
    EXPECT_EQ(conn().scalar("SELECT frmpgto FROM empresa").toString(), "D");
}

TEST_P(ShellFormsTest, CompanyTabsFollowEditionAndSwitches) {
    addBranch("01", "Matriz");
    conn().execute("UPDATE empresa SET estado = 'SP'");
    // Each case gives an edition, the obs value set before it, and whether the Escolar tab, the
    // Selos tab, the fatconf box and the dt_escolar date are shown.
    struct Case { const char* edition; const char* obs; bool escolar; bool selos; bool tamblorBoxes; bool dataEscolar; };
    const Case cases[] = {{"Zelcora", "", false, true, false, true},
                          {"Tamblor", "5", true, true, true, true},
                          {"Kebrun", "5", true, true, false, false},
                          {"Morvik", "", false, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        // Each case sets obs and builds the context for its edition before the form is
        // constructed. Visibility is checked on that freshly built form.
        setObs(c.obs);
        auto ctx = context(c.edition);
        ParameterHooks hooks;
        TFrmEmpr form(*ctx, TFrmEmpr::Mode::Empresa, hooks);
        EXPECT_EQ(form.tabVisible("Escolar"), c.escolar);
        EXPECT_EQ(form.tabVisible("Selos"), c.selos);
        EXPECT_TRUE(form.tabVisible("Geral") && form.tabVisible("DANFE") && form.tabVisible("Site"));
        EXPECT_EQ(!form.field("empresa.fatconf")->isHidden(), c.tamblorBoxes);
        EXPECT_EQ(!form.field("empresa.dt_escolar")->isHidden(), c.dataEscolar);
        // São Paulo has no NFC-e contingency choice; another state has.
        EXPECT_FALSE(form.field("empresa.cont_nfce")->isEnabled());
        auto* uf = static_cast<QComboBox*>(form.field("empresa.estado"));
        // Choosing another state in the combo enables the contingency field at once, before
        // anything is saved.
        uf->setCurrentIndex(uf->findData("RJ"));
        EXPECT_TRUE(form.field("empresa.cont_nfce")->isEnabled());
    }
}

TEST_P(ShellFormsTest, PicturesColourAndCertificateComeFromTheirDialogs) {
    addBranch("01", "Matriz");
    const QString good = tempPath() + "/timbre.png";
    // A 40 by 20 blue PNG is a picture that loads. The .bmp file holds plain text, so it does not
    // load as a picture.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(good));
    const QString bad = tempPath() + "/quebrado.bmp";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();

    auto ctx = context();
    // DirBase points to a folder under the temp dir, so the certificate chooser's starting folder
    // can be checked below.
    ctx->session().DirBase = tempPath() + "/servidor/";
    ParameterHooks hooks;
    TFrmEmpr form(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    QString answer;
    QStringList asked;
    // EscolherArquivo is replaced by a lambda that records the filter and starting folder and
    // returns whatever answer holds. An empty answer acts as a cancelled dialog.
    form.EscolherArquivo = [&](const QString& filter, const QString& dir) {
        asked << filter << dir;
        return answer;
    };
    answer = good;
    form.BtnImagemClick("empresa.timbre");
    EXPECT_TRUE(asked.first().contains("*.bmp"));
    EXPECT_EQ(static_cast<QLineEdit*>(form.field("empresa.timbre"))->text(), good);
    // A picture that loads sets the field to its path and puts a non-null pixmap in the preview
    // next to it.
    EXPECT_FALSE(form.preview("empresa.timbre")->pixmap().isNull());
    answer = bad;
    form.BtnImagemClick("empresa.timbrenfe");
    // A file that does not load as a picture leaves the field empty instead of keeping its name.
    EXPECT_TRUE(static_cast<QLineEdit*>(form.field("empresa.timbrenfe"))->text().isEmpty());
    answer.clear();  // cancelled: the picture stays
    form.BtnImagemClick("empresa.timbre");
    EXPECT_EQ(static_cast<QLineEdit*>(form.field("empresa.timbre"))->text(), good);
    ASSERT_TRUE(form.BtnConfirmarClick());
    EXPECT_EQ(conn().scalar("SELECT timbre FROM empresa").toString(), good);
    // Confirming writes timbre to the empresa row and copies it into the session's vTimbre.
    EXPECT_EQ(ctx->session().vTimbre, good);

    // A stored picture that no longer loads loses its file name when the form opens.
    conn().execute("UPDATE empresa SET timbreweb = :b", {{":b", bad}});
    TFrmEmpr reopened(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    EXPECT_TRUE(static_cast<QLineEdit*>(reopened.field("empresa.timbreweb"))->text().isEmpty());

    TFrmEmpr machine(*ctx, TFrmEmpr::Mode::Maquina, hooks);
    asked.clear();
    machine.EscolherArquivo = [&](const QString& filter, const QString& dir) {
        asked << filter << dir;
        return QStringLiteral("/certs/loja.pfx");
    };
    // The colour chooser returns 255,128,0, which confirm stores as the name #ff8000.
    machine.EscolherCor = [](const QColor&) { return QColor(255, 128, 0); };
    machine.BtnCertificadoClick();
    EXPECT_TRUE(asked.value(0).contains("*.PFX"));
    // The certificate chooser is asked for PFX files and opens in the session's DirBase.
    EXPECT_EQ(asked.value(1), ctx->session().DirBase);
    machine.BtnCorClick();
    // ncaixa is set because machine confirm fails without it, as shown in the parameters test.
    static_cast<QLineEdit*>(machine.field("cfg.ncaixa"))->setText("1");
    ASSERT_TRUE(machine.BtnConfirmarClick());
    EXPECT_EQ(conn().scalar("SELECT certificadodigital FROM cfg").toString(), "/certs/loja.pfx");
    EXPECT_EQ(conn().scalar("SELECT cfundo FROM cfg").toString(), "#ff8000");
}

namespace {
// Returns the same supplier code and name on every call, matching the cliforn row the test seeds.
class FakeSupplierPicker : public SupplierPicker {
public:
    std::optional<PickedParty> escolherFornecedor() override { return PickedParty{"000123", "EDITORA AURORA"}; }
};
}  // namespace

TEST_P(ShellFormsTest, ImprintsAreIncludedAlteredAndDeletedOnTheirTab) {
    addBranch("01", "Matriz");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000123', 'F', 'EDITORA AURORA')");
    auto ctx = context();
    core::MessageCapture capture;
    ParameterHooks hooks;
    TFrmEmpr noPicker(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    // Without hooks.fornecedores, the include step still runs, but there is no picker for the
    // supplier button to open.
    noPicker.BtnSeloIncluirClick();
    EXPECT_FALSE(noPicker.BtnSeloE->isEnabled());  // no supplier register plugged in

    hooks.fornecedores = std::make_shared<FakeSupplierPicker>();
    // This form is built after the fake picker is put into hooks, unlike noPicker, which was built
    // before.
    TFrmEmpr form(*ctx, TFrmEmpr::Mode::Empresa, hooks);
    EXPECT_FALSE(form.EdtSelo->isEnabled());
    form.BtnSeloIncluirClick();
    EXPECT_EQ(form.LblSeloProcesso->text(), "Selos/Editoras - Inclusão");
    // With the code still empty, OK posts nothing and shows no message.
    EXPECT_FALSE(form.BtnSeloOkClick());  // empty code: nothing posted
    EXPECT_TRUE(capture.shown.empty());
    form.BtnSeloEClick();
    EXPECT_EQ(form.EdtSelo->text(), "000123");
    EXPECT_EQ(form.LblSeloNome->text(), "EDITORA AURORA");
    ASSERT_TRUE(form.BtnSeloOkClick());
    // After the picker fills code and name, OK adds one grid row and one selos row carrying the
    // supplier's name.
    EXPECT_EQ(form.GrdSelos->rowCount(), 1);
    EXPECT_EQ(conn().scalar("SELECT nome FROM selos WHERE codigo = '000123'").toString(), "EDITORA AURORA");

    form.GrdSelos->setCurrentCell(0, 0);
    form.BtnSeloAlterarClick();
    EXPECT_EQ(form.LblSeloProcesso->text(), "Selos/Editoras - Alteração");
    form.EdtSelo->setText("ABC");
    ASSERT_TRUE(form.BtnSeloOkClick());
    // Altering the current grid row and confirming updates the code in place, leaving a single
    // selos row.
    EXPECT_EQ(conn().scalar("SELECT codigo FROM selos").toString(), "ABC");

    // Answers are used in order. The first delete is declined and the row stays. The second is
    // accepted, which removes both the row and its grid line.
    capture.answers = {false, true};
    form.BtnSeloExcluirClick();
    ASSERT_FALSE(capture.shown.empty());
    EXPECT_EQ(capture.shown.back().caption, "Desconto p/ fornecedor");
    EXPECT_EQ(capture.shown.back().text, "Excluir este registro?");
    EXPECT_TRUE(conn().exists("SELECT 1 FROM selos"));
    form.BtnSeloExcluirClick();
    EXPECT_FALSE(conn().exists("SELECT 1 FROM selos"));
    EXPECT_EQ(form.GrdSelos->rowCount(), 0);
}

TEST_P(ShellFormsTest, InvoiceLayoutGridWritesOnOkOnly) {
    for (int item : {1, 2})
        conn().execute("INSERT INTO setupnf (item, codigo, nome, linha, coluna, tamanho, imp) VALUES (:i, 'C', 'N', 1, 1, 10, 0)",
                       {{":i", item}});
    auto ctx = context();
    TFrmSetupNF form(*ctx);
    EXPECT_EQ(form.windowTitle(), "Configuração de Nota Fiscal");
    ASSERT_EQ(form.Grid->rowCount(), 2);
    form.Grid->item(1, TFrmSetupNF::ColLinha)->setData(Qt::EditRole, 33);
    form.Grid->item(1, TFrmSetupNF::ColImp)->setCheckState(Qt::Checked);
    // Grid edits stay in the widget until OK. Cancel leaves item 2 with linha 1 in setupnf.
    form.BtnCancelarClick();
    EXPECT_EQ(conn().scalar("SELECT linha FROM setupnf WHERE item = 2").toInt(), 1);

    TFrmSetupNF again(*ctx);
    again.Grid->item(1, TFrmSetupNF::ColLinha)->setData(Qt::EditRole, 33);
    again.Grid->item(1, TFrmSetupNF::ColImp)->setCheckState(Qt::Checked);
    // OK writes the edited linha 33, and the checked imp box as 1, for item 2.
    again.BtnOkClick();
    EXPECT_EQ(conn().scalar("SELECT linha FROM setupnf WHERE item = 2").toInt(), 33);
    EXPECT_EQ(conn().scalar("SELECT imp FROM setupnf WHERE item = 2").toInt(), 1);
    EXPECT_EQ(again.Grid->item(1, TFrmSetupNF::ColLinha)->data(Qt::EditRole).toInt(), 33);  // read back
}

TEST_P(ShellFormsTest, FairRegisterKeepsRightsItHasNoBoxForAndGroupsSetBoxlessMembers) {
    addBranch("01", "Matriz");
    addUser("CHEFE", "pw", {"usuario", "compra", "reserva"});
    auto ctx = context("Kebrun");
    core::MessageCapture capture;
    // The reduced rights register has no copy button and fewer boxes than the full register.
    TFrmDirFair form(*ctx);
    EXPECT_EQ(form.windowTitle(), "Direitos do Usuário");
    EXPECT_FALSE(form.BtnCopiar);
    EXPECT_FALSE(form.box("exame"));                // not on the reduced register
    EXPECT_FALSE(form.box("acesso_multifilial"));
    ASSERT_TRUE(form.box("trocaprod"));
    EXPECT_EQ(form.box("trocaprod")->text(), "Troca de Produtos");
    // Without a copy button, Copiar returns false.
    EXPECT_FALSE(form.Copiar());

    form.setCurrentRow(form.Tabela()->findByKey({{"nome", "CHEFE"}}));
    ASSERT_TRUE(form.Alterar());
    form.box("admfin")->click();                    // sets "trocanf", which has no box here
    form.box("reserva")->setChecked(false);
    // Confirm keeps compra, which has no box here. It adds trocanf and fin, set by the admfin
    // group. It drops the unticked reserva.
    ASSERT_TRUE(form.Confirmar());
    auto saved = form.users().load("CHEFE");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->rights.has("compra"));       // no box on this register: kept
    EXPECT_TRUE(saved->rights.has("trocanf") && saved->rights.has("fin"));
    EXPECT_FALSE(saved->rights.has("reserva"));

    // A new user gets explicit false rights, not nulls.
    ASSERT_TRUE(form.Incluir());
    form.EdtNome->setText("CAIXA1");
    form.EdtSenha->setText("s1");
    form.EdtConfirme->setText("s1");
    ASSERT_TRUE(form.Confirmar());
    // Matching compra = 0 rather than NULL shows the unticked rights were written as explicit
    // zeros.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM us WHERE nome = 'CAIXA1' AND compra = 0 AND vcli = 0").toInt(), 1);
}

TEST_P(ShellFormsTest, UsersRegisterSearchAndTheTwoBankSlipBoxes) {
    addBranch("01", "Matriz");
    addUser("ANA", "pw", {"usuario"});
    addUser("BETO", "pw");
    addUser("BRUNO", "pw");
    auto ctx = context();
    core::MessageCapture capture;
    TFrmDirUS form(*ctx);
    form.show();
    // The fixture adds two users whose names start with BR. Typing "br" positions the list on the
    // first of them in order.
    QTest::keyClicks(form.EdtPesquisa, "br");     // typed: shown in capitals, positions the list
    EXPECT_EQ(form.EdtPesquisa->text(), "BR");
    EXPECT_EQ(form.currentRecord().value("nome").toString().trimmed(), "BRUNO");
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);  // Enter alters the row found
    EXPECT_TRUE(form.isEditing());
    EXPECT_EQ(form.EdtNome->text(), "BRUNO");

    // "bol" sits on two tabs: either box sets the right and the other follows.
    const QList<QCheckBox*> bol = form.boxes("bol");
    ASSERT_EQ(bol.size(), 2);
    bol.first()->setChecked(true);
    // Ticking one bol box updates its twin at once, and confirm stores bol as 1.
    EXPECT_TRUE(bol.last()->isChecked());
    ASSERT_TRUE(form.Confirmar());
    EXPECT_EQ(conn().scalar("SELECT bol FROM us WHERE nome = 'BRUNO'").toInt(), 1);
    form.close();
}

ZC_DB_TEST_SUITE(ShellFormsTest);
