/*
 * Checks that the parties entries in the main window's menu are enabled for a user with the
 * matching rights, and that triggering them opens the expected modal form. Each test seeds a
 * branch, a base row, a user and a single cfg row. It then logs in through Login and passes the
 * result of concluir to AtivaMenu before looking up actions by id. A zero-delay timer queued
 * before each trigger inspects the active modal widget and rejects it, so the trigger call can
 * return.
 */
#include "ShellFixture.h"
#include "parties/forms/FrmCliforn.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "shell/forms/PartiesActions.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>

using namespace zc;
using namespace zc::shell;

// Adds nothing to ShellDbTest; the suite is instantiated at the end of the file.
class PartiesMenuTest : public test::ShellDbTest {};

// The customer entry is enabled and opens the register; the billing tab follows the edit right.
TEST_P(PartiesMenuTest, CustomerEntryOpensTheRegister) {
    addBranch("01", "Matriz");
    conn().execute("INSERT INTO base (obs) VALUES ('')");
    // ANA holds only these two rights, and the test expects neither of them to unlock the billing
    // tab.
    addUser("ANA", "pw", {"cadastros", "cadcli"});
    // cfg is emptied first so the inserted row is the only one.
    conn().execute("DELETE FROM cfg");
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    // ASSERT stops the test before concluir is used after a failed login.
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    for (const char* id : {"aCad_Clientes", "aCad_Autores", "aCad_Contratos"}) {
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a) << id;
        EXPECT_TRUE(a->isEnabled()) << id;
    }
    // billing starts true so that, if no customer form is found, the check below fails along with
    // opened.
    bool opened = false, billing = true;
    // Fires once the form opened by the trigger below is processing events; any other modal widget
    // leaves both flags as they were, and reject ends the form so trigger returns.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<parties::TFrmCliforn*>(QApplication::activeModalWidget());
        if (!f) return;
        opened = f->windowTitle() == QStringLiteral("Cadastro de Clientes");
        billing = f->Tabs->isTabEnabled(f->Tabs->indexOf(f->TabFaturamento));
        f->reject();
    });
    main.menus()->action("aCad_Clientes")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(billing);   // ANA may not change customers' billing
    // The entry must also be listed by PartiesActionIds.
    EXPECT_TRUE(PartiesActionIds().contains("aCad_Clientes"));
}

// The customer and supplier cards, the direct mail and the customer merge open from their entries.
TEST_P(PartiesMenuTest, CustomerToolsOpenFromTheirEntries) {
    addBranch("01", "Matriz");
    conn().execute("INSERT INTO base (obs) VALUES ('')");
    // One right for the menu and one for each of the four tools checked below.
    addUser("ANA", "pw", {"util", "fichacli", "fichaff", "maladir", "dupl"});
    conn().execute("DELETE FROM cfg");
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    // Action id paired with the expected window title; the titles are UTF-8 because they contain
    // accented letters.
    const std::pair<const char*, const char*> entries[] = {{"aHistCliente", "Histórico/Ficha de Cliente"},
                                                           {"aHistFF", "Histórico/Ficha de Fornecedor"},
                                                           {"aRel_MalaDir", "Mala Direta"},
                                                           {"aUtil_Dupl_Clientes", "Cliente Duplicado"}};
    for (const auto& [id, title] : entries) {
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a) << id;
        // A disabled action's trigger does nothing, so the loop stops here instead of waiting on a
        // form that never opens.
        ASSERT_TRUE(a->isEnabled()) << id;
        // Reset for each entry; it stays empty when no QDialog is modal, so the comparison below
        // shows an empty title.
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = w->windowTitle();
                w->reject();
            }
        });
        a->trigger();
        EXPECT_EQ(shown, QString::fromUtf8(title)) << id;
        EXPECT_TRUE(PartiesActionIds().contains(QLatin1String(id))) << id;
    }
}

ZC_DB_TEST_SUITE(PartiesMenuTest);
