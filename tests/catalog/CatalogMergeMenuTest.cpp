// The duplicate screens open from Utilitários > Duplicidades and the catalogue update from its entry,
// for a user with the rights.
#include "ShellFixture.h"
#include "shell/Login.h"
#include "shell/forms/CatalogMergeActions.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

using namespace zc;
using namespace zc::shell;

class CatalogMergeMenuTest : public test::ShellDbTest {};

TEST_P(CatalogMergeMenuTest, EntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    conn().execute("INSERT INTO base (obs) VALUES ('')");
    // ANA gets only the util, dupl and impaut rights columns, so the test shows these are enough
    // for all four entries to be enabled.
    addUser("ANA", "pw", {"util", "dupl", "impaut"});
    // cfg is emptied first so exactly one row exists, naming branch 01 added above and tipo_menu
    // 0.
    conn().execute("DELETE FROM cfg");
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    // The catalogue update is offered by the editions that take the maker's catalogue.
    TFrmPrincipal main(context(QStringLiteral("Tamblor")));
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    const std::pair<const char*, const char*> entries[] = {{"aUtil_Dupl_Produtos", "Produto Duplicado"},
                                                           {"aUtil_Dupl_Editoras", "Editora/Fornecedor Duplicado"},
                                                           {"aUtil_Dupl_AudProdutos", "Auditoria de Produtos duplicados"},
                                                           {"a_AtCadLv", "Tamblor - Atualização Cadastro de Livros"}};
    // Each entry must exist, be enabled and, when triggered, open a modal dialog with the matching
    // title; the id is streamed into every failure so the failing entry is named.
    for (const auto& [id, title] : entries) {
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        QString shown;
        // The zero-delay timer fires only once trigger() has entered the dialog's modal loop; it
        // records the title and rejects the dialog so trigger() returns. If no dialog is modal,
        // shown stays empty and the comparison fails.
        QTimer::singleShot(0, [&shown] {
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = w->windowTitle();
                w->reject();
            }
        });
        a->trigger();
        EXPECT_EQ(shown, QString::fromUtf8(title)) << id;
    }
    // Besides opening from the menu, the catalogue update's id must be among
    // CatalogMergeActionIds().
    EXPECT_TRUE(CatalogMergeActionIds().contains("a_AtCadLv"));
}

ZC_DB_TEST_SUITE(CatalogMergeMenuTest);
