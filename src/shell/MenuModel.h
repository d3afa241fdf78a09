#pragma once
// The menus as data: every entry the ribbon and the classic menu can offer, with the rights and the
// edition/switch conditions that govern it, and one function that lays out what a user gets. The
// screens only render the layout; nothing here knows about widgets.

#include "shell/Edition.h"
#include "shell/Rights.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zc::shell {

enum class MenuKind { Ribbon, Classic };

// Everything the menu build looks at.
struct MenuContext {
    Edition edition;
    SystemSwitches sw;
    UserRights rights;
    QString usuario;
    QString filial;
    bool temSincRawe = false;
    bool serverDatabase = false;      // connected to the PostgreSQL server, not the embedded file
    bool ediComprador = false;        // an EDI row with the buyer flag
    QString ftpLog;                   // company's logistics partner
    bool fatConf = false;             // company invoices only conferred orders
    bool perCustomerPicking = false;  // installation switch of the picking entries
    bool bookInfo = false;            // machine produces the market-panel files
    bool esphera = false;
};

using MenuCondition = bool (*)(const MenuContext&);

struct MenuEntry {
    QString id;            // ribbon action name; empty for a classic-only item
    QString classicId;     // classic menu item name; empty for a ribbon-only action
    QString caption;
    QString tab;           // ribbon tab (kAppMenu for the application menu)
    QString group;         // ribbon group
    QString dropDown;      // ribbon drop-down / classic sub-menu; empty for a button of its own
    QStringList rights;    // columns of us that must all be held
    MenuCondition cond = nullptr;         // both menus
    MenuCondition ribbonCond = nullptr;   // ribbon only
    MenuCondition classicCond = nullptr;  // classic menu only
    QString classicTab;    // classic top menu when it differs from the ribbon tab
};

inline const QString kAppMenu = QStringLiteral("Aplicação");

// Every entry, ribbon placements first in their designed order. The same action may stand in several
// groups (one row per placement, sharing its id).
const QList<MenuEntry>& menuEntries();
const MenuEntry* findMenuEntry(const QString& idOrClassicId);

// Whether the entry is offered to this user in this menu kind.
bool menuEntryOffered(const MenuEntry& e, const MenuContext& ctx, MenuKind kind);

struct MenuItem {
    const MenuEntry* entry = nullptr;
    QString caption;
    QString key() const;   // the action id (ribbon) or the item name (classic)
};
// A button of its own (dropDown empty, one item) or a drop-down with its entries.
struct MenuNode {
    QString dropDown;
    QList<MenuItem> items;
};
struct MenuGroup {
    QString caption;
    QList<MenuNode> nodes;
};
struct MenuTab {
    QString caption;
    QList<MenuGroup> groups;
};
struct MenuButton {
    QString caption;
    QString entryId;   // the entry whose handler the button runs
};

struct MenuLayout {
    MenuKind kind = MenuKind::Ribbon;
    QList<MenuItem> appMenu;        // ribbon: application menu
    QList<MenuTab> tabs;            // ribbon tabs, or classic top menus
    QList<MenuButton> buttonBar;    // classic menu only
    QString captionSuffix;          // window caption after the title

    // Every key offered (action ids for the ribbon, item names for the classic menu).
    QStringList keys() const;
    const MenuItem* find(const QString& key) const;
};

// The one function: what this user gets in this menu kind, already pruned (empty drop-downs, groups
// and tabs removed by the ribbon's rules; hidden top menus and items of the classic menu left out).
MenuLayout buildMenu(const MenuContext& ctx, MenuKind kind);

// Menu kind from the machine's TIPO_MENU: 0 (or no row) the ribbon, anything else the classic menu.
inline MenuKind menuKindFor(int tipoMenu) { return tipoMenu == 0 ? MenuKind::Ribbon : MenuKind::Classic; }

}  // namespace zc::shell
