/*
 * Starting from the main window with a user who holds every right, checks that the catalogue menu
 * entry opens a modal titled Catálogo de Produtos. It also checks that the spreadsheet-import
 * dialog builds its product form as the online catalogue form. OnModal hooks catch each dialog as
 * it opens, inspect it and close it.
 */
#include "ShellFixture.h"
#include "common/ModalWindow.h"

#include "catalog/forms/FrmImpXLSlv.h"
#include "shell/Login.h"
#include "shell/Rights.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "web/forms/FrmCatalogo.h"

#include <QAction>

using namespace zc;

class WebCatalogMenuTest : public test::ShellDbTest {};

// "Catálogo" opens the online catalogue, and the spreadsheet import registers its products through it.
TEST_P(WebCatalogMenuTest, CatalogueAndImportEntriesOpenTheOnlineCatalogue) {
    addBranch("01", "Matriz");
    addUser("ANA", "pw", shell::rightColumns());
    // A rawe URL row on the loopback address is stored before the main window is built.
    conn().execute("INSERT INTO rawe (url) VALUES ('http://127.0.0.1:1')");
    shell::TFrmPrincipal main(context());
    shell::Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, shell::Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());

    QAction* catalogo = main.menus()->action(QStringLiteral("aSite_Catalogo"));
    ASSERT_NE(catalogo, nullptr);
    ASSERT_TRUE(catalogo->isEnabled());
    QString caption;
    auto form = test::OnModal("zc::web::TFrmCatalogo", [&](QWidget* w) {
        caption = w->windowTitle();
        w->close();
    });
    catalogo->trigger();
    EXPECT_TRUE(form.ran());
    EXPECT_EQ(caption, QString::fromUtf8("Catálogo de Produtos"));

    QAction* importa = main.menus()->action(QStringLiteral("aSite_ImpXLSlv"));
    ASSERT_NE(importa, nullptr);
    bool online = false;
    auto import = test::OnModal("zc::catalog::TFrmImpXLSlv", [&](QWidget* w) {
        auto* f = static_cast<catalog::TFrmImpXLSlv*>(w);
        // makeProductForm must be set. The form it returns is owned by the unique_ptr and
        // destroyed when the hook ends.
        ASSERT_TRUE(f->makeProductForm);
        std::unique_ptr<catalog::TFrmCadLv> made = f->makeProductForm(w);
        online = dynamic_cast<web::TFrmCatalogo*>(made.get()) != nullptr;
        w->close();
    });
    importa->trigger();
    EXPECT_TRUE(import.ran());
    EXPECT_TRUE(online);
}

ZC_DB_TEST_SUITE(WebCatalogMenuTest);
