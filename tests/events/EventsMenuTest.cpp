// The event entries of the main window open their screens.
#include "shell/ShellFixture.h"

#include "core/widgets/Messages.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

class EventsMenuTest : public test::ShellDbTest {};

TEST_P(EventsMenuTest, EntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    setObs("6");   // the installation sells on credit: the donation entry is there
    addUser("ANA", "pw", {"impcgr", "zeracgr", "vdcgr", "audcgr", "lpcgr", "rcgrev", "movcgr", "cupomcgr", "crediario", "doacaocred", "etiqcgr", "expcgr", "avcgr"});
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    core::MessageCapture messages;
    // The event computer's edition has the purge; the others have the event menu.
    struct E { const char* edition; const char* id; const char* text; };
    const E entries[] = {
        {"Parvino", "aImpCgr_Vendas", "Importação de Vendas"}, {"Parvino", "aImpCgr_Quanro", "Importação QUANRO"},
        {"Kebrun", "aZeraCgr", "Zera Congresso/Evento"},      {"Parvino", "aVendasCgr", "Venda em Congresso/Evento"},
        {"Parvino", "aAuditoriaCgr", "Auditoria"},             {"Parvino", "aListaPrCgr", "Lista de Preços"},
        {"Parvino", "aCaixaCgr_Res", "Resumo Diário de Congresso/Evento"},
        {"Parvino", "aCaixaCgr_Mov", "Movimento Diário de Congresso/Evento"},
        {"Parvino", "aNFPosCgr", "Nota Fiscal Posterior/Lote"},
        {"Parvino", "aDoacaoVend", "Doação por Vendedor"},
        {"Parvino", "aEtiqCgr", "Impressão de Etiquetas"},
        {"Parvino", "aExpCgr_Estoque", "Exportação de Estoque"},
        {"Parvino", "aExpCgr_Dados", "Exportação de dados"},
        {"Parvino", "aVdPerCgr", "Vendas por Período"},
        {"Parvino", "aVdFpgCgr", "Vendas por Forma de Pagto"}};
    for (const auto& [edition, id, text] : entries) {
        TFrmPrincipal main(context(QString::fromLatin1(edition)));
        Login login(main.context());
        ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
        main.AtivaMenu(login.concluir());
        SCOPED_TRACE(id);
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        QString opened;
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->windowTitle();
                if (auto* l = w->findChild<QLabel*>("LblProcesso")) opened += "|" + l->text();
                w->close();
            }
        });
        a->trigger();
        EXPECT_TRUE(opened.contains(QString::fromUtf8(text)) || opened.startsWith(QString::fromUtf8(text))) << opened.toStdString();
    }
}
ZC_DB_TEST_SUITE(EventsMenuTest);
