#pragma once
// Keeps the size and place of the program's windows from one run to the next. Installed once on the
// application, it restores a form's last geometry the first time the form shows and records it each
// time the form hides. Only the program's own forms are kept (classes of namespace zc); message
// boxes, file and colour dialogs open as Qt places them. A form never shown before opens at its
// layout's size, never narrower than its caption.
//
//   core::WindowGeometry geometry(dataFolder + "Janelas.ini");
//   app.installEventFilter(&geometry);
//   if (!geometry.restore(&mainWindow)) mainWindow.setWindowState(Qt::WindowMaximized);

#include <QObject>
#include <QString>

class QWidget;

namespace zc::core {

class WindowGeometry : public QObject {
    Q_OBJECT
public:
    explicit WindowGeometry(QString iniFile, QObject* parent = nullptr);

    // True when the window had a geometry saved and it was applied (fitted to the current screens).
    bool restore(QWidget* window);
    void save(QWidget* window);
    // Whether a window of this class is one whose geometry is kept.
    static bool kept(const QWidget* window);
    // The key of a window in the file: its class, and its object name when it has one.
    static QString keyOf(const QWidget* window);
    // Smallest width at which the caption of a window is shown whole in its title bar.
    static int captionWidth(const QWidget* window);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QString m_iniFile;
};

}  // namespace zc::core
