/*
 * Tests buildMenu, which turns a MenuContext (edition, system obs, user, branch, rights and
 * installation flags) into a ribbon or classic menu layout. The helpers build a context for user
 * ANA in branch 01 with chosen rights, and collect tab captions. Each test then compares which
 * entry keys, tabs, groups and buttons appear. Together they check that rights, edition, switches
 * and installation flags decide what is offered, and that the entry table names only known right
 * columns.
 */
#include "shell/MenuModel.h"

#include <gtest/gtest.h>

using namespace zc::shell;

namespace {

// Switches on each listed right. Edition defaults to "Zelcora" and obs to empty.
MenuContext userWith(const QStringList& rights, const char* edition = "Zelcora", const char* obs = "") {
    MenuContext c;
    c.edition = Edition(QString::fromLatin1(edition));
    c.sw.obs = QString::fromLatin1(obs);
    c.usuario = "ANA";
    c.filial = "01";
    for (const QString& r : rights) c.rights.set(r, true);
    return c;
}

// Keeps layout order, so indexOf on the result maps a caption back into l.tabs.
QStringList tabsOf(const MenuLayout& l) {
    QStringList out;
    for (const auto& t : l.tabs) out << t.caption;
    return out;
}

}  // namespace

TEST(MenuModel, RightsGovernEntriesInBothMenus) {
    for (MenuKind kind : {MenuKind::Ribbon, MenuKind::Classic}) {
        const auto with = buildMenu(userWith({"vendas", "vcli"}), kind);
        const auto without = buildMenu(userWith({"vendas", "pesq"}), kind);
        // The two menu kinds use different ids for the same function, so the checked key depends
        // on kind.
        const QString venda = kind == MenuKind::Ribbon ? "aVenda" : "MnuVCli";
        EXPECT_TRUE(with.keys().contains(venda));
        EXPECT_FALSE(without.keys().contains(venda));
    }
    // Classic top menus need their own right too.
    EXPECT_FALSE(tabsOf(buildMenu(userWith({"vcli"}), MenuKind::Classic)).contains("&Vendas"));
}

TEST(MenuModel, EditionRules) {
    // With every right column granted, only the edition can remove an entry.
    const QStringList all = rightColumns();
    struct Case { const char* edition; const char* key; bool offered; };
    // Each case gives an edition, an entry key, and whether that edition offers the entry when all
    // rights are held.
    const Case cases[] = {
        {"Zelcora", "aCad_Lv", true},      {"Zelcora", "aCad_Prod", false},   {"Tamblor", "aCad_Lv", false},
        {"Tamblor", "aCad_Prod", true},    {"Zelcora", "aReserva", false},    {"Tamblor", "aReserva", true},
        {"Zelcora", "aExame", false},      {"Zyrt", "aExame", true},          {"Zelcora", "aConsignacao", false},
        {"Parvino", "aConsignacao", true}, {"Zelcora", "aNovidades", false},  {"Parvino", "aNovidades", true},
        {"Zelcora", "aFil_Entrada", false}, {"Tamblor", "aFil_Entrada", true}, {"Zelcora", "aZeraCgr", false},
        {"Kebrun", "aZeraCgr", true},      {"Zelcora", "aEnvioProd", false},  {"Kebrun", "aCompra", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.key);
        const auto menu = buildMenu(userWith(all, c.edition), MenuKind::Ribbon);
        EXPECT_EQ(menu.keys().contains(c.key), c.offered);
    }
    const auto zelcora = buildMenu(userWith(all), MenuKind::Ribbon);
    // The same edition decides captions: aCad_Lv is "Livros" in Zelcora, and aCad_Prod is
    // "Produtos" in Tamblor.
    EXPECT_EQ(zelcora.find("aCad_Lv")->caption, "Livros");
    EXPECT_EQ(buildMenu(userWith(all, "Tamblor"), MenuKind::Ribbon).find("aCad_Prod")->caption, "Produtos");
    EXPECT_FALSE(tabsOf(zelcora).contains("Filiais"));
    EXPECT_FALSE(tabsOf(zelcora).contains("Congr/Eventos"));
    // Classic menu in Zelcora: no "Reserva" button, "Livros" button present.
    const auto classic = buildMenu(userWith(all), MenuKind::Classic);
    QStringList buttons;
    for (const auto& b : classic.buttonBar) buttons << b.caption;
    EXPECT_TRUE(buttons.contains("&Livros"));
    EXPECT_FALSE(buttons.contains("&Reserva"));
    // The last two buttons of the classic bar must be Usuário and Sair, in that order.
    EXPECT_EQ(buttons.mid(buttons.size() - 2), QStringList({"&Usuário", "&Sair"}));
}

