/*
 * Turns a MenuLayout into either a ribbon or a classic menu bar with a button bar. actionFor
 * creates one QAction per entry key. The key is the entry's id in ribbon mode and its classicId in
 * classic mode. Actions are cached in m_actions, so an entry shown in several places shares one
 * action. The HandlerLookup supplies each new entry's callback, and an empty callback leaves the
 * action disabled, which disabledKeys reports. Button-bar actions are created separately and are
 * not put in m_actions, so disabledKeys does not include them.
 */
#include "shell/forms/MenuWidgets.h"

#include "shell/forms/MenuIcons.h"
#include "shell/forms/RibbonPage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::shell {

MenuWidgets::MenuWidgets(const MenuLayout& layout, const HandlerLookup& handlers, bool textButtons, QWidget* parent)
    : QWidget(parent), m_kind(layout.kind), m_handlers(handlers) {
    setObjectName(layout.kind == MenuKind::Ribbon ? QStringLiteral("Ribbon1") : QStringLiteral("MainMenu1"));
    // Run before any menuIcon call, so the theme is current when actions get their icons.
    useIconTheme();
    if (layout.kind == MenuKind::Ribbon) buildRibbon(layout);
    else buildClassic(layout, textButtons);
}

QAction* MenuWidgets::actionFor(const MenuItem& item) {
    const QString key = m_kind == MenuKind::Ribbon ? item.entry->id : item.entry->classicId;
    // The icon, caption and handler of a cached action come from the first item that created it.
    if (QAction* a = m_actions.value(key)) return a;  // an action standing in several groups
    auto* a = new QAction(menuIcon(item.caption, item.entry->group), item.caption, this);
    a->setObjectName(key);
    // With no lookup set, every action is created disabled.
    std::function<void()> fn = m_handlers ? m_handlers(*item.entry) : std::function<void()>();
    // The callback is copied into the connection, so it does not depend on the lookup staying
    // alive.
    if (fn) connect(a, &QAction::triggered, this, [fn] { fn(); });
    else a->setEnabled(false);
    m_actions.insert(key, a);
    return a;
}

QStringList MenuWidgets::disabledKeys() const {
    QStringList out;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (!it.value()->isEnabled()) out << it.key();
    // Hash order is unspecified, so sorting gives callers a stable list.
    out.sort();
    return out;
}

void MenuWidgets::buildRibbon(const MenuLayout& layout) {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    m_ribbon = new QTabWidget(this);
    m_ribbon->setObjectName(QStringLiteral("RibbonTabs"));
    // The application menu hangs from a button in the tab widget's top-left corner and holds the
    // layout's appMenu items.
    auto* app = new QToolButton(m_ribbon);
    app->setObjectName(QStringLiteral("ApplicationMenu"));
    app->setText(QStringLiteral("Menu"));
    app->setIcon(QIcon::fromTheme(QStringLiteral("application-menu")));
    app->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    app->setPopupMode(QToolButton::InstantPopup);
    auto* appMenu = new QMenu(app);
    for (const MenuItem& i : layout.appMenu) appMenu->addAction(actionFor(i));
    app->setMenu(appMenu);
    m_ribbon->setCornerWidget(app, Qt::TopLeftCorner);

    for (const MenuTab& tab : layout.tabs) {
        auto* page = new RibbonPage(m_ribbon);
        page->setObjectName(tab.caption);
        for (const MenuGroup& g : tab.groups) {
            QList<RibbonNode> nodes;
            for (const MenuNode& n : g.nodes) {
                RibbonNode node;
                if (n.dropDown.isEmpty()) {
                    // A node without a drop-down caption is a single button built from its first
                    // item.
                    node.action = actionFor(n.items.first());
                    node.caption = node.action->text();
                    node.icon = node.action->icon();
                } else {
                    node.caption = n.dropDown;
                    for (const MenuItem& i : n.items) node.entries << actionFor(i);
                    // A drop-down gets its icon from its own caption, with its group as the
                    // fallback.
                    node.icon = menuIcon(n.dropDown, g.caption);
                }
                nodes << node;
            }
            auto* group = new RibbonGroup(g.caption, nodes, page);
            // Groups are named "tab/group", which keeps same-named groups on different tabs apart.
            group->setObjectName(tab.caption + QLatin1Char('/') + g.caption);
            page->addGroup(group);
        }
        m_ribbon->addTab(page, tab.caption);
    }
    top->addWidget(m_ribbon);
}

void MenuWidgets::fillMenu(QMenu* menu, const MenuGroup& group) {
    for (const MenuNode& n : group.nodes) {
        if (n.dropDown.isEmpty()) {
            menu->addAction(actionFor(n.items.first()));
            continue;
        }
        QMenu* sub = menu->addMenu(n.dropDown);
        for (const MenuItem& i : n.items) sub->addAction(actionFor(i));
    }
}

void MenuWidgets::buildClassic(const MenuLayout& layout, bool textButtons) {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    m_menuBar = new QMenuBar(this);
    // The bar stays inside this widget instead of moving to a platform menu bar.
    m_menuBar->setNativeMenuBar(false);
    for (const MenuTab& tab : layout.tabs) {
        QMenu* menu = m_menuBar->addMenu(tab.caption);
        // Submenus are used only when a tab has more than one group. A single group, or a group
        // without a caption, is listed inline. For example, a tab with "Cadastros" and
        // "Relatórios" groups shows two submenus.
        const bool submenus = tab.groups.size() > 1;
        bool first = true;
        for (const MenuGroup& g : tab.groups) {
            if (submenus && !g.caption.isEmpty()) {
                fillMenu(menu->addMenu(g.caption), g);
            } else {
                // Inline groups are separated by a line, but none is put before the first group.
                if (!first) menu->addSeparator();
                fillMenu(menu, g);
            }
            first = false;
        }
    }
    top->addWidget(m_menuBar);

    // Button bar: large captioned buttons or small ones, by the machine's setting.
    m_buttonBar = new QToolBar(this);
    m_buttonBar->setObjectName(QStringLiteral("BarraBotoes"));
    m_buttonBar->setToolButtonStyle(textButtons ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
    // 63 pixels leaves room for captions under the icons; 43 fits text-only buttons.
    m_buttonBar->setFixedHeight(textButtons ? 63 : 43);
    for (const MenuButton& b : layout.buttonBar) {
        // Buttons pass no group, so a caption without a matching word gets view-process-all.
        auto* a = new QAction(menuIcon(b.caption, QString()), b.caption, m_buttonBar);
        a->setObjectName(QStringLiteral("Btn") + b.entryId);
        // An id that findMenuEntry does not find leaves the button disabled.
        const MenuEntry* e = findMenuEntry(b.entryId);
        std::function<void()> fn = e && m_handlers ? m_handlers(*e) : std::function<void()>();
        if (fn) connect(a, &QAction::triggered, this, [fn] { fn(); });
        else a->setEnabled(false);
        m_buttonBar->addAction(a);
    }
    top->addWidget(m_buttonBar);
}

}  // namespace zc::shell
