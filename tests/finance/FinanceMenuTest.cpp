// The finance entries of the main window are enabled and open their screens.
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

// The shell fixture is used as it is, with nothing added.
class FinanceMenuTest : public test::ShellDbTest {};

TEST_P(FinanceMenuTest, EntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    // ANA gets the rights that the finance entries below are enabled by.
    addUser("ANA", "pw", {"admfin", "fin", "dolar", "cadastros", "fpgto", "contas", "rotcx", "fcx", "resd", "movd", "sangria",
                          "crec", "sdocli", "auditoria", "util", "admin", "sql_"});
    // Registers terminal "4242" at branch "01", register "1", with menu type 0.
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    // The menu is enabled from what concluir returns, so the login must succeed first.
    main.AtivaMenu(login.concluir());
    // Each pair is a menu action and the form it should open; several report entries share
    // FrmCFCx, and "aAdm_Cx_Sangria" and "aAdm_Cx_Suprimento" share FrmSgrSup.
    const std::pair<const char*, const char*> entries[] = {
        {"aAdm_Fin_BxCart", "FrmBxTitCart"}, {"aAdm_Fin_IncFin", "FrmIncFin"}, {"aAdm_Fin_AltVct", "FrmAltVct"},
        {"aAdm_Fin_CredCl", "FrmCredCL"},    {"aCad_Fpg", "FrmFPG"},           {"aAdm_Moedas", "FrmDolar"},
        {"aCad_Conta", "FrmConta"},          {"aAdm_Cx_Fecha", "FrmCFCx"},     {"aAdm_Cx_Sangria", "FrmSgrSup"},
        {"aAdm_Cx_Suprimento", "FrmSgrSup"}, {"aAdm_Cx_DevDinheiro", "FrmDevDinheiro"},
        {"aRel_Cx_Fechamento", "FrmCFCx"},   {"aRel_Cx_MovDiario", "FrmCFCx"}, {"aRel_Cx_MapaVd", "FrmCFCx"},
        {"aRel_Cx_Cheques", "FrmCFCx"},      {"aRel_Cx_Auditoria", "FrmCFCx"}, {"aRel_Cx_ResMovDiario", "FrmCFCx"},
        {"aRel_Auditoria", "FrmAuditoria"},  {"aRel_Fin_ChequesPre", "FrmCheques"},
        {"aRel_Fin_SaldoCli", "FrmCSdCli"},  {"aUtil_Sup_AudSdCli", "FrmAudSdCli"}};
    // Captures any message an entry shows while its screen opens.
    core::MessageCapture messages;
    for (const auto& [id, form] : entries) {
        SCOPED_TRACE(id);
        // OpenedByEntry triggers the entry and returns the name of the form it opened, compared
        // here with the expected one.
        EXPECT_EQ(test::OpenedByEntry(main, QString::fromLatin1(id)), form);
    }
}

ZC_DB_TEST_SUITE(FinanceMenuTest);
