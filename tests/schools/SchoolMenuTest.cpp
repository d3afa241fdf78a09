// The school entries of the main window open their screens.
#include "shell/ShellFixture.h"

#include "core/widgets/Messages.h"
#include "schools/HandoutDelivery.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

class SchoolMenuTest : public test::ShellDbTest {};

TEST_P(SchoolMenuTest, SchoolEntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    setObs("5");   // the school switch
    // The user gets the rights list, serie, exped and vdescola, so the school entries are enabled
    // after login.
    addUser("ANA", "pw", {"lista", "serie", "exped", "vdescola"});
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    core::MessageCapture messages;
    // Each action name with the object name of the modal window it opens. Five report entries
    // share FrmVendasEsc.
    const std::pair<const char*, const char*> entries[] = {{"aListas", "FrmLista"}, {"aCad_Series", "FrmSerie"}, {"aUtil_Sup_IncEscola", "FrmInc_Escola"}, {"aRel_VdEsc_FxDesc", "FrmVendasEsc"}, {"aRel_VdEsc_Alunos", "FrmVendasEsc"}, {"aRel_VdEsc_Auditoria", "FrmVendasEsc"}, {"aRel_VdEsc_Demonstrativo", "FrmVendasEsc"}, {"aRel_VdEsc_Detalhado", "FrmVendasEsc"}};
    for (const auto& [id, form] : entries) {
        SCOPED_TRACE(id);
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        QString opened;
        // The zero-delay timer runs inside the modal's event loop once the action opens it. It
        // records the window's name and closes it so trigger returns. If no modal opens, opened
        // stays empty and the check fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->objectName();
                w->close();
            }
        });
        a->trigger();
        EXPECT_EQ(opened, form);
    }
    // The handout delivery checks its report first: with nothing pending no form opens.
    QAction* apostilas = main.menus()->action("aExped_Apostilas");
    ASSERT_TRUE(apostilas);
    apostilas->trigger();
    EXPECT_EQ(messages.lastText(), schools::kMsgSemApostilas);
}

ZC_DB_TEST_SUITE(SchoolMenuTest);

}  // namespace
