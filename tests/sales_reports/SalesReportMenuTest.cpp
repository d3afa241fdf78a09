// Every sales report entry opens its screen from the menu; "Histórico de Vendas" previews at once.
#include "ShellFixture.h"

#include "core/forms/FrmPreview.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "shell/forms/SalesReportActions.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

using namespace zc;
using namespace zc::shell;

// TEST_P runs this test once for each parameter that ZC_DB_TEST_SUITE registers at the end of the
// file.
class SalesReportMenuTest : public test::ShellDbTest {};

TEST_P(SalesReportMenuTest, EntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    setObs("");
    // Every entry checked below must come out enabled after login, so the rights given to ANA here
    // have to cover all of them.
    addUser("ANA", "pw", {"avprod", "avper", "avfpg", "avranking", "rvcli", "ranked", "relmargem", "avvend", "vendascli", "vdsecao",
                          "vendaspais", "histlv", "histcli", "histvd", "clipvend", "listaed", "cad", "avcgr", "analise", "admin"});
    // The cfg row uses branch '01', the branch added above.
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    // Two sales, so the all-customers history has something to preview.
    conn().execute("INSERT INTO ctr (nped, op, cliforn, filial, dtped, vlped) VALUES (1, '2', '000001', '01', :d, 10)",
                   {{":d", QDate::currentDate()}});
    TFrmPrincipal main(context("Parvino"));
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    // The menu is set up from the completed login, so this step needs verificar to have returned
    // Ok first.
    main.AtivaMenu(login.concluir());
    const std::pair<const char*, const char*> entries[] = {
        {"aRel_AV_Produto", "FrmCVdProd"}, {"aRel_AV_Periodo", "FrmCVdPer"},   {"aRel_AV_Fpg", "FrmCVdPg"},
        {"aRel_Rk_Produtos", "FrmCRank"},  {"aRel_Rk_Clientes", "FrmCRankcl"}, {"aRel_Rk_Editora", "FrmCRanked"},
        {"aRel_Margem", "FrmCMargem"},     {"aRel_Com_Vendas", "FrmAVVend"},   {"aRel_AV_Cliente", "FrmCVdcli"},
        {"aRel_AV_Secao", "FrmCVdSecao"},  {"aRel_AV_Pais", "FrmVdPais"},      {"aRel_Hist_Produtos", "FrmHistLv"},
        {"aRel_Hist_Clientes", "FrmHistCL"}, {"aRel_Com_Clientes", "FrmClipVend"}, {"aRel_AC_ListaEd", "FrmListaEd"},
        {"aRel_Cadastros", "FrmCCad"},     {"aAVCgr", "FrmAnalCGR"},           {"aRel_Hist_Vendas", "preview"}};
    for (const auto& [id, form] : entries) {
        SCOPED_TRACE(id);
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled());
        QString opened;
        // The timer is queued before trigger(). The modal screen that trigger opens runs its own
        // event loop, and the timer fires inside that loop. It records which screen is open and
        // closes it, so trigger() returns and the loop goes on to the next entry.
        QTimer::singleShot(0, [&opened] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // Preview windows are matched by type and all other screens by objectName, so the
                // "Histórico de Vendas" entry is expected as "preview".
                opened = qobject_cast<core::TFrmPreview*>(w) ? QStringLiteral("preview") : w->objectName();
                w->close();
            }
        });
        a->trigger();
        // If no modal screen opened, opened stays empty and this comparison fails for that entry.
        EXPECT_EQ(opened, QString::fromLatin1(form));
        EXPECT_TRUE(SalesReportActionIds().contains(QString::fromLatin1(id)));
    }
}

ZC_DB_TEST_SUITE(SalesReportMenuTest);
