/*
 * Saves and restores window geometry in an ini file, under one key per form class and object name.
 * The application-wide event filter sees every Show and Hide. On the first Show of a kept form it
 * calls restore, and on each Hide it calls save, but only for windows that restore has marked. A
 * caller that runs restore before the first Show takes that Show's place, and the filter then
 * leaves the window as placed.
 */
#include "core/forms/WindowGeometry.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace zc::core {

namespace {
// This dynamic property is set by restore. It stops later Shows from restoring again and allows
// Hide to save.
const char* const kGeometryTaken = "zcGeometryTaken";
// Room of a title bar besides the caption: the window icon and the three buttons, with margins.
constexpr int kTitleBarExtra = 150;
}  // namespace

WindowGeometry::WindowGeometry(QString iniFile, QObject* parent) : QObject(parent), m_iniFile(std::move(iniFile)) {}

bool WindowGeometry::kept(const QWidget* window) {
    if (!window || !window->isWindow()) return false;
    if (!qobject_cast<const QDialog*>(window) && !qobject_cast<const QMainWindow*>(window)) return false;
    if (window->windowType() == Qt::SplashScreen || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    // Only the program's own classes qualify, so QMessageBox and QFileDialog are left out.
    return QByteArray(window->metaObject()->className()).startsWith("zc::");
}

QString WindowGeometry::keyOf(const QWidget* window) {
    // For example, "zc::core::TfrmStatus" with object name "x" gives
    // "Janelas/zc.core.TfrmStatus.x".
    QString key = QString::fromLatin1(window->metaObject()->className()).replace(QLatin1String("::"), QLatin1String("."));
    if (!window->objectName().isEmpty()) key += QLatin1Char('.') + window->objectName();
    return QStringLiteral("Janelas/") + key;
}

int WindowGeometry::captionWidth(const QWidget* window) {
    const int text = QFontMetrics(window->font()).horizontalAdvance(window->windowTitle());
    // A 200-pixel caption asks for 350 pixels, capped at the available width of the window's
    // screen.
    int width = text + kTitleBarExtra;
    if (const QScreen* s = window->screen()) width = std::min(width, s->availableGeometry().width());
    return width;
}

bool WindowGeometry::restore(QWidget* window) {
    // The window is marked before the file is read, so even a form with nothing saved gets saved
    // when it hides.
    window->setProperty(kGeometryTaken, true);
    QSettings ini(m_iniFile, QSettings::IniFormat);
    const QByteArray saved = ini.value(keyOf(window)).toByteArray();
    // Returns false when nothing is stored or when restoreGeometry rejects the bytes.
    return !saved.isEmpty() && window->restoreGeometry(saved);
}

void WindowGeometry::save(QWidget* window) {
    QSettings ini(m_iniFile, QSettings::IniFormat);
    const QString key = keyOf(window);
    const QByteArray geometry = window->saveGeometry();
    // Unchanged, the file is not written again (each write syncs it to the disk).
    if (ini.value(key).toByteArray() != geometry) ini.setValue(key, geometry);
}

bool WindowGeometry::eventFilter(QObject* obj, QEvent* e) {
    // The filter always returns false, so every event still reaches its window.
    if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || !kept(w)) return false;
    if (e->type() == QEvent::Hide) {
        if (w->property(kGeometryTaken).toBool()) save(w);
        return false;
    }
    if (w->property(kGeometryTaken).toBool()) return false;
    if (!restore(w)) {
        // First opening: the layout's size, wide enough for the whole caption when the form may grow.
        const int wanted = captionWidth(w);
        // The window only grows here; a maximum width below the wanted width keeps the layout's
        // size.
        if (w->width() < wanted && w->maximumWidth() >= wanted) w->resize(wanted, w->height());
    }
    return false;
}

}  // namespace zc::core
