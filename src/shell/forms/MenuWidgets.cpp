#include "shell/forms/MenuWidgets.h"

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
    if (layout.kind == MenuKind::Ribbon) buildRibbon(layout);
    else buildClassic(layout, textButtons);
}

QAction* MenuWidgets::actionFor(const MenuItem& item) {
    const QString key = m_kind == MenuKind::Ribbon ? item.entry->id : item.entry->classicId;
    if (QAction* a = m_actions.value(key)) return a;  // an action standing in several groups
    auto* a = new QAction(item.caption, this);
    a->setObjectName(key);
    std::function<void()> fn = m_handlers ? m_handlers(*item.entry) : std::function<void()>();
    if (fn) connect(a, &QAction::triggered, this, [fn] { fn(); });
    else a->setEnabled(false);
    m_actions.insert(key, a);
    return a;
}

QStringList MenuWidgets::disabledKeys() const {
    QStringList out;
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (!it.value()->isEnabled()) out << it.key();
    out.sort();
    return out;
}

void MenuWidgets::buildRibbon(const MenuLayout& layout) {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    m_ribbon = new QTabWidget(this);
    m_ribbon->setObjectName(QStringLiteral("RibbonTabs"));
    auto* app = new QToolButton(m_ribbon);
    app->setObjectName(QStringLiteral("ApplicationMenu"));
    app->setText(QStringLiteral("Menu"));
    app->setPopupMode(QToolButton::InstantPopup);
    auto* appMenu = new QMenu(app);
    for (const MenuItem& i : layout.appMenu) appMenu->addAction(actionFor(i));
    app->setMenu(appMenu);
    m_ribbon->setCornerWidget(app, Qt::TopLeftCorner);

    for (const MenuTab& tab : layout.tabs) {
        auto* page = new QWidget(m_ribbon);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(2, 2, 2, 2);
        for (const MenuGroup& g : tab.groups) {
            auto* box = new QWidget(page);
            auto* col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            auto* bar = new QToolBar(box);
            bar->setObjectName(tab.caption + QLatin1Char('/') + g.caption);
            bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
            for (const MenuNode& n : g.nodes) {
                if (n.dropDown.isEmpty()) {
                    bar->addAction(actionFor(n.items.first()));
                    continue;
                }
                auto* b = new QToolButton(bar);
                b->setText(n.dropDown);
                b->setPopupMode(QToolButton::InstantPopup);
                auto* m = new QMenu(b);
                bool any = false;
                for (const MenuItem& i : n.items) {
                    QAction* a = actionFor(i);
                    m->addAction(a);
                    any |= a->isEnabled();
                }
                b->setMenu(m);
                b->setEnabled(any);
                bar->addWidget(b);
            }
            col->addWidget(bar);
            auto* caption = new QLabel(g.caption, box);
            caption->setAlignment(Qt::AlignHCenter);
            col->addWidget(caption);
            row->addWidget(box);
        }
        row->addStretch();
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
    m_menuBar->setNativeMenuBar(false);
    for (const MenuTab& tab : layout.tabs) {
        QMenu* menu = m_menuBar->addMenu(tab.caption);
        const bool submenus = tab.groups.size() > 1;
        bool first = true;
        for (const MenuGroup& g : tab.groups) {
            if (submenus && !g.caption.isEmpty()) {
                fillMenu(menu->addMenu(g.caption), g);
            } else {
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
    m_buttonBar->setFixedHeight(textButtons ? 63 : 43);
    for (const MenuButton& b : layout.buttonBar) {
        auto* a = new QAction(b.caption, m_buttonBar);
        a->setObjectName(QStringLiteral("Btn") + b.entryId);
        const MenuEntry* e = findMenuEntry(b.entryId);
        std::function<void()> fn = e && m_handlers ? m_handlers(*e) : std::function<void()>();
        if (fn) connect(a, &QAction::triggered, this, [fn] { fn(); });
        else a->setEnabled(false);
        m_buttonBar->addAction(a);
    }
    top->addWidget(m_buttonBar);
}

}  // namespace zc::shell
