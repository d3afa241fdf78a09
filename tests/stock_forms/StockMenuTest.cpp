// The inventory, price list and stock movement entries of the main window open their screens.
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

// Uses the shell database fixture unchanged.
class StockMenuTest : public test::ShellDbTest {};

TEST_P(StockMenuTest, EntriesOpenTheirScreens) {
    // Sets up one branch, a user holding the rights the stock entries need, and a cfg row tying
    // machine '4242' to that branch with menu type 0.
    addBranch("01", "Matriz");
    setObs("5AN");
    addUser("ANA", "pw", {"balanco", "lprest", "estmin", "estprom", "estdisp", "movest", "invent", "envestoque", "exped"});
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context());
    Login login(main.context());
    // Login must succeed; the result of concluir() is what activates the menu entries.
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    // Each action id is paired with the window title it must open.
    const std::pair<const char*, const char*> entries[] = {
        {"aUtil_Balanco", "Balanço"}, {"aUtil_ImpCtg", "Importação de Contagem"},
        {"aRel_Est_ListaPr", "Lista de Preços do Estoque"}, {"aRel_Est_Minimo", "Estoque Mínimo"},
        {"aRel_Est_Promocao", "Produtos em Promoção"}, {"aRel_Est_Disponivel", "Estoque Disponível (Sem reserva)"},
        {"aRel_Est_MovEst", "Movimentação de Estoque"}, {"aRel_Est_Inventario", "Inventário"},
        {"aRel_Est_Envelhecimento", "Envelhecimento do Estoque"}, {"aExped_RecLocal", "Recebimento por Localização"}};
    // Messages are captured so none of them blocks the loop.
    core::MessageCapture messages;
    for (const auto& [id, caption] : entries) {
        SCOPED_TRACE(id);
        // The caption read through WindowTitleOf from the screen that the entry opened must match
        // the expected one.
        EXPECT_EQ(test::OpenedByEntry(main, QString::fromLatin1(id), test::WindowTitleOf), caption);
    }
}

ZC_DB_TEST_SUITE(StockMenuTest);
