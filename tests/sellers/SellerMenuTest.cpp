/*
 * Checks that each seller menu entry opens its expected form for a logged-in user with the
 * matching rights, first with an empty base.obs and then with "6". The second pass switches the
 * two commission report entries to credit-sale forms and adds five credit-sale entries. Each pass
 * rebuilds the user, branch, base and cfg rows and then calls openEntries. openEntries builds the
 * main window, logs in, activates the menu from the login result and, for each entry id, compares
 * the form OpenedByEntry reports and checks that SellerActionIds holds the id.
 */
#include "ShellFixture.h"
#include "shell/MenuEntry.h"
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

class SellerMenuTest : public test::ShellDbTest {
protected:
    // Runs one full pass; credit picks the credit-sale form names and the extra entries.
    void openEntries(bool credit);
};

// Each entry is enabled for a user with its right and opens its form; with the credit-sale setting
// the general commission entries open the credit-sale forms.
TEST_P(SellerMenuTest, EntriesOpenTheirForms) {
    // The "6" pass is the one openEntries treats as credit-sale.
    for (const char* obs : {"", "6"}) {
        SCOPED_TRACE(obs);
        // The rows are cleared so each pass starts with a single user, branch, base row and cfg
        // row.
        conn().execute("DELETE FROM us");
        conn().execute("DELETE FROM empresa");
        conn().execute("DELETE FROM base");
        addBranch("01", "Matriz");
        conn().execute("INSERT INTO base (obs) VALUES (:o)", {{":o", QString::fromLatin1(obs)}});
        addUser("ANA", "pw", {"cadastros", "vendedores", "trocavd", "util", "analise", "avcomiss", "avres", "rel_comiss", "crediario",
                              "relcomisscred", "relesccred", "admin"});
        conn().execute("DELETE FROM cfg");
        // The cfg row names branch 01, the branch added just above.
        conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
        openEntries(QLatin1String(obs) == QLatin1String("6"));
    }
}

void SellerMenuTest::openEntries(bool credit) {
    TFrmPrincipal main(context());
    Login login(main.context());
    // Login must succeed, because concluir's result is what enables the entries the user's rights
    // allow.
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    std::vector<std::pair<const char*, const char*>> entries = {{"aCad_Vendedores", "FrmVend"},
                                                                {"aUtil_TrocaVend", "FrmTrocaVend"},
                                                                {"aRel_Com_Vend", credit ? "FrmComVendCred" : "FrmCDComis"},
                                                                {"aRel_Com_Resumo", credit ? "FrmResComCred" : "FrmCComiss"}};
    // These five entries are expected only in the credit-sale pass.
    if (credit)
        entries.insert(entries.end(), {{"aComVd_ComVd", "FrmComVendCred"}, {"aComVd_Resumo", "FrmResComCred"},
                                       {"aComVd_RelVendas", "FrmVendVCred"}, {"aComVd_ResVendas", "FrmResVendaCred"},
                                       {"aRelEscolaCred", "FrmEscVend"}});
    for (const auto& [id, form] : entries) {
        SCOPED_TRACE(id);
        // The form name must match, and the id must also be listed among the seller actions.
        EXPECT_EQ(test::OpenedByEntry(main, QString::fromLatin1(id)), QString::fromLatin1(form));
        EXPECT_TRUE(SellerActionIds().contains(QString::fromLatin1(id)));
    }
}

ZC_DB_TEST_SUITE(SellerMenuTest);
