// The collection entries of the main window are enabled for a user with their rights and open their
// screens.
#include "shell/ShellFixture.h"

#include "core/widgets/Messages.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

// TEST_P plus ZC_DB_TEST_SUITE at the end runs every case once per parameter that the database
// suite supplies.
class CollectionMenuTest : public test::ShellDbTest {};

TEST_P(CollectionMenuTest, EntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    setObs("6");
    // These six rights are all ANA has, and each of the eight entries below must still be enabled
    // with them.
    addUser("ANA", "pw", {"crediario", "remcobcred", "retcobcred", "cobranca", "cobr", "carta"});
    // The cfg row ties the session to branch "01" added above; without it the main window has no
    // configuration row to build its menu from.
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    // AtivaMenu takes what concluir returns, so it can only follow a verificar that returned Ok.
    main.AtivaMenu(login.concluir());
    const std::pair<const char*, const char*> entries[] = {
        {"aRemCobranca", "FrmRemCobr"},       {"aCred_PlanCobr", "FrmPlanCobr"},   {"aRetCobranca", "FrmRetCobr"},
        {"aRel_Fin_Carta", "FrmcartaCobranca"}, {"aCred_CobrVinc", "FrmCobrVinculacao"}, {"aCred_CobrAtd", "FrmCobrAtd"},
        {"aCred_CobrBonus", "FrmCobrBonus"},  {"aCred_CobrAjuste", "FrmCobrAjuste"}};
    core::MessageCapture messages;
    for (const auto& [id, form] : entries) {
        SCOPED_TRACE(id);
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        QString opened;
        // The zero-delay timer is queued before the trigger, so it fires inside the modal dialog's
        // own event loop. It records the dialog's object name and closes it so that trigger
        // returns. If the action opens nothing modal, opened stays empty and the check below
        // fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->objectName();
                w->close();
            }
        });
        a->trigger();
        // The screen is identified by its object name, not its class.
        EXPECT_EQ(opened, form);
    }
}

ZC_DB_TEST_SUITE(CollectionMenuTest);
