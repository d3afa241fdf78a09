// Build tool: renders pictures of the icon theme into PNG files that go into the program's resources,
// so the first windows show them without reading the theme's index or starting the SVG renderer.
//   zc_theme_icon_png <out.png> <icon name> <size>
// Run offscreen. Without the theme or the icon it writes an empty file, and the program asks the
// theme at run time as before.
#include "shell/forms/MenuIcons.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        qCritical("uso: zc_theme_icon_png <saida.png> <nome do ícone> <tamanho>");
        return 2;
    }
    const int size = args[3].toInt();
    QPixmap picture;
    if (zc::shell::useIconTheme() && size > 0) picture = QIcon::fromTheme(args[2]).pixmap(size, size);
    QFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCritical("não foi possível gravar %s", qPrintable(args[1]));
        return 1;
    }
    if (!picture.isNull() && picture.width() == size) picture.save(&out, "PNG");
    return 0;
}
