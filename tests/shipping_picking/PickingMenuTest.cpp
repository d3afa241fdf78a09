// The expedition entries of the main window open the picking screens.
#include "shell/ShellFixture.h"

#include "core/widgets/Messages.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "shell/forms/PickingActions.h"
#include "shipping/picking/ProductSeparation.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

// Each test uses TEST_P, so it runs for the parameters that ZC_DB_TEST_SUITE at the end of the
// file registers.
class PickingMenuTest : public test::ShellDbTest {};

TEST_P(PickingMenuTest, ExpeditionEntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    conn().execute("UPDATE empresa SET fatconf = 1 WHERE filial = '01'");
    // ANA gets the rights "exped", "admin" and "vcli"; the loop below asserts that every
    // expedition entry is enabled for this user after login.
    addUser("ANA", "pw", {"exped", "admin", "vcli"});
    // This cfg row ties terminal '4242' to branch 01 with tipo_menu 0, next to the branch and
    // company rows set up just above.
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context(QStringLiteral("Tamblor")));
    Login login(main.context());
    // AtivaMenu is fed from concluir(), so the login has to succeed first or the menus would be
    // built without a session.
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    core::MessageCapture messages;
    // Every question the entries ask is answered No here, so the order-service entry at the end
    // does not go on to build the queue it offers.
    messages.defaultAnswer = false;
    const std::pair<const char*, const char*> entries[] = {{"aExped_Apanha", "FrmApanha2"}, {"aExped_FilaPed", "FrmFilaPed"},
                                                           {"aExped_SepPed", "FrmSepPed"},  {"aExped_ConfPed", "FrmConfPed"},
                                                           {"aExped_AudSep", "FrmAudSep"}};
    for (const auto& [id, form] : entries) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(PickingActionIds().contains(QLatin1String(id)));
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        QString opened;
        // A zero-delay timer fires inside the modal loop that trigger() starts, records the
        // dialog's objectName and closes it so trigger() returns; if no modal widget opens, opened
        // stays empty and the check below fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->objectName();
                w->close();
            }
        });
        a->trigger();
        EXPECT_EQ(opened, form);
    }
    // Without an open numbered list the separation by product only says so.
    QAction* sepProd = main.menus()->action("aExped_SepProd");
    ASSERT_TRUE(sepProd);
    sepProd->trigger();
    // The message text is compared whole with the shared constant, not matched by prefix.
    EXPECT_EQ(messages.lastText(), shipping::kMsgSemApanhaAberta);
    // Without a queue the order-service entry offers to build one instead of opening the screen.
    QAction* service = main.menus()->action("aExped_AtPed");
    ASSERT_TRUE(service);
    service->trigger();
    EXPECT_TRUE(messages.lastText().startsWith("Você irá zerar o relatório e criar um novo"));
}

ZC_DB_TEST_SUITE(PickingMenuTest);
