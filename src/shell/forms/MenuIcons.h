#pragma once
// Pictures of the menu entries, from the free icon theme the program installs (Breeze). An entry
// gets the picture of what it does, found by the words of its caption, else one for its group.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace zc::shell {

// Name of the icon theme the menus use.
inline const QString kIconTheme = QStringLiteral("breeze");

// Makes the theme the application's when it is installed; true when it is in use.
bool useIconTheme();
// Theme name of the icon of an entry with this caption in this group.
QString menuIconName(const QString& caption, const QString& group);
QIcon menuIcon(const QString& caption, const QString& group);

// The theme's picture `name` at `size` pixels. The build renders the pictures of the first windows
// from the same theme into the resources (":/shell/icons/<name>-<size>.png"): on a screen of one
// device pixel per pixel that copy serves, and reading the theme's index and starting the SVG
// renderer wait for the first menu.
QPixmap themePixmap(const QString& name, int size);

}  // namespace zc::shell
