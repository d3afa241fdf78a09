// The held goods entries of the main window open their screens.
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

class HeldGoodsMenuTest : public test::ShellDbTest {};

TEST_P(HeldGoodsMenuTest, EntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    // The loop below asserts that the three entries are enabled for this user once the login is
    // complete.
    addUser("ANA", "pw", {"lvexame", "lvcgr", "invcli"});
    // tipo_menu 0 here; the classic menu test stores 1.
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context(QStringLiteral("Parvino")));   // an edition that shows the exam entries
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    // Menu actions are looked up only after AtivaMenu has received the result of the completed
    // login.
    main.AtivaMenu(login.concluir());
    core::MessageCapture messages;
    const std::pair<const char*, const char*> entries[] = {
        {"aRel_ProdExame", "Produtos em Exame/Consignação"},
        {"aListaProdCgr", "Produtos em Congresso/Evento"},
        {"aRel_Est_InvExCgr", "Inventário de Exame/Congresso"}};
    for (const auto& [id, caption] : entries) {
        SCOPED_TRACE(id);
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        QString opened;
        // Queued before trigger() so it runs inside the screen's modal loop, reads its title and
        // closes it, which lets trigger() return. If no modal widget is active, opened stays empty
        // and the expectation fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->windowTitle();
                w->close();
            }
        });
        a->trigger();
        // Read as UTF-8 because the captions contain accented letters.
        EXPECT_EQ(opened, QString::fromUtf8(caption));
    }
}


// Same flow as above with tipo_menu 1, a different set of access names and the context's default
// edition.
TEST_P(HeldGoodsMenuTest, ClassicMenuOpensTheBulkExamReturn) {
    addBranch("01", "Matriz");
    addUser("ANA", "pw", {"sql_", "admin", "util"});
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 1)");
    TFrmPrincipal main(context());
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    core::MessageCapture messages;
    QAction* a = main.menus()->action(QStringLiteral("MnuDevExVesquin"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->isEnabled());
    QString opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // This screen is identified by its object name rather than its title.
            opened = w->objectName();
            w->close();
        }
    });
    a->trigger();
    EXPECT_EQ(opened, QStringLiteral("FrmDevExVesquin"));
}
ZC_DB_TEST_SUITE(HeldGoodsMenuTest);
