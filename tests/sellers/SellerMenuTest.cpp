#include "ShellFixture.h"
#include "parties/forms/FrmCComiss.h"
#include "parties/forms/FrmCDComis.h"
#include "parties/forms/FrmTrocaVend.h"
#include "parties/forms/FrmVend.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "shell/forms/SellerActions.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

using namespace zc;
using namespace zc::shell;

class SellerMenuTest : public test::ShellDbTest {};

// Each entry is enabled for a user with its right and opens its form.
TEST_P(SellerMenuTest, EntriesOpenTheirForms) {
    addBranch("01", "Matriz");
    conn().execute("INSERT INTO base (obs) VALUES ('')");
    addUser("ANA", "pw", {"cadastros", "vendedores", "trocavd", "util", "analise", "avcomiss", "avres", "rel_comiss"});
    conn().execute("DELETE FROM cfg");
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    const std::pair<const char*, const char*> entries[] = {{"aCad_Vendedores", "FrmVend"},
                                                           {"aUtil_TrocaVend", "FrmTrocaVend"},
                                                           {"aRel_Com_Vend", "FrmCDComis"},
                                                           {"aRel_Com_Resumo", "FrmCComiss"}};
    for (const auto& [id, form] : entries) {
        SCOPED_TRACE(id);
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled());
        QString opened;
        QTimer::singleShot(0, [&opened] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->objectName();
                w->close();
            }
        });
        a->trigger();
        EXPECT_EQ(opened, QString::fromLatin1(form));
        EXPECT_TRUE(SellerActionIds().contains(QString::fromLatin1(id)));
    }
}

ZC_DB_TEST_SUITE(SellerMenuTest);
