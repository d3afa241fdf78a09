#pragma once
// Driving a window that a screen opens with exec(): the test names the window (object name, or class
// name with its namespace) and what to do with it once it is the active modal window; the action runs
// from the event loop of that exec(). A window that never opens leaves the action pending, and the
// test sees the result of that.
//
//   auto pending = OnModal("TFrmCtg", [&](QWidget* w) { ...; w->close(); });
//   QTest::mouseClick(hub.findChild<QPushButton*>("BtnLoja"), Qt::LeftButton);

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace zc::test {

// Drops the action when it goes out of scope, so a window that never opened cannot run it later.
class PendingModal {
public:
    PendingModal(QTimer* t, std::shared_ptr<bool> ran) : m_timer(t), m_ran(std::move(ran)) {}
    PendingModal(PendingModal&& o) noexcept : m_timer(o.m_timer), m_ran(o.m_ran) { o.m_timer = nullptr; }
    ~PendingModal() { delete m_timer.data(); }
    // The window opened and the action ran.
    bool ran() const { return *m_ran; }

private:
    QPointer<QTimer> m_timer;
    std::shared_ptr<bool> m_ran;
};

[[nodiscard]] inline PendingModal OnModal(const QString& objectName, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    auto ran = std::make_shared<bool>(false);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ran, objectName, act = std::move(act)] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || (w->objectName() != objectName && !w->inherits(objectName.toLatin1().constData()))) return;
        timer->stop();
        timer->deleteLater();
        *ran = true;
        act(w);
    });
    timer->start();
    return PendingModal(timer, ran);
}

}  // namespace zc::test