TEST(MenuModel, RibbonPrunesEmptyDropDownsGroupsAndTabsByTheirRules) {
    // Only "Clientes" of the Vendas tab: its Operações group is empty, so the whole tab goes.
    auto onlyClients = buildMenu(userWith({"cadcli"}), MenuKind::Ribbon);
    EXPECT_FALSE(tabsOf(onlyClients).contains("Vendas"));
    EXPECT_TRUE(tabsOf(onlyClients).contains("Cadastros"));
    // One return right keeps the "Devolução/Troca" drop-down with just that entry.
    auto returns = buildMenu(userWith({"dvenda"}), MenuKind::Ribbon);
    ASSERT_TRUE(tabsOf(returns).contains("Vendas"));
    // Finds the tab by caption, since pruning changes tab positions.
    const auto& vendas = returns.tabs[tabsOf(returns).indexOf("Vendas")];
    ASSERT_EQ(vendas.groups.size(), 1);
    ASSERT_EQ(vendas.groups[0].nodes.size(), 1);
    EXPECT_EQ(vendas.groups[0].nodes[0].dropDown, "Devolução/Troca");
    // Only the single entry behind dvenda stays in the drop-down.
    EXPECT_EQ(vendas.groups[0].nodes[0].items.size(), 1);
    // No rights at all: the application menu keeps what needs none.
    const auto none = buildMenu(userWith({}), MenuKind::Ribbon);
    // Entries that need no rights survive an empty rights set, while aParamEmpresa, which does
    // need one, is gone.
    EXPECT_TRUE(none.keys().contains("aTrocaUsuario") && none.keys().contains("aSair"));
    EXPECT_FALSE(none.keys().contains("aParamEmpresa"));
}

TEST(MenuModel, SwitchesAndInstallationConditions) {
    const QStringList all = rightColumns();
    // Credit-sale mode: the Crediário tab; a VENDCRED user without CADCLI gets the classic customers
    // entries but not the ribbon's (which needs both).
    auto cred = userWith({"vendcred", "crediario", "vendas"}, "Zelcora", "6");
    EXPECT_TRUE(tabsOf(buildMenu(cred, MenuKind::Ribbon)).contains("Crediário"));
    // The ribbon's aCredCli needs cadcli as well as vendcred, so this user lacks it.
    EXPECT_FALSE(buildMenu(cred, MenuKind::Ribbon).keys().contains("aCredCli"));
    const auto classic = buildMenu(cred, MenuKind::Classic);
    EXPECT_TRUE(classic.keys().contains("MnuCadClientesCred"));
    bool clientesButton = false;
    for (const auto& b : classic.buttonBar) clientesButton |= b.caption == "&Clientes";
    EXPECT_TRUE(clientesButton);
    // With empty obs the Crediário tab is absent even when every right is held.
    EXPECT_FALSE(tabsOf(buildMenu(userWith(all), MenuKind::Ribbon)).contains("Crediário"));

    auto backup = userWith(all);
    EXPECT_FALSE(buildMenu(backup, MenuKind::Ribbon).keys().contains("aUtil_Backup"));
    // aUtil_Backup appears only once serverDatabase is set.
    backup.serverDatabase = true;
    EXPECT_TRUE(buildMenu(backup, MenuKind::Ribbon).keys().contains("aUtil_Backup"));

    auto site = userWith(all, "Parvino");
    EXPECT_EQ(buildMenu(site, MenuKind::Ribbon).find("aSite_integracao")->caption, "Integração");
    site.temSincRawe = true;
    // temSincRawe only changes the caption of aSite_integracao.
    EXPECT_EQ(buildMenu(site, MenuKind::Ribbon).find("aSite_integracao")->caption, "Sincronização");
    EXPECT_TRUE(buildMenu(site, MenuKind::Ribbon).keys().contains("aSite_Catalogo"));
    site.filial = "02";
    // aSite_Catalogo is offered in branch 01 but no longer once filial is 02.
    EXPECT_FALSE(buildMenu(site, MenuKind::Ribbon).keys().contains("aSite_Catalogo"));
}

TEST(MenuModel, SupportEntriesFollowRightsNotTheAccountName) {
    auto support = userWith({});
    support.usuario = "DASKER";
    // An account named DASKER with no rights gets no aUtil_SQLDasker entry, so the name alone
    // grants nothing.
    EXPECT_FALSE(buildMenu(support, MenuKind::Ribbon).keys().contains("aUtil_SQLDasker"));
    auto admin = userWith({"sql_", "admin", "util"});
    admin.usuario = "MARIA";
    // The sql_, admin and util rights grant the entry under any account name.
    EXPECT_TRUE(buildMenu(admin, MenuKind::Ribbon).keys().contains("aUtil_SQLDasker"));
    EXPECT_TRUE(buildMenu(admin, MenuKind::Classic).keys().contains("MnuImpNFEmitidas"));
}

TEST(MenuModel, EveryEntryHasANameCaptionAndKnownRights) {
    for (const MenuEntry& e : menuEntries()) {
        SCOPED_TRACE(e.id.toStdString() + "/" + e.classicId.toStdString());
        // Every entry needs at least one of its two ids, a caption, and rights that rightColumns
        // lists.
        EXPECT_FALSE(e.id.isEmpty() && e.classicId.isEmpty());
        EXPECT_FALSE(e.caption.isEmpty());
        for (const QString& r : e.rights) EXPECT_TRUE(rightColumns().contains(r)) << r.toStdString();
    }
}
