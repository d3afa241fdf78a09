// The carriers and expedition entries of the main window open their screens.
#include "shell/MenuEntry.h"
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

// Uses the shell fixture with its database unchanged.
class ShippingMenuTest : public test::ShellDbTest {};

TEST_P(ShippingMenuTest, EntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    // The user holds the "transp" and "exped" rights that the tested entries sit under.
    addUser("ANA", "pw", {"transp", "exped"});
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    // The menu is only activated with the outcome of a login that succeeded.
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    core::MessageCapture messages;
    // Each pair is an action id and the name of the form that entry is expected to open, as
    // OpenedByEntry reports it.
    const std::pair<const char*, const char*> entries[] = {{"aCad_Transp", "FrmTransp"}, {"aExped_EtiqPlan", "FrmExped"}, {"aExped_EtiqCorreios", "FrmEtiquetas"},
                                                           {"aSite_ImpRastreio", "FrmImpRastreio"}};
    for (const auto& [id, form] : entries) {
        SCOPED_TRACE(id);
        EXPECT_EQ(test::OpenedByEntry(main, QString::fromLatin1(id)), form);
    }
}

ZC_DB_TEST_SUITE(ShippingMenuTest);
