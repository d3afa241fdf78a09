// The floor for a start: a Qt main window shown, ended as soon as the event loop runs.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.show();
    QTimer::singleShot(0, &app, [] { QApplication::quit(); });
    return app.exec();
}
