/*
 * Checks, for two editions of the main window, that the register entries of the menu open the
 * expected register classes. For each edition, the user and branch rows are emptied and refilled,
 * a user logs in, and the menu is activated from the login result. Each action is then triggered,
 * and the modal window it opens is captured by class name. One product register entry is checked
 * per edition, and the promotional-price entry is checked only for the second edition.
 */
#include "ShellFixture.h"
#include "catalog/forms/FrmCadLv.h"
#include "catalog/forms/FrmCadProd.h"
#include "catalog/forms/FrmCadTipoProd.h"
#include "catalog/forms/FrmLocLv.h"
#include "parties/forms/FrmForn.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

using namespace zc;
using namespace zc::shell;

class CatalogMenuTest : public test::ShellDbTest {
protected:
    // Triggers the entry and returns the class of the window it opened (closed again at once).
    QString opens(TFrmPrincipal& main, const char* id) {
        QAction* a = main.menus()->action(QString::fromLatin1(id));
        // A missing or disabled action returns "disabled", so the assertion shows the entry was
        // unavailable instead of dereferencing null.
        if (!a || !a->isEnabled()) return QStringLiteral("disabled");
        QString opened;
        // The zero-delay timer fires inside the modal event loop that trigger() starts. It reads
        // the active modal's class name and closes the window, so trigger() can return. If no
        // modal appears, opened stays empty.
        QTimer::singleShot(0, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            opened = QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        a->trigger();
        return opened;
    }
};

TEST_P(CatalogMenuTest, EachEntryOpensItsRegister) {
    for (const char* edition : {"Zelcora", "Tamblor"}) {
        SCOPED_TRACE(edition);
        // Rows left from the previous edition are deleted, so only this edition's branch and user
        // exist.
        conn().execute("DELETE FROM us");
        conn().execute("DELETE FROM empresa");
        addBranch("01", "Matriz");
        addUser("ANA", "pw", rightColumns());
        TFrmPrincipal main(context(QString::fromLatin1(edition)));
        Login login(main.context());
        ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
        // The menu is enabled from the login result, which requires verificar to have returned Ok
        // first.
        main.AtivaMenu(login.concluir());
        const bool zelcora = QString::fromLatin1(edition) == QLatin1String("Zelcora");
        if (zelcora) EXPECT_EQ(opens(main, "aCad_Lv"), "zc::catalog::TFrmCadLv");
        else EXPECT_EQ(opens(main, "aCad_Prod"), "zc::catalog::TFrmCadProd");
        EXPECT_EQ(opens(main, "aCad_TpProd"), "zc::catalog::TFrmCadTipoProd");
        EXPECT_EQ(opens(main, "aCadFF"), "zc::parties::TFrmForn");
        EXPECT_EQ(opens(main, "aLocalPeso"), "zc::catalog::TFrmLocLv");
        if (!zelcora) EXPECT_EQ(opens(main, "a_DePor"), "zc::catalog::TFrmDePor");
    }
}

ZC_DB_TEST_SUITE(CatalogMenuTest);
