#pragma once
// Renders a menu layout: the ribbon as a tabbed tool area (a tab per ribbon tab, tool bars of buttons
// per group, drop-down buttons for drop-downs, an application-menu button) or the classic menu bar
// with its button bar. Every entry is a QAction; an entry whose screen is not built yet (no handler)
// is shown disabled.

#include "shell/MenuModel.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QToolBar;

namespace zc::shell {

class MenuWidgets : public QWidget {
    Q_OBJECT
public:
    using HandlerLookup = std::function<std::function<void()>(const MenuEntry&)>;

    MenuWidgets(const MenuLayout& layout, const HandlerLookup& handlers, bool textButtons, QWidget* parent = nullptr);

    MenuKind kind() const { return m_kind; }
    // The action of an entry by its action id or item name; null when not offered.
    QAction* action(const QString& key) const { return m_actions.value(key); }
    const QHash<QString, QAction*>& actions() const { return m_actions; }
    QTabWidget* ribbon() const { return m_ribbon; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QToolBar* buttonBar() const { return m_buttonBar; }
    // The keys of the entries offered without a handler (shown disabled).
    QStringList disabledKeys() const;

private:
    QAction* actionFor(const MenuItem& item);
    void buildRibbon(const MenuLayout& layout);
    void buildClassic(const MenuLayout& layout, bool textButtons);
    void fillMenu(QMenu* menu, const MenuGroup& group);

    MenuKind m_kind;
    HandlerLookup m_handlers;
    QHash<QString, QAction*> m_actions;
    QTabWidget* m_ribbon = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_buttonBar = nullptr;
};

}  // namespace zc::shell
