// The receivables entries of the main window are enabled and open their screens.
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

class ReceivablesMenuTest : public test::ShellDbTest {};

TEST_P(ReceivablesMenuTest, EntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    // The credit-sale installation shows the receipts and delinquency listings on its own tab.
    setObs("6");
    addUser("ANA", "pw", {"admfin", "fin", "altvenda", "crec", "crediario", "cobranca", "vendcred", "cred_receb", "inadimp", "admin"});
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    const std::pair<const char*, const char*> entries[] = {
        {"aAdm_Fin_ConsRec", "FrmConsRec"}, {"aAdm_AltFpg", "FrmAltPgRec"}, {"aRel_Fin_ContasRec", "FrmCcrec"},
        {"aCred_Recebimentos", "FrmReceb"}, {"Cred_Inadimp", "FrmInadimp"}};
    core::MessageCapture messages;
    for (const auto& [id, form] : entries) {
        SCOPED_TRACE(id);
        EXPECT_EQ(test::OpenedByEntry(main, QString::fromLatin1(id)), form);
    }
}

// The renegotiation desk is on the ribbon of the editions that work with exam shipments.
TEST_P(ReceivablesMenuTest, RenegotiationOpensFromItsEntry) {
    addBranch("01", "Matriz");
    addUser("ANA", "pw", {"reneg", "admin"});
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context(QStringLiteral("Parvino")));
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    core::MessageCapture messages;
    EXPECT_EQ(test::OpenedByEntry(main, QStringLiteral("aReneg")), "FrmReneg");
}

ZC_DB_TEST_SUITE(ReceivablesMenuTest);
