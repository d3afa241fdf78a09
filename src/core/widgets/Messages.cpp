#include "core/widgets/Messages.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>

namespace zc::core {

namespace {
MessageCapture* g_capture = nullptr;
}

MessageCapture::MessageCapture() : m_previous(g_capture) { g_capture = this; }
MessageCapture::~MessageCapture() { g_capture = m_previous; }
MessageCapture* MessageCapture::active() { return g_capture; }

void showMessage(QWidget* parent, MsgIcon icon, const QString& caption, const QString& text) {
    if (g_capture) {
        g_capture->shown.push_back({icon, caption, text});
        return;
    }
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(icon == MsgIcon::Information ? QMessageBox::Information
                : icon == MsgIcon::Warning   ? QMessageBox::Warning
                : icon == MsgIcon::Critical  ? QMessageBox::Critical
                                             : QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Ok);
    QApplication::restoreOverrideCursor();
    box.exec();
}

bool askYesNo(QWidget* parent, const QString& caption, const QString& text) {
    if (g_capture) {
        g_capture->shown.push_back({MsgIcon::Question, caption, text});
        if (g_capture->answers.empty()) return g_capture->defaultAnswer;
        const bool a = g_capture->answers.front();
        g_capture->answers.pop_front();
        return a;
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    return box.exec() == QMessageBox::Yes;
}

}  // namespace zc::core
