#pragma once
// A menu entry of the main window used as a person uses it: triggered, the modal window it opens
// described and closed again at once.

#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zc::test {

// "ausente" or "desabilitada" when the entry is missing or disabled; empty when nothing modal opened;
// else what `describe` says of the window (by default its object name).
inline QString OpenedByEntry(shell::TFrmPrincipal& main, const QString& id,
                             const std::function<QString(QWidget*)>& describe = {})
{
    QAction* a = main.menus()->action(id);
    if (!a) return QStringLiteral("ausente");
    if (!a->isEnabled()) return QStringLiteral("desabilitada");
    QString opened;
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        opened = describe ? describe(w) : w->objectName();
        w->close();
    });
    a->trigger();
    return opened;
}

inline QString WindowTitleOf(QWidget* w) { return w->windowTitle(); }

}  // namespace zc::test
