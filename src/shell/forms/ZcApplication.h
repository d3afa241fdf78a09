#pragma once
#include <QApplication>
#include <functional>

namespace zc::shell {

// The application object. Every exception that escapes an event handler reaches notify(), is
// translated and shown in one message box ("Atenção!"); the action that raised it is abandoned and
// the program goes on.
class ZcApplication : public QApplication {
public:
    ZcApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a translated message; replaced by tests to capture what users would see.
    static std::function<void(const QString&)>& messageSink();
    static void showTranslated(const QString& rawMessage);
};

}  // namespace zc::shell
