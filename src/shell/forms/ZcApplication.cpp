/*
 * Turns exceptions that escape event delivery into a warning log line and a message box. notify
 * wraps the base delivery. The text of a caught exception goes through TrataExcecao and, if that
 * yields any text, on to the replaceable messageSink.
 */
#include "shell/forms/ZcApplication.h"

#include "shell/ExceptionTranslator.h"

#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcApp, "zc.app")

namespace zc::shell {

ZcApplication::ZcApplication(int& argc, char** argv) : QApplication(argc, argv) {}

std::function<void(const QString&)>& ZcApplication::messageSink() {
    // A function-local static, created on first use; because it is returned by reference,
    // assigning to it changes the sink for every later message.
    static std::function<void(const QString&)> sink = [](const QString& text) {
        // Messages keep the original's '\r' line breaks; the box wants '\n'.
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Atenção!"), shown, QMessageBox::Ok);
        box.exec();
    };
    return sink;
}

void ZcApplication::showTranslated(const QString& rawMessage) {
    const QString text = TrataExcecao(rawMessage);
    // An empty translation means the message is dropped and no box appears.
    if (text.isEmpty()) return;
    messageSink()(text);
}

bool ZcApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCWarning(lcApp) << "unhandled:" << e.what();
        showTranslated(exceptionText(e));
    } catch (...) {
        qCWarning(lcApp) << "unhandled exception of unknown type";
        showTranslated(QStringLiteral("Erro inesperado."));
    }
    // Reached only after an exception was caught, so the event counts as not handled.
    return false;
}

}  // namespace zc::shell
